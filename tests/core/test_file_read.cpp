// The shared file guards: the whole-file read that refuses what is not a regular file or is too large,
// and the checked write that leaves the old file in place when the disk is full, naming the path.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "core/image/image_io.h"
#include "core/settings/file_manager.h"
#include "core/support/file_read.h"
#include "support/file_size_limit.h"
#include "support/recording_interaction.h"
#include "support/test_files.h"

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

using namespace tarrowind;
using tarrowind::testing::read_file;
using tarrowind::testing::write_file;

TEST(FileRead, ReadsRegularFilesUpToTheLimitAndRefusesTheRest) {
    QTemporaryDir dir;
    write_file(dir.filePath("ten"), "0123456789");
    const FileRead whole = read_regular_file(dir.filePath("ten"), 10);
    EXPECT_TRUE(whole.ok()) << whole.error.toStdString();
    EXPECT_EQ(whole.bytes, "0123456789");
    write_file(dir.filePath("empty"), "");
    EXPECT_TRUE(read_regular_file(dir.filePath("empty"), 10).ok());
    // The buffer follows the file, not the limit: a limit no memory could hold still reads ten bytes.
    EXPECT_EQ(read_regular_file(dir.filePath("ten"), qint64(1) << 50).bytes, "0123456789");

    struct Case {
        const char* name;
        QString path;
        const char* error;
    };
    std::vector<Case> cases = {
        {"above the limit", dir.filePath("ten"), "the file is larger than"},
        {"missing", dir.filePath("missing"), "the file does not exist"},
        {"folder", dir.path(), "it is not a regular file"},
    };
#ifdef Q_OS_UNIX
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    cases.push_back({"named pipe", dir.filePath("pipe"), "it is not a regular file"});
    cases.push_back({"endless device", "/dev/zero", "it is not a regular file"});
#endif
    for (const Case& c : cases) {
        const FileRead r = read_regular_file(c.path, 9);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_TRUE(r.bytes.isEmpty()) << c.name;
        EXPECT_TRUE(r.error.startsWith("Cannot read " + c.path + ": " + c.error)) << r.error.toStdString();
    }
}

// Both ways of writing put the new bytes in place of an existing file, with a new file's permissions, and
// leave nothing else behind.
TEST(FileWrite, ReplacesTheTargetWhole) {
    for (const WriteFlush flush : {WriteFlush::ToDisk, WriteFlush::ToSystem}) {
        SCOPED_TRACE(flush == WriteFlush::ToDisk ? "to disk" : "to system");
        QTemporaryDir dir;
        const QString path = dir.filePath("icon.png");
        ASSERT_EQ(write_file_checked("first", path, flush), QString());
        EXPECT_EQ(read_file(path), "first");
        ASSERT_EQ(write_file_checked("second, longer", path, flush), QString());
        EXPECT_EQ(read_file(path), "second, longer");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"icon.png"});
        write_file(dir.filePath("plain"), "");
        EXPECT_EQ(QFileInfo(path).permissions(), QFileInfo(dir.filePath("plain")).permissions());
    }
}

#ifdef Q_OS_UNIX
// Every writer keeps the old file when the new one cannot be written whole, and says which file failed.
TEST(FileWrite, FullDiskKeepsTheOldFileAndNamesIt) {
    QTemporaryDir dir;
    const QByteArray old_text = "old content that must survive";
    struct Case {
        const char* name;
        QString path;
        std::function<QString()> write;  // the error text reported
    };
    tarrowind::testing::RecordingInteraction ui;
    // Noise, so that the PNG stays larger than the limit.
    Image noise(300, 300);
    uint32_t seed = 1;
    for (size_t i = 0; i < noise.byte_size(); ++i)
        noise.data()[i] = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
    const QString big(4096, 'x');
    const Case cases[] = {
        {"checked write", dir.filePath("a.bin"),
         [&] { return write_file_checked(QByteArray(4096, 'x'), dir.filePath("a.bin")); }},
        {"checked write, not synced", dir.filePath("a.bin"),
         [&] {
             return write_file_checked(QByteArray(4096, 'x'), dir.filePath("a.bin"), WriteFlush::ToSystem);
         }},
        {"picture", dir.filePath("b.png"), [&] { return save_png(noise, dir.filePath("b.png"), 1); }},
        {"picture, not synced", dir.filePath("b.png"),
         [&] { return save_png(noise, dir.filePath("b.png"), 1, WriteFlush::ToSystem); }},
        {"settings", data_file_path(dir.path()),
         [&] {
             ui.clear();
             EXPECT_FALSE(save_mode_preset(dir.path(), big, {}, ui));
             return ui.entries.empty() ? QString() : ui.entries.back().text;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(c.path, c.name == QLatin1String("settings") ? "{}" : old_text);
        const QByteArray before = read_file(c.path);
        QString error;
        {
            tarrowind::testing::FileSizeLimit limit(1024);
            error = c.write();
        }
        EXPECT_TRUE(error.contains("Cannot write " + c.path + ": ")) << error.toStdString();
        EXPECT_FALSE(error.contains("Unknown error")) << error.toStdString();
        EXPECT_EQ(read_file(c.path), before);
    }
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"a.bin", "b.png"}));
    EXPECT_EQ(QDir(dir.filePath("json")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Tank_Icon_Builder_data.json"});
}
#endif
