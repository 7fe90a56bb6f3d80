// Vehicle table: the file-name lookup, loading json/vehicle.json, and the download against a local HTTP
// server started by the test.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <future>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/resource.h>

#include <csignal>
#endif

#include "core/icons/vehicle_data.h"
#include "support/recording_interaction.h"
#include "support/test_files.h"

using namespace tarrowind;

using tarrowind::testing::read_file;
using tarrowind::testing::write_file;

namespace {

using RecordingInteraction = tarrowind::testing::RecordingInteraction;

// Fields not set here keep their defaults. The default nation is what the lookup cases expect for
// records given by tag alone.
VehicleRecord rec(const QString& tag, const QString& nation = "ussr") {
    VehicleRecord r;
    r.tag = tag;
    r.nation = nation;
    return r;
}

// The application object must exist before Qt's network classes are used, so the tests that open a
// connection call this first. argc and argv are static because the object refers to them for its
// whole life.
QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "test_vehicle_data";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// Answers one HTTP request and keeps the request line: with a canned response, or through `answer`, which
// gets the connection once the request has been read.
class OneShotServer {
  public:
    using Answer = std::function<void(QTcpSocket&)>;
    // The response is captured by value, since the server thread sends it after the constructor
    // has returned. That thread runs no event loop, so waitForBytesWritten is what pushes the
    // bytes out.
    explicit OneShotServer(QByteArray response)
        : OneShotServer([response](QTcpSocket& socket) {
              socket.write(response);
              socket.waitForBytesWritten(10000);
          }) {}
    // Blocks until the server thread has reported its port through the promise, so host() is valid
    // as soon as the object exists and a client can connect at once.
    explicit OneShotServer(Answer answer) : answer_(std::move(answer)) {
        std::promise<quint16> port;
        auto ready = port.get_future();
        thread_ = std::thread([this, p = std::move(port)]() mutable { serve(p); });
        port_ = ready.get();
    }
    // The thread works on this object's members, so it must have ended before they are destroyed.
    ~OneShotServer() { finish(); }
    QString host() const { return QString("http://127.0.0.1:%1").arg(port_); }
    // Joins first: the thread writes request_line_ without a lock, and only after the join is
    // reading it free of a race. The call therefore waits until the answer has been sent or the
    // server has given up.
    QByteArray request_line() {
        finish();
        return request_line_;
    }

  private:
    void finish() {
        // Both request_line() and the destructor come here, and joining a thread twice is an
        // error.
        if (thread_.joinable()) thread_.join();
    }
    // The server and its socket are created inside the thread that uses them, as Qt ties such
    // objects to their thread. Blocking waits take the place of an event loop.
    void serve(std::promise<quint16>& port) {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port.set_value(server.serverPort());
        // When no client comes within 10 s the thread ends and request_line_ stays empty.
        if (!server.waitForNewConnection(10000)) return;
        QTcpSocket* socket = server.nextPendingConnection();
        QByteArray request;
        while (!request.contains("\r\n\r\n") && socket->waitForReadyRead(10000)) request += socket->readAll();
        // Keeps only the text before the first line break, such as GET /path HTTP/1.1; the headers
        // are dropped.
        request_line_ = request.left(request.indexOf("\r\n"));
        answer_(*socket);
        socket->disconnectFromHost();
        // Disconnecting may already be complete here, and waiting on an unconnected socket is not
        // allowed.
        if (socket->state() != QAbstractSocket::UnconnectedState) socket->waitForDisconnected(2000);
    }

    Answer answer_;
    QByteArray request_line_;
    quint16 port_ = 0;
    std::thread thread_;
};

// Content-Length is taken from the body, so every canned answer is complete as HTTP and a failure
// can only come from its status or content.
QByteArray http_response(const QByteArray& status, const QByteArray& body) {
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// A chunked answer of `chunk` after `chunk`, `pause_ms` apart, until the client goes away or `count`
// chunks are sent; then the answer ends (no valid document).
OneShotServer::Answer chunked(QByteArray chunk, int pause_ms, int count) {
    // Everything is captured by value because the returned function runs later, on the server's
    // thread.
    return [chunk, pause_ms, count](QTcpSocket& socket) {
        socket.write(
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
        // A chunk is its size in hexadecimal, a line break, the data and another line break: 65536
        // bytes are announced as 10000, a single space as 1.
        const QByteArray frame = QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        for (int i = 0; i < count && socket.state() == QAbstractSocket::ConnectedState; ++i) {
            socket.write(frame);
            if (!socket.waitForBytesWritten(10000)) return;
            // Waiting for the disconnect doubles as the pause. It returns true as soon as the
            // client leaves, so a cut-off download does not hold up the server thread.
            if (pause_ms > 0 && socket.waitForDisconnected(pause_ms)) return;
        }
        // A chunk of size zero marks the regular end of a chunked body.
        socket.write("0\r\n\r\n");
        socket.waitForBytesWritten(10000);
    };
}

// Downloads with `limits` against `host` into a folder whose vehicle.json holds "old"; the file must
// stay and the completion must not be called.
struct FailedDownload {
    QTemporaryDir dir;
    RecordingInteraction ui;
    // Starts as true so that only a download that really returned false can satisfy the tests.
    bool ok = true;

    // The whole download runs inside the constructor; afterwards the tests only look at ok, ui and
    // text().
    FailedDownload(const QString& host, const QString& id, const WebApiLimits& limits,
                   const DownloadCancel& cancel = {}) {
        write_file(vehicle_json_path(dir.path()), "old");
        bool called = false;
        ok = download_vehicle_json(
            dir.path(), host, id, ui, [&] { called = true; }, limits, cancel);
        EXPECT_FALSE(called);
        EXPECT_EQ(read_file(vehicle_json_path(dir.path())), "old");
    }
    // Empty unless exactly one message was shown, so a missing or a second message also fails the
    // tests that compare the text.
    QString text() const { return ui.entries.size() == 1 ? ui.entries[0].text : QString(); }
};

}  // namespace

TEST(VehicleLookup, FindsTheTagInFileNames) {
    // The tags a-b_c and a_b-c differ only in their joints, and the nations first and second tell
    // which of the two a lookup found.
    const auto table = build_vehicle_table({rec("germany-G04_PzVI_Tiger_I"), rec("it34_toro"), rec("tank"),
                                            rec("a-b_c", "first"), rec("a_b-c", "second"), rec("x_y", "xy")});
    struct Case {
        const char* file;
        const char* tag;  // expected record tag, empty for none
        const char* nation;
    } cases[] = {
        {"germany-G04_PzVI_Tiger_I.png", "germany-G04_PzVI_Tiger_I", "ussr"},
        {"C:/icons/x760x608/it34_toro.png", "it34_toro", "ussr"},
        {"Tank.PNG", "tank", "ussr"},
        {"a-b-c.png", "a_b-c", "second"},  // joints (_,-) count before (-,_)
        {"a_b_c.png", "a_b-c", "second"},
        {"a-b_c.png", "a-b_c", "first"},  // an exact tag wins over the candidates
        {"x-y.png", "x_y", "xy"},
        {"my tank (1).png", "", ""},
        {"tank.jpg", "", ""},
        {"x__y.png", "", ""},  // empty parts count, so x__y is not x_y
    };
    // For a-b-c.png no tag matches as written, so the joints are varied: (_,-) gives a_b-c and is
    // tried before (-,_), which would give a-b_c. The nation check is what shows this order.
    for (const Case& c : cases) {
        const VehicleRecord r = get_vehicle_info_by_filename(*table, c.file);
        EXPECT_EQ(r.tag, c.tag) << c.file;
        EXPECT_EQ(r.nation, c.nation) << c.file;
    }
    // The tag comes out in lower case, which is why Tank.PNG finds the record tank above.
    EXPECT_EQ(tag_from_filename("germany-G04_PzVI_Tiger_I.png"), "germany-g04_pzvi_tiger_i");
    EXPECT_EQ(tag_from_filename("x (2).png.a-b.PNG"), "a-b");
    // With nothing to find, the lookup returns an empty record instead of failing.
    EXPECT_TRUE(get_vehicle_info_by_filename(VehicleTable{}, "tank.png").empty());
}

TEST(VehicleLoad, BuildsTheTableFromTheFile) {
    QTemporaryDir dir;
    RecordingInteraction ui;
    // Records 1 and 2 have tags that differ only in case and so share one entry, where the later
    // one wins. Records 3 and 4 have no usable tag and are left out. Record 5 has values of the
    // wrong type in tier and is_premium.
    write_file(vehicle_json_path(dir.path()), R"({"status": "ok", "data": {
        "1": {"tag": "R04_T-34", "is_premium": false, "nation": "ussr", "type": "mediumTank", "tier": 5,
              "short_name": "T-34"},
        "2": {"tag": "r04_t-34", "is_premium": true, "nation": "ussr", "type": "mediumTank", "tier": 6,
              "short_name": "T-34 late"},
        "3": {"tag": "", "nation": "china"},
        "4": {"nation": "japan"},
        "5": {"tag": "GB01", "nation": "uk", "tier": "x", "is_premium": 1}}})");
    load_vehicle_data(dir.path(), ui);
    EXPECT_TRUE(ui.entries.empty());
    const auto table = vehicle_data();
    // Five records leave two entries: the merged T-34 and GB01.
    ASSERT_EQ(table->by_tag.size(), 2);
    // This overload has no table argument and searches the shared table that load_vehicle_data has
    // just replaced.
    const VehicleRecord t34 = get_vehicle_info_by_filename("R04_T-34.png");
    EXPECT_EQ(t34.short_name, "T-34 late");
    EXPECT_TRUE(t34.is_premium);
    EXPECT_EQ(t34.tier, 6);
    EXPECT_EQ(t34.type, "mediumTank");
    const VehicleRecord gb = get_vehicle_info_by_filename("gb01.png");
    // Wrong types in these two members are tolerated: the number 1 does not count as true, and a
    // text tier leaves the tier unset.
    EXPECT_FALSE(gb.is_premium);
    EXPECT_FALSE(gb.tier.has_value());
}

TEST(VehicleLoad, FailuresReportAndEmptyTheTable) {
    // A tag that is a number fails the whole load, unlike the wrong tier type accepted in the test
    // above. A document without the member data is no error: the table just becomes empty and
    // nothing is shown.
    struct Case {
        const char* content;  // nullptr: no file
        const char* title;    // nullptr: no message
        const char* text_start;
    } cases[] = {
        {nullptr, "Missing File", "vehicle.json not found at:\n"},
        {"{not json", "Error", "Failed to load vehicle.json:\n"},
        {R"({"data": {"1": [1, 2]}})", "Error", "Failed to load vehicle.json:\n"},
        {R"({"data": {"1": {"tag": 7}}})", "Error", "Failed to load vehicle.json:\n"},
        {"[1, 2]", "Error", "Failed to load vehicle.json:\nthe top level is not an object"},
        {"null", "Error", "Failed to load vehicle.json:\nthe top level is not an object"},
        {R"({"data": [1]})", "Error", "Failed to load vehicle.json:\nthe member 'data' is not an object"},
        {R"({"status": "ok"})", nullptr, ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        RecordingInteraction ui;
        // The shared table starts with a record in it, so finding it empty afterwards proves that
        // the load cleared it.
        set_vehicle_data(build_vehicle_table({rec("old")}));
        if (c.content) write_file(vehicle_json_path(dir.path()), c.content);
        load_vehicle_data(dir.path(), ui);
        EXPECT_TRUE(vehicle_data()->empty()) << c.content;
        if (!c.title) {
            EXPECT_TRUE(ui.entries.empty());
            continue;
        }
        ASSERT_EQ(ui.entries.size(), 1u) << c.content;
        EXPECT_EQ(ui.entries[0].title, c.title);
        EXPECT_TRUE(ui.entries[0].text.startsWith(c.text_start)) << ui.entries[0].text.toStdString();
    }
}

TEST(VehicleDownload, WritesThePrettyFileAndReloads) {
    app();
    QTemporaryDir dir;
    RecordingInteraction ui;
    OneShotServer server(http_response(
        "200 OK",
        R"({"status":"ok","meta":{"count":1},"data":{"1":{"tag":"R04_T-34","short_name":"T-34 \u00e9"}}})"));
    bool called = false;
    const QString id = "0123456789abcdef0123456789abcdef";
    // The tab runs the download on a worker thread with no event loop of its own.
    bool ok = false;
    // Capturing locals by reference works because the worker is joined at once. The results are
    // read only after the join.
    std::thread worker(
        [&] { ok = download_vehicle_json(dir.path(), server.host(), id, ui, [&] { called = true; }); });
    worker.join();
    EXPECT_TRUE(ok);
    // The field list is joined with a comma and a space, which appear in the query as %2C and a
    // plus sign.
    EXPECT_EQ(server.request_line(),
              "GET /wot/encyclopedia/vehicles/?application_id=" + id.toLatin1() +
                  "&fields=tag%2C+is_premium%2C+nation%2C+type%2C+tier%2C+short_name HTTP/1.1");
    EXPECT_TRUE(called);
    ASSERT_EQ(ui.entries.size(), 1u);
    EXPECT_EQ(ui.entries[0].title, "Success");
    EXPECT_EQ(ui.entries[0].text, "vehicle.json downloaded successfully.");
    EXPECT_EQ(read_file(vehicle_json_path(dir.path())),
              "{\r\n    \"status\": \"ok\",\r\n    \"meta\": {\r\n        \"count\": 1\r\n    },\r\n"
              "    \"data\": {\r\n        \"1\": {\r\n            \"tag\": \"R04_T-34\",\r\n"
              "            \"short_name\": \"T-34 \\u00e9\"\r\n        }\r\n    }\r\n}");
    // The lookup uses the shared table, so the download must have reloaded it, with the escape
    // turned back into the real character.
    EXPECT_EQ(get_vehicle_info_by_filename("r04_t-34.png").short_name, QString::fromUtf8("T-34 é"));
}

TEST(VehicleDownload, FailuresKeepTheOldFile) {
    app();
    struct Case {
        const char* name;
        QByteArray response;  // empty: nobody listens
        const char* error;
    } cases[] = {
        {"error status", http_response("404 Not Found", "{}"), "HTTP 404 Not Found"},
        {"not json", http_response("200 OK", "<html>"), "the answer is not JSON"},
        {"api error",
         http_response("200 OK", R"({"status":"error","error":{"message":"INVALID_APPLICATION_ID"}})"),
         "the web API reported an error: INVALID_APPLICATION_ID"},
        {"refused", {}, "Connection refused"},
        {"null answer", http_response("200 OK", "null"), "the answer is not a vehicle list: the top level"},
        {"data not an object", http_response("200 OK", R"({"data":[1]})"),
         "the answer is not a vehicle list: the member 'data' is not an object"},
        {"record not an object", http_response("200 OK", R"({"data":{"1":5}})"),
         "the answer is not a vehicle list: record 1 is not an object"},
        {"no data", http_response("200 OK", R"({"status":"ok"})"), "the answer is not a vehicle list"},
        {"deeply nested", http_response("200 OK", QByteArray("[").repeated(1000)),
         "the answer is not JSON: the document is nested deeper than 100 levels"},
        {"larger than the cap",
         http_response("200 OK", "{\"data\":{}, \"x\": \"" + QByteArray(5000, 'x') + "\"}"),
         "the answer from 127.0.0.1 is larger than"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        RecordingInteraction ui;
        write_file(vehicle_json_path(dir.path()), "old");
        bool called = false;
        std::unique_ptr<OneShotServer> server;
        QString host;
        if (!c.response.isEmpty()) {
            server = std::make_unique<OneShotServer>(c.response);
            host = server->host();
        } else {
            // The listener is destroyed at the end of this block, which leaves a port number where
            // a connection is refused.
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost, 0);
            host = QString("http://127.0.0.1:%1").arg(closed.serverPort());
        }
        WebApiLimits limits;
        // Only the answer with 5000 filler characters exceeds 4096 bytes; the 1000 nested brackets
        // stay below it and reach the JSON parser.
        limits.max_body_bytes = 4096;
        EXPECT_FALSE(download_vehicle_json(
            dir.path(), host, "abc", ui, [&] { called = true; }, limits));
        EXPECT_FALSE(called) << c.name;
        EXPECT_EQ(read_file(vehicle_json_path(dir.path())), "old") << c.name;
        ASSERT_EQ(ui.entries.size(), 1u) << c.name;
        EXPECT_EQ(ui.entries[0].title, "Error");
        // Only the start is compared, since some messages go on with details such as the parser's
        // own text.
        EXPECT_TRUE(ui.entries[0].text.startsWith("Failed to download vehicle.json:\n" + QString(c.error)))
            << c.name << ": " << ui.entries[0].text.toStdString();
    }
}

TEST(VehicleDownload, MissingIdentifierSaysWhereToEnterIt) {
    QTemporaryDir dir;
    RecordingInteraction ui;
    // An identifier made of blanks counts as missing.
    EXPECT_FALSE(download_vehicle_json(dir.path(), "api.example.eu", " ", ui));
    ASSERT_EQ(ui.entries.size(), 1u);
    EXPECT_TRUE(ui.entries[0].text.contains("application identifier")) << ui.entries[0].text.toStdString();
    // A host without a scheme gets https, its trailing slash is not doubled, and the ampersand
    // becomes %26 so that it cannot start a new query parameter.
    EXPECT_EQ(vehicle_request_url("api.example.eu/", "a&b"),
              "https://api.example.eu/wot/encyclopedia/vehicles/?application_id=a%26b"
              "&fields=tag%2C+is_premium%2C+nation%2C+type%2C+tier%2C+short_name");
}

// A server that takes the connection and never answers ends the download after the idle time-out with
// a message naming the host; the old file stays.
TEST(VehicleDownload, SilentServerTimesOut) {
    app();
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QTemporaryDir dir;
    write_file(vehicle_json_path(dir.path()), "old");
    RecordingInteraction ui;
    WebApiLimits limits;
    // 300 ms is short enough for a test and appears in the message as 0.3 s.
    limits.idle_timeout_ms = 300;
    // The connection is accepted by the system's listen queue; nobody ever reads or answers it.
    const bool ok = download_vehicle_json(dir.path(), QString("http://127.0.0.1:%1").arg(server.serverPort()),
                                          "abc", ui, {}, limits);
    EXPECT_FALSE(ok);
    EXPECT_EQ(read_file(vehicle_json_path(dir.path())), "old");
    ASSERT_EQ(ui.entries.size(), 1u);
    EXPECT_EQ(ui.entries[0].text, "Failed to download vehicle.json:\nno answer from 127.0.0.1 for 0.3 s");
}

#ifdef Q_OS_UNIX
// A full disk while vehicle.json is written: the old file stays, and the failure is reported.
TEST(VehicleDownload, FullDiskKeepsTheOldFile) {
    app();
    QTemporaryDir dir;
    const QString path = vehicle_json_path(dir.path());
    write_file(path, "old");
    RecordingInteraction ui;
    // The tag alone has 4000 characters, so the written file must pass the limit of 1024 bytes set
    // below.
    const QByteArray body = R"({"data":{"1":{"tag":")" + QByteArray(4000, 'a') + R"("}}})";
    OneShotServer server(http_response("200 OK", body));
    bool ok = true;
    {
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // By default SIGXFSZ ends the process. With the signal ignored, the write past the limit
        // fails with an error instead, much as it would on a full disk.
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // Only the soft limit is lowered; the hard limit stays, so the old value can be restored
        // without special rights.
        small.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        ok = download_vehicle_json(dir.path(), server.host(), "abc", ui);
        // The limit applies to the whole process, so it is lifted before the checks, which may
        // write output of their own.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, handler);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(read_file(path), "old");
    ASSERT_EQ(ui.entries.size(), 1u);
    EXPECT_TRUE(
        ui.entries[0].text.startsWith("Failed to download vehicle.json:\nCannot write " + path + ": "))
        << ui.entries[0].text.toStdString();
}
#endif

// A server that sends without end, fast or one byte at a time, is cut off: at the size cap (read through a
// bounded buffer) or at the overall deadline, which the idle time-out alone would never reach.
TEST(VehicleDownload, EndlessAnswersAreCutOff) {
    app();
    // Each case can end in one way only. Sixteen chunks of 65536 bytes make up 1 MB, so the fast
    // server meets the cap long before its 60 s deadline. The slow one would need 400 x 50 ms = 20
    // s, and its 50 ms gaps never reach the idle limit of 10 s, so the deadline of 0.5 s ends it.
    struct Case {
        const char* name;
        OneShotServer::Answer answer;
        int deadline_ms;
        const char* error;
    } cases[] = {
        {"endless", chunked(QByteArray(65536, ' '), 0, 1 << 20), 60000,
         "the answer from 127.0.0.1 is larger than 1 MB"},
        {"one byte every 50 ms", chunked(" ", 50, 400), 500,
         "the download from 127.0.0.1 did not end within 0.5 s"},
    };
    for (Case& c : cases) {
        // Moving the answer out of the case is why this loop takes it by non-const reference.
        OneShotServer server(std::move(c.answer));
        WebApiLimits limits;
        limits.max_body_bytes = qint64(1) << 20;
        limits.overall_timeout_ms = c.deadline_ms;
        limits.idle_timeout_ms = 10000;
        const FailedDownload download(server.host(), "abc", limits);
        EXPECT_FALSE(download.ok) << c.name;
        EXPECT_EQ(download.text(), "Failed to download vehicle.json:\n" + QString(c.error)) << c.name;
    }
}

// Error texts never show the application identifier, whichever way the server echoes it.
TEST(VehicleDownload, EchoedIdentifierIsMasked) {
    app();
    const QString hex = "0123456789abcdef0123456789abcdef";
    const struct {
        const char* name;
        QString id;
        QByteArray response;
    } cases[] = {
        {"api message", hex,
         http_response("200 OK", R"({"status":"error","error":{"message":"INVALID_APPLICATION_ID )" +
                                     hex.toLatin1() + R"("}})")},
        {"upper case", hex,
         http_response("200 OK", R"({"status":"error","error":{"message":"bad id )" +
                                     hex.toUpper().toLatin1() + R"("}})")},
        {"reason phrase", hex, http_response("403 Unknown application " + hex.toLatin1(), "{}")},
        {"query as sent", "a b&c",
         http_response("200 OK",
                       R"({"status":"error","error":{"message":"bad query application_id=a%20b%26c"}})")},
    };
    for (const auto& c : cases) {
        OneShotServer server(c.response);
        const FailedDownload download(server.host(), c.id, WebApiLimits{});
        const QString text = download.text();
        // The mask must be present: checking only that the identifier is absent would also pass on
        // an empty text.
        EXPECT_TRUE(text.contains("***")) << c.name << ": " << text.toStdString();
        // Ignoring case covers the server that echoes the identifier in capitals.
        EXPECT_FALSE(text.contains(c.id, Qt::CaseInsensitive)) << c.name << ": " << text.toStdString();
        // The percent-encoded form differs from the identifier as typed, so the check above would
        // not notice it.
        EXPECT_FALSE(text.contains("a%20b%26c")) << c.name << ": " << text.toStdString();
    }
}

// Cancelled before it starts, the download sends nothing; cancelled while the server is silent, it ends
// at once. Neither shows a message nor touches the file.
TEST(VehicleDownload, CancelEndsItQuietly) {
    app();
    // With limits of 60 s a time-out cannot be mistaken for the cancel, and it would also leave a
    // message, which the checks rule out.
    WebApiLimits patient;
    patient.idle_timeout_ms = 60000;
    patient.overall_timeout_ms = 60000;
    {
        // This listener stays open for the whole block, so a download that ignored the flag would
        // connect and wait for an answer instead of being refused.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        const FailedDownload download(QString("http://127.0.0.1:%1").arg(closed.serverPort()), "abc", patient,
                                      std::make_shared<std::atomic<bool>>(true));
        EXPECT_FALSE(download.ok);
        EXPECT_TRUE(download.ui.entries.empty());
    }
    // Shared and atomic because the server thread sets the flag while the download on this thread
    // reads it.
    const auto cancel = std::make_shared<std::atomic<bool>>(false);
    // The answer runs only after the request has been read, so the cancel falls while the client
    // is waiting for a reply. The connection is then held open, so that the client has to be the
    // one to leave.
    OneShotServer server([cancel](QTcpSocket& socket) {
        cancel->store(true);
        socket.waitForDisconnected(60000);
    });
    const FailedDownload download(server.host(), "abc", patient, cancel);
    EXPECT_FALSE(download.ok);
    EXPECT_TRUE(download.ui.entries.empty());
    // Shows that the second download really sent its request before it was cancelled.
    EXPECT_FALSE(server.request_line().isEmpty());
}
