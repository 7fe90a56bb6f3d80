#include "core/icons/vehicle_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <atomic>

#include "core/settings/file_manager.h"
#include "core/support/file_read.h"
#include "core/support/json_writer.h"

namespace tarrowind {

namespace {

// The slot starts with an empty table rather than null, which lets callers of vehicle_data()
// dereference without a check. A reader's shared_ptr keeps its old table alive after a
// replacement.
std::atomic<std::shared_ptr<const VehicleTable>>& table_slot() {
    static std::atomic<std::shared_ptr<const VehicleTable>> slot{std::make_shared<const VehicleTable>()};
    return slot;
}

// ASCII only. A slash, blank, dot or bracket ends a tag, which is how tag_from_filename() drops
// folders.
bool is_tag_char(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-';
}

QString underscored(QString tag) {
    return tag.replace('-', '_');
}

// Of two tags that differ only in their joints, the one whose first differing joint is an underscore
// comes first in the candidate order of the lookup.
bool joints_come_first(const QString& a, const QString& b) {
    // Both tags give the same text in underscored(), so they have equal length and can differ only
    // where one has '-' and the other '_'. Between "a_b-c" and "a-b_c" position 1 decides, and
    // "a_b-c" comes first.
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return a[i] == '_';
    return false;
}

// A missing member and one of another JSON type both give nullopt, so a malformed optional field
// does not reject the file.
std::optional<QString> text_field(const nlohmann::ordered_json& rec, const char* name) {
    const auto it = rec.find(name);
    if (it == rec.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// One record of the file; returns an error text for the faults that make the whole file unusable.
QString parse_record(const std::string& id, const nlohmann::ordered_json& rec,
                     std::optional<VehicleRecord>& out) {
    if (!rec.is_object()) return QString("record %1 is not an object").arg(QString::fromStdString(id));
    const auto tag = rec.find("tag");
    // An empty return with `out` unset means "skip this record": that covers a missing, null or
    // empty tag. A tag of another type, such as a number, fails the whole document instead.
    if (tag == rec.end() || tag->is_null()) return {};
    if (!tag->is_string()) return QString("the tag of record %1 is not text").arg(QString::fromStdString(id));
    VehicleRecord r;
    r.tag = QString::fromStdString(tag->get<std::string>());
    if (r.tag.isEmpty()) return {};
    const auto premium = rec.find("is_premium");
    // Only a JSON true counts; 1 or "true" reads as not premium.
    r.is_premium = premium != rec.end() && premium->is_boolean() && premium->get<bool>();
    r.nation = text_field(rec, "nation").value_or(QString());
    r.type = text_field(rec, "type").value_or(QString());
    r.short_name = text_field(rec, "short_name").value_or(QString());
    const auto tier = rec.find("tier");
    // A tier written as 8.0 is a floating-point value in JSON terms and stays absent.
    if (tier != rec.end() && tier->is_number_integer()) r.tier = tier->get<int>();
    out = std::move(r);
    return {};
}

struct HttpResult {
    QByteArray body;
    QString error;
    bool cancelled = false;
};

// Qt reads the socket only while its buffer has room, so this bounds what is held besides the body.
constexpr qint64 READ_BUFFER_BYTES = qint64(1) << 20;
constexpr int CANCEL_POLL_MS = 50;

QString seconds(int ms) {
    return QString::number(ms / 1000.0);
}

// One GET in a local event loop, so it works on any thread that has no loop of its own. The transfer ends
// when the server sends nothing for `limits.idle_timeout_ms`, when it has run `limits.overall_timeout_ms`,
// when more than `limits.max_body_bytes` arrive or when `cancel` is set.
HttpResult http_get(const QUrl& url, const WebApiLimits& limits, const DownloadCancel& cancel) {
    HttpResult result;
    if (cancel && cancel->load()) {
        result.cancelled = true;
        return result;
    }
    if (!QCoreApplication::instance()) return {{}, "no application object for network access"};
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    QNetworkReply* reply = manager.get(request);
    reply->setReadBufferSize(READ_BUFFER_BYTES);
    QString abort_reason;
    QEventLoop loop;
    QTimer idle, deadline, cancel_poll;
    idle.setSingleShot(true);
    deadline.setSingleShot(true);
    const auto stop = [&](const QString& reason) {
        if (abort_reason.isEmpty()) abort_reason = reason;
        reply->abort();  // finishes the reply, which quits the loop
    };
    const QString too_large = QString("the answer from %1 is larger than %2 MB")
                                  .arg(url.host())
                                  .arg(double(limits.max_body_bytes) / (1 << 20), 0, 'g', 3);
    // Moves what has arrived into the body, unless that would pass the cap.
    const auto take = [&] {
        if (result.body.size() + reply->bytesAvailable() > limits.max_body_bytes) {
            stop(too_large);
            return false;
        }
        result.body += reply->readAll();
        return true;
    };
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        stop(QString("no answer from %1 for %2 s").arg(url.host(), seconds(limits.idle_timeout_ms)));
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        stop(QString("the download from %1 did not end within %2 s")
                 .arg(url.host(), seconds(limits.overall_timeout_ms)));
    });
    QObject::connect(&cancel_poll, &QTimer::timeout, &loop, [&] {
        if (!cancel->load()) return;
        result.cancelled = true;
        stop("cancelled");
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (take()) idle.start(limits.idle_timeout_ms);
    });
    // An announced size past the cap ends the transfer before any of it is read.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64, qint64 total) {
        if (total > limits.max_body_bytes) stop(too_large);
    });
    // Progress of any kind (connecting, sending, headers) counts as the server being alive.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop,
                     [&] { idle.start(limits.idle_timeout_ms); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    idle.start(limits.idle_timeout_ms);
    deadline.start(limits.overall_timeout_ms);
    if (cancel) cancel_poll.start(CANCEL_POLL_MS);
    if (!reply->isFinished()) loop.exec();
    idle.stop();
    deadline.stop();
    cancel_poll.stop();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!abort_reason.isEmpty()) {
        result.error = abort_reason;
    } else if (status.isValid() && status.toInt() >= 400) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        result.error = QString("HTTP %1 %2").arg(status.toInt()).arg(reason).trimmed();
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = reply->errorString();
    } else if (!take()) {
        result.error = abort_reason;
    }
    if (!result.error.isEmpty()) result.body = QByteArray();
    delete reply;
    return result;
}

// `text` with every occurrence of the application identifier, as typed or as sent in the query, replaced
// by "***": servers and the network layer echo the request in their error texts.
QString masked(QString text, const QString& application_id) {
    const QString id = application_id.trimmed();
    for (const QString& form : {id, QString::fromLatin1(QUrl::toPercentEncoding(id))})
        if (!form.isEmpty()) text.replace(form, "***", Qt::CaseInsensitive);
    return text;
}

// The vehicle records of a parsed vehicle.json or web API answer, in file order; an error text for the
// faults that make the whole document unusable. A document without `data` has no records.
QString records_of(const nlohmann::ordered_json& doc, std::vector<VehicleRecord>& records) {
    if (!doc.is_object()) return "the top level is not an object";
    const auto data = doc.find("data");
    if (data == doc.end()) return {};
    if (!data->is_object()) return "the member 'data' is not an object";
    // File order matters here, because build_vehicle_table() lets a later record replace an
    // earlier one with the same tag.
    for (const auto& [id, rec] : data->items()) {
        std::optional<VehicleRecord> record;
        const QString error = parse_record(id, rec, record);
        if (!error.isEmpty()) return error;
        if (record) records.push_back(std::move(*record));
    }
    return {};
}

// The API answers a bad request (an unknown identifier, say) with status 200 and an error document.
QString api_error_of(const nlohmann::ordered_json& doc) {
    // An empty text means "no error reported", which includes documents of an unexpected shape;
    // records_of() judges those.
    if (!doc.is_object()) return {};
    const auto status = doc.find("status");
    if (status == doc.end() || !status->is_string() || status->get<std::string>() != "error") return {};
    QString text = "the web API reported an error";
    const auto err = doc.find("error");
    if (err != doc.end() && err->is_object()) {
        const auto msg = err->find("message");
        if (msg != err->end() && msg->is_string())
            text += ": " + QString::fromStdString(msg->get<std::string>());
    }
    return text;
}

}  // namespace

std::shared_ptr<const VehicleTable> vehicle_data() {
    return table_slot().load();
}

// Null stands for an empty table, which is how load_vehicle_data() clears the data after a
// failure.
void set_vehicle_data(std::shared_ptr<const VehicleTable> table) {
    table_slot().store(table ? std::move(table) : std::make_shared<const VehicleTable>());
}

std::shared_ptr<const VehicleTable> build_vehicle_table(const std::vector<VehicleRecord>& records) {
    auto table = std::make_shared<VehicleTable>();
    // Only the key is lower-cased; the record keeps the tag as spelled in the file.
    for (const VehicleRecord& r : records) table->by_tag.insert(r.tag.toLower(), r);
    for (auto it = table->by_tag.cbegin(); it != table->by_tag.cend(); ++it) {
        const QString& tag = it.key();
        // operator[] creates an empty entry on first use, so an empty winner means no tag has
        // claimed this spelling yet. QHash iterates in no fixed order, so joints_come_first() has
        // to settle a clash by the tags themselves to give the same winner on each run.
        QString& winner = table->by_underscored_tag[underscored(tag)];
        if (winner.isEmpty() || joints_come_first(tag, winner)) winner = tag;
    }
    return table;
}

QString vehicle_json_path(const QString& app_dir) {
    return QDir(app_dir).filePath("json/vehicle.json");
}

void load_vehicle_data(const QString& app_dir, Interaction& ui) {
    const QString path = vehicle_json_path(app_dir);
    // Tested apart from other read failures so that the user is told to download the file.
    if (!QFileInfo::exists(path)) {
        set_vehicle_data(nullptr);
        ui.error("Missing File", QString("vehicle.json not found at:\n%1\nPlease download it using the "
                                         "'Download Vehicle JSON' button.")
                                     .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
        return;
    }
    auto fail = [&](const QString& error) {
        set_vehicle_data(nullptr);
        ui.error("Error", "Failed to load vehicle.json:\n" + error);
    };
    const FileRead file = read_regular_file(path, MAX_JSON_FILE_BYTES);
    if (!file.ok()) return fail(file.error);
    const JsonReadResult parsed = read_json(file.bytes);
    if (!parsed.doc) return fail(parsed.error);
    // Records are collected completely before the table is published, so a fault in the last one
    // does not leave half a catalogue in use.
    std::vector<VehicleRecord> records;
    if (const QString error = records_of(*parsed.doc, records); !error.isEmpty()) return fail(error);
    set_vehicle_data(build_vehicle_table(records));
}

QString tag_from_filename(const QString& file_name) {
    // Walks back from each ".png" until one has tag characters right before it. In
    // "(1).png/A-b.png" the first hit follows ')' and gives nothing, the second gives "a-b". The
    // result is lower-cased to match the keys of by_tag.
    for (qsizetype i = file_name.indexOf(".png", 0, Qt::CaseInsensitive); i >= 0;
         i = file_name.indexOf(".png", i + 1, Qt::CaseInsensitive)) {
        qsizetype start = i;
        while (start > 0 && is_tag_char(file_name[start - 1])) --start;
        if (start < i) return file_name.mid(start, i - start).toLower();
    }
    return {};
}

VehicleRecord get_vehicle_info_by_filename(const VehicleTable& table, const QString& file_name) {
    if (table.empty()) return {};
    const QString tag = tag_from_filename(file_name);
    if (tag.isEmpty()) return {};
    // The exact spelling goes first, so two vehicles whose tags differ only in '-' and '_' can
    // both be found. Only a miss falls back to the index: "x_1" then finds a vehicle stored as
    // "x-1".
    if (const auto it = table.by_tag.constFind(tag); it != table.by_tag.cend()) return *it;
    const auto alias = table.by_underscored_tag.constFind(underscored(tag));
    if (alias == table.by_underscored_tag.cend()) return {};
    return table.by_tag.value(*alias);
}

VehicleRecord get_vehicle_info_by_filename(const QString& file_name) {
    // The temporary shared_ptr lives until the call returns and the record is returned by value,
    // so a table replaced meanwhile does not affect the result.
    return get_vehicle_info_by_filename(*vehicle_data(), file_name);
}

QString vehicle_request_url(const QString& host, const QString& application_id) {
    QString base = host.trimmed();
    while (base.endsWith('/')) base.chop(1);
    if (!base.contains("://")) base = "https://" + base;
    // The identifier is encoded so that a stray '&' or '#' in the setting cannot add to the query.
    return base + "/wot/encyclopedia/vehicles/?application_id=" +
           QString::fromLatin1(QUrl::toPercentEncoding(application_id.trimmed())) +
           "&fields=tag%2C+is_premium%2C+nation%2C+type%2C+tier%2C+short_name";
}

bool download_vehicle_json(const QString& app_dir, const QString& host, const QString& application_id,
                           Interaction& ui, const std::function<void()>& on_complete,
                           const WebApiLimits& limits, const DownloadCancel& cancel) {
    auto fail = [&](const QString& error) {
        ui.error("Error", "Failed to download vehicle.json:\n" + masked(error, application_id));
        return false;
    };
    if (application_id.trimmed().isEmpty())
        return fail(
            "No web API application identifier is set.\nEnter it in the Web API settings of the "
            "Tank Icon Builder (member 'web_api' of json/Tank_Icon_Builder_data.json).");
    const QUrl url =
        QUrl::fromEncoded(vehicle_request_url(host, application_id).toLatin1(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return fail(QString("the web API host '%1' is not a valid address").arg(host));
    const HttpResult reply = http_get(url, limits, cancel);
    if (reply.cancelled) {
        console_line("Vehicle data download cancelled.");
        return false;
    }
    if (!reply.error.isEmpty()) return fail(reply.error);
    const JsonReadResult parsed = read_json(reply.body);
    if (!parsed.doc) return fail("the answer is not JSON: " + parsed.error);
    if (const QString api_error = api_error_of(*parsed.doc); !api_error.isEmpty()) return fail(api_error);
    // Only an answer that loads as a vehicle table may replace the file.
    std::vector<VehicleRecord> records;
    if (const QString error = records_of(*parsed.doc, records); !error.isEmpty())
        return fail("the answer is not a vehicle list: " + error);
    if (!parsed.doc->contains("data"))
        return fail("the answer is not a vehicle list: it has no member 'data'");

    if (!QDir().mkpath(QDir(app_dir).filePath("json"))) return fail("cannot create the json folder");
    if (const QString error =
            write_file_checked(write_json(*parsed.doc, 4, true), vehicle_json_path(app_dir));
        !error.isEmpty())
        return fail(error);

    ui.info("Success", "vehicle.json downloaded successfully.");
    load_vehicle_data(app_dir, ui);
    if (on_complete) on_complete();
    return true;
}

bool download_vehicle_json(const QString& app_dir, Interaction& ui, const std::function<void()>& on_complete,
                           const DownloadCancel& cancel) {
    const WebApiSettings api = load_web_api_settings(app_dir);
    return download_vehicle_json(app_dir, api.host, api.application_id, ui, on_complete, {}, cancel);
}

}  // namespace tarrowind
