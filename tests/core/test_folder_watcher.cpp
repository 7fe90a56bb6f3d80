#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "core/support/folder_watcher.h"

using namespace tarrowind;
using Type = FolderWatcher::EventType;
using Backend = FolderWatcher::Backend;

namespace {

// An event as the table writes it: paths relative to the watched folder.
struct Expected {
    Type type;
    QString src;
    QString dest;
    // Defaults to false so that rows about files can leave it out; has() compares it, so a folder
    // event must set it.
    bool is_dir = false;
};

// Shortens paths to be relative to root, so a failed check prints a move as "old.tmp -> x_3.dds"
// instead of two long temporary paths.
std::string describe(const FolderWatcher::Event& e, const QString& root) {
    const auto rel = [&](const QString& p) { return QDir(root).relativeFilePath(p).toStdString(); };
    std::string text = FolderWatcher::event_type_name(e.type).toStdString() + " " + rel(e.src_path);
    if (!e.dest_path.isEmpty()) text += " -> " + rel(e.dest_path);
    return text + (e.is_directory ? " (folder)" : "");
}

class EventLog {
  public:
    void add(const FolderWatcher::Event& e) {
        std::lock_guard lock(mutex_);
        events_.push_back(e);
    }
    // All four fields must match exactly, and an empty dest matches only an event without a
    // destination. Paths are compared as text, so root must be in the same form as the one given
    // to start().
    bool has(const Expected& x, const QString& root) {
        std::lock_guard lock(mutex_);
        return std::any_of(events_.begin(), events_.end(), [&](const FolderWatcher::Event& e) {
            return e.type == x.type && e.src_path == root + "/" + x.src && e.is_directory == x.is_dir &&
                   e.dest_path == (x.dest.isEmpty() ? QString() : root + "/" + x.dest);
        });
    }
    // Waits up to five seconds (Wine starts slowly) for the event.
    bool wait_for(const Expected& x, const QString& root) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // has() takes and releases the lock on each round, which leaves the callback free to add
        // events during the sleep. The full five seconds are spent only when the event never
        // comes.
        while (!has(x, root)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    std::string dump(const QString& root) {
        std::lock_guard lock(mutex_);
        std::string text;
        for (const auto& e : events_) text += "  " + describe(e, root) + "\n";
        return text;
    }
    size_t size() {
        std::lock_guard lock(mutex_);
        return events_.size();
    }

  private:
    // Guards events_: the callback adds to it while the test thread sits in wait_for(), which runs
    // no event loop, so the two are on different threads.
    std::mutex mutex_;
    std::vector<FolderWatcher::Event> events_;
};

// Opening with WriteOnly truncates, so a second call on the same path replaces the content. A
// failed ASSERT leaves only this function; the caller carries on with the failure recorded. The
// file is closed on return, before the caller's next step.
void write_file(const QString& path, const QByteArray& bytes = "x") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

using Step = std::function<void(const QString& root, const QString& outside)>;

// One row of the event table: what exists before the watcher starts, what is done while it watches, the
// events that must be reported and those that must not (a rename must not look like a deletion plus a
// creation).
struct Row {
    const char* name;
    // Runs before start(), so what it creates belongs to the initial state of the folder.
    Step before;
    Step act;
    // Each entry is searched for in the whole log, so the order in which the events arrive is not
    // checked.
    std::vector<Expected> expected;
    std::vector<Expected> forbidden;
};

const std::vector<Row>& event_table() {
    static const std::vector<Row> rows = {
        {"create",
         [](auto&, auto&) {},
         [](auto& root, auto&) { write_file(root + "/a_3.dds"); },
         {{Type::Created, "a_3.dds", {}}},
         {}},
        {"delete",
         [](auto& root, auto&) { write_file(root + "/a_3.dds"); },
         [](auto& root, auto&) { ASSERT_TRUE(QFile::remove(root + "/a_3.dds")); },
         {{Type::Deleted, "a_3.dds", {}}},
         {}},
        {"modify",
         [](auto& root, auto&) { write_file(root + "/keep.dds"); },
         [](auto& root, auto&) { write_file(root + "/keep.dds", "changed content"); },
         {{Type::Modified, "keep.dds", {}}},
         {}},
        {"rename within the folder",
         [](auto& root, auto&) { write_file(root + "/old.tmp"); },
         [](auto& root, auto&) { ASSERT_TRUE(QFile::rename(root + "/old.tmp", root + "/x_3.dds")); },
         {{Type::Moved, "old.tmp", "x_3.dds"}},
         {{Type::Deleted, "old.tmp", {}}, {Type::Created, "x_3.dds", {}}}},
        {"move in",
         [](auto&, auto& outside) { write_file(outside + "/in.dds"); },
         [](auto& root, auto& outside) { ASSERT_TRUE(QFile::rename(outside + "/in.dds", root + "/in.dds")); },
         {{Type::Created, "in.dds", {}}},
         {}},
        {"move out",
         [](auto& root, auto&) { write_file(root + "/out.dds"); },
         [](auto& root, auto& outside) {
             ASSERT_TRUE(QFile::rename(root + "/out.dds", outside + "/out.dds"));
         },
         {{Type::Deleted, "out.dds", {}}},
         {}},
        {"subfolder",
         [](auto& root, auto&) {
             ASSERT_TRUE(QDir(root).mkdir("d"));
             write_file(root + "/d/f.dds");
         },
         [](auto& root, auto&) {
             ASSERT_TRUE(QDir(root).mkdir("sub"));
             write_file(root + "/d/g.dds");
             ASSERT_TRUE(QFile::remove(root + "/d/f.dds"));
         },
         {{Type::Created, "sub", {}, true}, {Type::Created, "d/g.dds", {}}, {Type::Deleted, "d/f.dds", {}}},
         {}},
        {"rename a subfolder",
         [](auto& root, auto&) { ASSERT_TRUE(QDir(root).mkdir("d")); },
         [](auto& root, auto&) {
             ASSERT_TRUE(QDir(root).rename("d", "e"));
             write_file(root + "/e/g.dds");  // still watched under its new name
         },
         {{Type::Moved, "d", "e", true}, {Type::Created, "e/g.dds", {}}},
         {{Type::Deleted, "d", {}, true}}},
    };
    return rows;
}

// The parameter is an index into event_table(), which the test and the name generator both look
// up.
class FolderWatcherTable : public ::testing::TestWithParam<size_t> {};

}  // namespace

// The native backend (inotify on Linux, ReadDirectoryChangesW on Windows) gives the same table.
TEST_P(FolderWatcherTable, NativeBackendReportsTheEvent) {
    const Row& row = event_table()[GetParam()];
    QTemporaryDir tmp, elsewhere;
    // has() builds the expected paths as root + "/" + name, so root must be clean, without a
    // trailing slash.
    const QString root = QDir::cleanPath(tmp.path());
    const QString outside = QDir::cleanPath(elsewhere.path());
    row.before(root, outside);
    // Declared before the watcher and therefore destroyed after it, since the callback holds a
    // reference to the log.
    EventLog log;
    FolderWatcher watcher;
    // start() returns an error text; an empty one means that the watcher runs.
    ASSERT_EQ(watcher.start(root, true, [&](const auto& e) { log.add(e); }), "");
    ASSERT_TRUE(watcher.is_running());

    row.act(root, outside);
    for (const Expected& x : row.expected) EXPECT_TRUE(log.wait_for(x, root)) << "got:\n" << log.dump(root);
    // Both backends deliver a rename's two halves together, so a wrong pair would be here by now.
    for (const Expected& x : row.forbidden) EXPECT_FALSE(log.has(x, root)) << "got:\n" << log.dump(root);

    watcher.request_stop();
    EXPECT_TRUE(watcher.join(1000));
    EXPECT_FALSE(watcher.is_running());
}

// The end of the range is exclusive: eight rows give the indices 0 to 7.
INSTANTIATE_TEST_SUITE_P(Events, FolderWatcherTable, ::testing::Range<size_t>(0, event_table().size()),
                         [](const auto& info) {
                             std::string name = event_table()[info.param].name;
                             // Test names cannot contain spaces, so "move in" becomes "move_in".
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// The polling fallback cannot pair a rename's halves; it sees folders and files appear and change.
TEST(FolderWatcher, PollingBackendReportsChangesAndRenamesAsTwoEvents) {
    QTemporaryDir tmp;
    const QString root = QDir::cleanPath(tmp.path());
    write_file(root + "/old.tmp");
    write_file(root + "/keep.dds");
    EventLog log;
    FolderWatcher watcher(Backend::Polling);
    ASSERT_EQ(watcher.start(root, true, [&](const auto& e) { log.add(e); }), "");

    // One listing sees a new folder, a changed file and a rename; the next one a file in the new folder
    // (the listing that reported "sub" holds it without the file).
    ASSERT_TRUE(QDir(root).mkdir("sub"));
    write_file(root + "/keep.dds", "changed content");
    ASSERT_TRUE(QFile::rename(root + "/old.tmp", root + "/x_3.dds"));
    EXPECT_TRUE(log.wait_for({Type::Created, "sub", {}, true}, root));
    EXPECT_TRUE(log.wait_for({Type::Modified, "keep.dds", {}}, root));
    EXPECT_TRUE(log.wait_for({Type::Deleted, "old.tmp", {}}, root));
    EXPECT_TRUE(log.wait_for({Type::Created, "x_3.dds", {}}, root));
    write_file(root + "/sub/deep.dds");
    EXPECT_TRUE(log.wait_for({Type::Created, "sub/deep.dds", {}}, root));

    watcher.request_stop();
    EXPECT_TRUE(watcher.join(1000));
}

TEST(FolderWatcher, StoppedWatcherIsSilentAndCanStartAgain) {
    QTemporaryDir tmp;
    const QString root = QDir::cleanPath(tmp.path());
    EventLog log, second;  // both outlive the watcher, whose thread may still be reporting to `second`
    FolderWatcher watcher;
    ASSERT_EQ(watcher.start(root, false, [&](const auto& e) { log.add(e); }), "");
    watcher.request_stop();
    EXPECT_TRUE(watcher.join(1000));
    EXPECT_FALSE(watcher.is_running());
    write_file(root + "/after_stop.dds");

    // A second run reports its own events only; the stopped run never reported the file above.
    ASSERT_EQ(watcher.start(root, false, [&](const auto& e) { second.add(e); }), "");
    write_file(root + "/again.dds");
    EXPECT_TRUE(second.wait_for({Type::Created, "again.dds", {}}, root)) << second.dump(root);
    EXPECT_EQ(log.size(), 0u) << log.dump(root);
}

TEST(FolderWatcher, NonRecursiveIgnoresSubFoldersAndMissingFolderFails) {
    QTemporaryDir tmp;
    const QString root = QDir::cleanPath(tmp.path());
    ASSERT_TRUE(QDir(root).mkdir("sub"));
    EventLog log;
    FolderWatcher watcher;
    ASSERT_EQ(watcher.start(root, false, [&](const auto& e) { log.add(e); }), "");
    // Written before top.png, so that waiting for top.png also gives a wrongly reported hidden.png
    // time to show up.
    write_file(root + "/sub/hidden.png");
    write_file(root + "/top.png");
    EXPECT_TRUE(log.wait_for({Type::Created, "top.png", {}}, root));
    EXPECT_FALSE(log.has({Type::Created, "sub/hidden.png", {}}, root)) << log.dump(root);

    FolderWatcher missing;
    EXPECT_NE(missing.start(root + "/nope", true, [](const auto&) {}), "");
    EXPECT_FALSE(missing.is_running());
    // Joining a watcher whose start failed must succeed as well.
    EXPECT_TRUE(missing.join(10));
}
