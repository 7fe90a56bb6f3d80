#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <mutex>
#include <thread>

#include "core/support/folder_watcher.h"

using namespace tarrowind;
using Type = FolderWatcher::EventType;

namespace {

class EventLog {
public:
    void add(const FolderWatcher::Event& e) {
        std::lock_guard lock(mutex_);
        events_.push_back(e);
    }
    // Waits up to two seconds for an event of `type` on `path` (the old path for a move).
    bool wait_for(Type type, const QString& path, bool is_dir = false, const QString& dest = {}) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard lock(mutex_);
                for (const auto& e : events_) {
                    if (e.type == type && e.src_path == path && e.is_directory == is_dir &&
                        (dest.isEmpty() || e.dest_path == dest))
                        return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    size_t size() {
        std::lock_guard lock(mutex_);
        return events_.size();
    }

private:
    std::mutex mutex_;
    std::vector<FolderWatcher::Event> events_;
};

void write_file(const QString& path, const QByteArray& bytes = "x") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class FolderWatcherTest : public ::testing::TestWithParam<FolderWatcher::Backend> {};

}  // namespace

TEST_P(FolderWatcherTest, ReportsTypedEventsRecursively) {
    QTemporaryDir tmp;
    const QString root = QDir::cleanPath(tmp.path());
    write_file(root + "/old.tmp");
    write_file(root + "/keep.dds");
    EventLog log;
    FolderWatcher watcher(GetParam());
    ASSERT_EQ(watcher.start(root, true, [&](const auto& e) { log.add(e); }), "");
    ASSERT_TRUE(watcher.is_running());
    // The polling backend needs one listing before changes count.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    write_file(root + "/a_3.dds");
    EXPECT_TRUE(log.wait_for(Type::Created, root + "/a_3.dds"));

    ASSERT_TRUE(QDir(root).mkdir("sub"));
    EXPECT_TRUE(log.wait_for(Type::Created, root + "/sub", true));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // lets the poller see the new folder
    write_file(root + "/sub/deep.dds");
    EXPECT_TRUE(log.wait_for(Type::Created, root + "/sub/deep.dds"));

    write_file(root + "/keep.dds", "changed content");
    EXPECT_TRUE(log.wait_for(Type::Modified, root + "/keep.dds"));

    ASSERT_TRUE(QFile::remove(root + "/a_3.dds"));
    EXPECT_TRUE(log.wait_for(Type::Deleted, root + "/a_3.dds"));

    ASSERT_TRUE(QFile::rename(root + "/old.tmp", root + "/x_3.dds"));
    if (GetParam() == FolderWatcher::Backend::Native) {
        EXPECT_TRUE(log.wait_for(Type::Moved, root + "/old.tmp", false, root + "/x_3.dds"));
    } else {
        EXPECT_TRUE(log.wait_for(Type::Deleted, root + "/old.tmp"));
        EXPECT_TRUE(log.wait_for(Type::Created, root + "/x_3.dds"));
    }

    watcher.request_stop();
    EXPECT_TRUE(watcher.join(1000));
    EXPECT_FALSE(watcher.is_running());
    const size_t before = log.size();
    write_file(root + "/after_stop.dds");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(log.size(), before);
}

INSTANTIATE_TEST_SUITE_P(Backends, FolderWatcherTest,
                         ::testing::Values(FolderWatcher::Backend::Native, FolderWatcher::Backend::Polling));

TEST(FolderWatcher, NativeMovesInTheTree) {
    QTemporaryDir tmp;
    const QString root = QDir::cleanPath(tmp.path());
    QTemporaryDir outside;
    ASSERT_TRUE(QDir(root).mkdir("d"));
    write_file(root + "/d/f.dds");
    write_file(outside.path() + "/in.dds");
    EventLog log;
    FolderWatcher watcher;
    ASSERT_EQ(watcher.start(root, true, [&](const auto& e) { log.add(e); }), "");

    // A renamed folder keeps being watched under its new name.
    ASSERT_TRUE(QDir(root).rename("d", "e"));
    EXPECT_TRUE(log.wait_for(Type::Moved, root + "/d", true, root + "/e"));
    write_file(root + "/e/g.dds");
    EXPECT_TRUE(log.wait_for(Type::Created, root + "/e/g.dds"));

    // Moving in from outside is a creation, moving out a deletion.
    ASSERT_TRUE(QFile::rename(outside.path() + "/in.dds", root + "/in.dds"));
    EXPECT_TRUE(log.wait_for(Type::Created, root + "/in.dds"));
    ASSERT_TRUE(QFile::rename(root + "/e/f.dds", outside.path() + "/f.dds"));
    EXPECT_TRUE(log.wait_for(Type::Deleted, root + "/e/f.dds"));
}

TEST(FolderWatcher, NonRecursiveIgnoresSubFoldersAndMissingFolderFails) {
    QTemporaryDir tmp;
    const QString root = QDir::cleanPath(tmp.path());
    ASSERT_TRUE(QDir(root).mkdir("sub"));
    EventLog log;
    FolderWatcher watcher;
    ASSERT_EQ(watcher.start(root, false, [&](const auto& e) { log.add(e); }), "");
    write_file(root + "/sub/hidden.png");
    write_file(root + "/top.png");
    EXPECT_TRUE(log.wait_for(Type::Created, root + "/top.png"));
    EXPECT_FALSE(log.wait_for(Type::Created, root + "/sub/hidden.png"));

    FolderWatcher missing;
    EXPECT_NE(missing.start(root + "/nope", true, [](const auto&) {}), "");
    EXPECT_FALSE(missing.is_running());
    EXPECT_TRUE(missing.join(10));
}
