// The package writer: byte layout of the stored ZIP, entry order, and the replace and failure rules.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "core/packaging/wotmod_packer.h"
#include "core/packaging/zip_writer.h"
#include "support/file_size_limit.h"
#include "support/test_files.h"

using namespace tarrowind;

using tarrowind::testing::read_file;

namespace {

// Reads two bytes with the low one first, the byte order ZIP uses: 50 4B gives 0x4B50. The uint8_t
// casts matter because a plain char may be signed, and a byte of 0x80 or more would then fill the
// upper bits with ones. The caller must keep at + 1 inside the array.
uint32_t u16(const QByteArray& b, qsizetype at) {
    return uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8);
}
// Joins two u16 halves, the low one first. The bytes 50 4B 05 06 give 0x4B50 | 0x0605 << 16 =
// 0x06054B50, the end record's signature.
uint32_t u32(const QByteArray& b, qsizetype at) {
    return u16(b, at) | (u16(b, at + 2) << 16);
}

// Missing parent folders are made and an existing file is overwritten, so a test can call this
// again to reset a file. A failed ASSERT here returns from this helper only, and the calling test
// runs on. Without an mtime the file keeps the time of the write.
void write_file(const QString& path, const QByteArray& bytes, const QDateTime& mtime = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // The bytes must reach the file before its time is set. A later flush of buffered data would
    // move the modification time to now.
    f.flush();
    if (mtime.isValid()) {
        ASSERT_TRUE(f.setFileTime(mtime, QFileDevice::FileModificationTime));
    }
}

// Values from one central directory record, widened to uint32_t so that 16-bit and 32-bit fields
// compare alike. The time and date stay in packed DOS form, and offset is where the entry's local
// header starts.
struct CentralEntry {
    QString name;
    uint32_t flags, method, time, date, crc, csize, usize, extra_len, offset;
};

// Walks the archive from its end record, as a reader would, checking each local header against its
// central directory record.
std::vector<CentralEntry> parse_archive(const QByteArray& zip) {
    std::vector<CentralEntry> entries;
    // Without an archive comment the end record is exactly 22 bytes, so it is found by counting
    // back from the end instead of by searching for its signature.
    const qsizetype eocd = zip.size() - 22;
    // The checks are EXPECT and not ASSERT because a fatal assertion needs a function returning
    // void. After a mismatch the walk therefore goes on with the values it read.
    EXPECT_GE(eocd, 0);
    EXPECT_EQ(u32(zip, eocd), 0x06054b50u);
    EXPECT_EQ(u16(zip, eocd + 20), 0u) << "no archive comment";
    // The count is a 16-bit field. An archive with 65535 entries needs the ZIP64 records, which
    // this walk does not read.
    const uint32_t count = u16(zip, eocd + 10), cd_size = u32(zip, eocd + 12),
                   cd_offset = u32(zip, eocd + 16);
    EXPECT_EQ(u16(zip, eocd + 8), count);
    // The directory must end exactly where the end record begins, so neither stray bytes nor ZIP64
    // records may lie between them.
    EXPECT_EQ(qsizetype(cd_offset + cd_size), eocd);
    qsizetype p = cd_offset;
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(u32(zip, p), 0x02014b50u);
        CentralEntry e;
        e.flags = u16(zip, p + 8), e.method = u16(zip, p + 10), e.time = u16(zip, p + 12);
        e.date = u16(zip, p + 14), e.crc = u32(zip, p + 16), e.csize = u32(zip, p + 20);
        e.usize = u32(zip, p + 24);
        const uint32_t name_len = u16(zip, p + 28);
        e.extra_len = u16(zip, p + 30);
        EXPECT_EQ(u16(zip, p + 32), 0u) << "no entry comment";
        e.offset = u32(zip, p + 42);
        e.name = QString::fromUtf8(zip.mid(p + 46, name_len));
        // A directory record has 46 fixed bytes, then the name, then the extra field. For
        // res/a.dds without an extra field the next record starts 46 + 9 = 55 bytes on.
        p += 46 + name_len + e.extra_len;

        // The same facts stand again in the local header, which has its own layout of 30 fixed
        // bytes. A reader may rely on either copy, so they must agree field by field.
        const qsizetype l = e.offset;
        EXPECT_EQ(u32(zip, l), 0x04034b50u);
        EXPECT_EQ(u16(zip, l + 4), 20u);
        EXPECT_EQ(u16(zip, l + 6), e.flags);
        // Zero means stored. The method in the directory is not checked here but left to the
        // tests.
        EXPECT_EQ(u16(zip, l + 8), 0u);
        EXPECT_EQ(u16(zip, l + 10), e.time);
        EXPECT_EQ(u16(zip, l + 12), e.date);
        EXPECT_EQ(u32(zip, l + 14), e.crc);
        EXPECT_EQ(u32(zip, l + 18), e.csize);
        EXPECT_EQ(u32(zip, l + 22), e.usize);
        EXPECT_EQ(u16(zip, l + 26), name_len);
        EXPECT_EQ(u16(zip, l + 28), 0u) << "no extra field";
        EXPECT_EQ(zip.mid(l + 30, name_len), e.name.toUtf8());
        // Because the entry is stored, these bytes are the file itself and the CRC can be computed
        // on them without inflating.
        const QByteArray data = zip.mid(l + 30 + name_len, e.csize);
        EXPECT_EQ(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), data.size())), e.crc);
        entries.push_back(e);
    }
    // The sum of the record lengths must lead exactly to the end record, which ties the entry
    // count to the directory size.
    EXPECT_EQ(p, eocd);
    return entries;
}

// Keeps the order of the directory, since the tests compare whole lists and so check the order as
// well.
QStringList names_of(const std::vector<CentralEntry>& entries) {
    QStringList names;
    for (const auto& e : entries) names << e.name;
    return names;
}

// Lists the entries with an independent reader, or returns nullopt when Python is missing.
std::optional<QStringList> python_names(const QString& zip_path) {
#ifdef Q_OS_WIN
    return std::nullopt;  // the Linux interpreter cannot be run from a Windows program
#endif
    // A missing interpreter gives nullopt, so the callers skip the cross-check instead of failing.
    if (!QFileInfo::exists("/usr/bin/python3")) return std::nullopt;
    QProcess p;
    // testzip reads each member and checks its CRC. It is left out above 1000 entries, which
    // spares the test with 65535 of them. The names go out as UTF-8 bytes through the raw buffer,
    // so the locale's encoding cannot change them.
    p.start("/usr/bin/python3", {"-c",
                                 "import sys, zipfile\n"
                                 "z = zipfile.ZipFile(sys.argv[1])\n"
                                 "assert len(z.infolist()) > 1000 or z.testzip() is None\n"
                                 "assert all(i.compress_type == zipfile.ZIP_STORED for i in z.infolist())\n"
                                 "sys.stdout.buffer.write('\\n'.join(z.namelist()).encode())\n",
                                 zip_path});
    p.waitForFinished(-1);
    // A failed assert in the script, or an archive that zipfile refuses, ends Python with a
    // nonzero exit code and shows up here with its traceback.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Splitting an empty string would give a list with one empty name, while an archive without
    // entries must give an empty list.
    return out.isEmpty() ? QStringList() : out.split('\n');
}

// Each test gets a fresh temporary folder. The build folder and the package lie side by side in
// it, so listing the plain files of tmp shows the package and any temporary or lock file left
// beside it. build() is only a path: a test has to create the folder itself.
class WotmodPackerTest : public ::testing::Test {
  protected:
    QTemporaryDir tmp;
    QString build() const { return tmp.filePath("build"); }
    QString out() const { return tmp.filePath("Damage-Sticker-x.wotmod"); }
};

TEST_F(WotmodPackerTest, StoredEntriesWithCrcSizesAndDosTime) {
    const QDateTime mtime(QDate(2024, 5, 6), QTime(7, 8, 11));
    write_file(build() + "/res/maps/fx/damage_stickers/a.dds", "alpha data", mtime);
    // 70000 does not fit in 16 bits. A size cut to 16 bits would read back as 4464.
    write_file(build() + "/res/maps/fx/damage_stickers/b.dds", QByteArray(70000, 'b'), mtime);
    // Only the content of res belongs in the package. This file beside res and the empty folder
    // below must both be missing from the list of entries.
    write_file(build() + "/Damage-Sticker-x.zip", "outside res");
    QDir().mkpath(build() + "/res/empty/folder");

    const PackResult r = pack_res_folder_to_wotmod(build(), out());
    ASSERT_TRUE(r.success) << r.error.toStdString();
    const QByteArray zip = read_file(out());
    const auto entries = parse_archive(zip);
    EXPECT_EQ(names_of(entries),
              QStringList({"res/maps/fx/damage_stickers/a.dds", "res/maps/fx/damage_stickers/b.dds"}));
    for (const auto& e : entries) {
        EXPECT_EQ(e.method, 0u);
        EXPECT_EQ(e.flags, 0u);
        EXPECT_EQ(e.extra_len, 0u);
        EXPECT_EQ(e.csize, e.usize);
        // DOS time packs hours, minutes and half seconds into 5, 6 and 5 bits. For 07:08:11 the
        // last part is 11 / 2 = 5, which reads back as 10 seconds.
        EXPECT_EQ(e.time, (7u << 11) | (8u << 5) | 5u);  // two-second resolution
        // The year is counted from 1980, so 2024 is stored as 44, followed by 4 bits for the month
        // and 5 for the day.
        EXPECT_EQ(e.date, (44u << 9) | (5u << 5) | 6u);
    }
    EXPECT_EQ(entries[0].usize, 10u);
    EXPECT_EQ(entries[1].usize, 70000u);
    EXPECT_FALSE(QFileInfo::exists(out() + ".wottmp"));
}

TEST_F(WotmodPackerTest, TopDownOrderFilesBeforeFoldersSortedByCodePoint) {
    // The names mix upper and lower case, accents and a character beyond U+FFFF, and each file
    // holds its own name as content. They are written in an order that differs from the expected
    // one, so the packer has to sort.
    for (const char* name : {"res/b.txt", "res/A.txt", "res/\xc3\xa9t\xc3\xa9.txt", "res/a/x", "res/B/y",
                             "res/z/sub/deep", "res/z/c", "res/\xf0\x9f\x98\x80", "res/\xef\xbd\x81"})
        write_file(build() + "/" + QString::fromUtf8(name), name);
    ASSERT_TRUE(pack_res_folder_to_wotmod(build(), out()).success);
    // Within a folder the files come first, then each subfolder with all its content. Upper case
    // sorts before lower case, so B precedes a. In UTF-16 the emoji starts with the unit 0xD83D,
    // which is below 0xFF41, so comparing code units would swap the two names marked here.
    const QStringList expected = {"res/A.txt",
                                  "res/b.txt",
                                  QString::fromUtf8("res/été.txt"),
                                  QString::fromUtf8("res/\xef\xbd\x81"),  // U+FF41 sorts before U+1F600
                                  QString::fromUtf8("res/\xf0\x9f\x98\x80"),
                                  "res/B/y",
                                  "res/a/x",
                                  "res/z/c",
                                  "res/z/sub/deep"};
    const auto entries = parse_archive(read_file(out()));
    EXPECT_EQ(names_of(entries), expected);
    for (const auto& e : entries) {
        // UTF-8 and Latin-1 give the same bytes only for pure ASCII. An é is two bytes in one and
        // one in the other, and a character that Latin-1 lacks is replaced there.
        const bool ascii =
            e.name.toUtf8() == e.name.toLatin1() && e.name.toLatin1().size() == e.name.toUtf8().size();
        // Bit 11 tells a reader that the name is UTF-8. It must be set for names that need it and
        // stay clear for plain ASCII ones.
        EXPECT_EQ(e.flags, ascii ? 0u : 1u << 11) << e.name.toStdString();
    }
#ifdef Q_OS_WIN
    // The skip returns from the test, but the checks above have already run and their failures
    // still count.
    GTEST_SKIP() << "the cross-checks with Python's zipfile and unzip need Linux programs";
#endif
    if (auto names = python_names(out())) {
        EXPECT_EQ(*names, expected);
    }
    if (QFileInfo::exists("/usr/bin/unzip")) {
        QProcess unzip;
        // The option t tests the members without extracting them and q keeps the output short. Any
        // damage gives a nonzero exit code.
        unzip.start("/usr/bin/unzip", {"-tq", out()});
        unzip.waitForFinished(-1);
        EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
    }
}

TEST_F(WotmodPackerTest, BuildFolderWithoutResGivesEmptyArchive) {
    QDir().mkpath(build());
    ASSERT_TRUE(pack_res_folder_to_wotmod(build(), out()).success);
    // An archive without entries is the end record alone: the 4-byte signature and 18 zero bytes
    // for the counts, size, offset and comment length, 22 bytes together.
    QByteArray expected("PK\x05\x06", 4);
    expected.append(18, '\0');
    EXPECT_EQ(read_file(out()), expected);
    if (auto names = python_names(out())) {
        EXPECT_TRUE(names->isEmpty());
    }
}

// A build folder that is not there (a mistyped path) is an error, never an empty package over a good one.
TEST_F(WotmodPackerTest, MissingBuildFolderIsAnErrorAndKeepsThePackage) {
    write_file(tmp.filePath("not-a-folder"), "a file");
    // Two ways for the build folder to be missing: nothing at the path, and a plain file where a
    // folder is needed.
    for (const QString& missing : {tmp.filePath("no-such-build"), tmp.filePath("not-a-folder")}) {
        SCOPED_TRACE(missing.toStdString());
        // Written again for each case, so that one case cannot pass or fail because of what the
        // other left behind.
        write_file(out(), "good package");
        const PackResult r = pack_res_folder_to_wotmod(missing, out());
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.error, "The build folder '" + QDir::toNativeSeparators(missing) + "' does not exist.");
        EXPECT_EQ(read_file(out()), "good package");
        EXPECT_FALSE(QFileInfo::exists(out() + ".wottmp"));
        EXPECT_FALSE(QFileInfo::exists(out() + ".wottmp.lock"));
    }
}

#ifdef Q_OS_UNIX
// Open descriptors of this process on files whose name contains `part`.
int open_files_named(const QString& part) {
    // Each entry in /proc/self/fd is a link to the open file. Matching with contains still finds a
    // file that was removed while open, whose target Linux shows with " (deleted)" added. Without
    // /proc the count would be 0 whatever is open, so the caller has to check for it first.
    int count = 0;
    const QDir fds("/proc/self/fd");
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        if (QFile::symLinkTarget(fds.filePath(fd)).contains(part)) ++count;
    return count;
}

// A disk that fills up while the central directory is written (a file size limit stands for it): the
// temporary archive is closed before it is removed (Windows cannot remove an open file) and nothing stays;
// the error is the system's own.
TEST_F(WotmodPackerTest, WriteFailingAtTheEndClosesAndRemovesTheTemporary) {
    if (!QDir("/proc/self/fd").exists()) GTEST_SKIP() << "no /proc to see open files";
    write_file(build() + "/res/a.dds", QByteArray(4000, 'd'));
    // The 9 is the length of res/a.dds, so the entry ends at byte 4039. A change to the file's
    // name or size has to be made here too.
    const qint64 entries_end = 30 + 9 + 4000;  // local header, name, data: the central directory follows
    const struct {
        const char* name;
        // An empty path leaves the choice to the writer, which puts the temporary beside the
        // package under the .wottmp name. The second case names one in another folder, so the
        // cleanup is checked in both places.
        QString temp;
    } cases[] = {{"temporary beside the package", {}}, {"temporary in the build folder", build() + "/x.zip"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(out(), "good package");
        PackageOptions options;
        options.temp_path = c.temp;
        PackResult r;
        {
            // The limit is 4049 bytes. The whole entry fits, but the directory record needs 46 + 9
            // = 55 bytes and only 10 are left, so the failure comes after the data was written.
            // The block keeps the limit to this one call.
            tarrowind::testing::FileSizeLimit limit(entries_end + 10);
            r = write_res_package(build(), out(), options);
        }
        EXPECT_FALSE(r.success);
        // EFBIG is the system's error for a file beyond the size limit. Its text comes in the
        // local encoding and has to be converted before the comparison.
        EXPECT_TRUE(r.error.contains(QString::fromLocal8Bit(strerror(EFBIG)))) << r.error.toStdString();
        EXPECT_EQ(open_files_named(c.temp.isEmpty() ? ".wottmp" : c.temp), 0);
        EXPECT_EQ(read_file(out()), "good package");
        // Lists plain files only, so the build folder does not appear. A leftover temporary or
        // lock file would.
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"Damage-Sticker-x.wotmod"});
        EXPECT_EQ(QDir(build()).entryList(QDir::Files), QStringList());
    }
}
#endif

TEST_F(WotmodPackerTest, ReplacesAnExistingPackage) {
    write_file(out(), "old package");
    write_file(build() + "/res/a.dds", "new");
    ASSERT_TRUE(pack_res_folder_to_wotmod(build(), out()).success);
    EXPECT_EQ(names_of(parse_archive(read_file(out()))), QStringList{"res/a.dds"});
    // After a success the temporary has become the package and the lock file is gone.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"Damage-Sticker-x.wotmod"});
}

TEST_F(WotmodPackerTest, FailedMoveKeepsTheOldPackageAndRemovesTheTemporary) {
    // A folder in the package's place cannot be replaced by a file: the move fails.
    write_file(out() + "/keep.txt", "old");
    write_file(build() + "/res/a.dds", "new");
    const PackResult r = pack_res_folder_to_wotmod(build(), out());
    EXPECT_FALSE(r.success);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(read_file(out() + "/keep.txt"), "old");
    // The archive was complete when the move failed, and it still has to be removed.
    EXPECT_FALSE(QFileInfo::exists(out() + ".wottmp"));
}

TEST_F(WotmodPackerTest, PackageHeldOpenElsewhereIsReplacedOrKeptWhole) {
    // The game or an archive viewer holding the old package open. The rename swaps the new one in under
    // the reader where the system allows it (Linux); Windows refuses to replace a file that is open without
    // delete sharing, and then the old package stays whole and nothing else is left behind.
    write_file(out(), "old package");
    write_file(build() + "/res/a.dds", "new");
    QFile holder(out());
    // The file is opened before packing, so the handle refers to the old content during the whole
    // replacement.
    ASSERT_TRUE(holder.open(QIODevice::ReadOnly));
    const PackResult r = pack_res_folder_to_wotmod(build(), out());
#ifdef Q_OS_WIN
    EXPECT_FALSE(r.success);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(holder.readAll(), "old package");
    holder.close();
    EXPECT_EQ(read_file(out()), "old package");
#else
    ASSERT_TRUE(r.success) << r.error.toStdString();
    EXPECT_EQ(holder.readAll(), "old package");  // the reader keeps what it opened
    holder.close();
    EXPECT_EQ(names_of(parse_archive(read_file(out()))), QStringList{"res/a.dds"});
#endif
    // Holds on both systems: whether the package was replaced or kept, no temporary or lock file
    // remains.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"Damage-Sticker-x.wotmod"});
}

TEST_F(WotmodPackerTest, UnwritableTemporaryLeavesThePackageUntouched) {
    write_file(out(), "old package");
    write_file(build() + "/res/a.dds", "new");
    PackageOptions options;
    // The folder does not exist, so the temporary archive cannot even be opened. The failure comes
    // before anything could touch the package.
    options.temp_path = tmp.filePath("missing-folder/x.zip");
    const PackResult r = write_res_package(build(), out(), options);
    EXPECT_FALSE(r.success);
    // The message has to name the path that failed, since here it is not the package's own path.
    EXPECT_TRUE(r.error.contains("missing-folder")) << r.error.toStdString();
    EXPECT_EQ(read_file(out()), "old package");
}

TEST_F(WotmodPackerTest, NoReplaceOptionKeepsOldPackageAndTheTemporaryArchive) {
    // The icon package's rules: temporary .zip, never replace, the temporary stays after a failure.
    const QString app = tmp.filePath("app");
    write_file(app + "/res/gui/maps/icons/vehicle/x120x96/usa-T1.png", "icon");
    write_file(app + "/ICONS-a.wotmod", "old package");
    // The values are given by position: the temporary's path, no replacing, keep the temporary.
    // Reordering the fields of PackageOptions would change what this test asks for without an
    // error from the compiler.
    PackageOptions options{app + "/ICONS-a.zip", false, true};
    const PackResult r = write_res_package(app, app + "/ICONS-a.wotmod", options);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(read_file(app + "/ICONS-a.wotmod"), "old package");
    // The temporary that stays is a complete archive and not a torn one. It holds only the icon:
    // the old package lies in the same folder, but outside res.
    EXPECT_EQ(names_of(parse_archive(read_file(app + "/ICONS-a.zip"))),
              QStringList{"res/gui/maps/icons/vehicle/x120x96/usa-T1.png"});

    // With the package gone the same options must succeed, although the .zip of the first attempt
    // is still there. After the move that .zip no longer exists, so keeping it applies to failures
    // only.
    QFile::remove(app + "/ICONS-a.wotmod");
    ASSERT_TRUE(write_res_package(app, app + "/ICONS-a.wotmod", options).success);
    EXPECT_FALSE(QFileInfo::exists(app + "/ICONS-a.zip"));
    EXPECT_EQ(names_of(parse_archive(read_file(app + "/ICONS-a.wotmod"))),
              QStringList{"res/gui/maps/icons/vehicle/x120x96/usa-T1.png"});
}

// Two writers of one package: while the first holds it (here in this process), a second one, in this
// process or another, is refused and leaves the first one's temporary archive alone. Once the first is
// gone, a temporary archive it left behind, or a lock of a process that has ended, blocks nobody.
TEST_F(WotmodPackerTest, SecondWriterOfOnePackageIsRefused) {
    write_file(build() + "/res/a.dds", "new");
    const QString temp = out() + ".wottmp";
    {
        // The claim lasts as long as this object, so the closing brace of the block is the moment
        // when the first writer is gone.
        const PackageWriteClaim first(out());
        ASSERT_TRUE(first.claimed()) << first.error().toStdString();
        // Stands for a half-written archive. Its exact content is compared at the end of the
        // block, which shows that neither refused writer opened it for writing.
        write_file(temp, "the first writer's archive so far");

        const PackResult second = pack_res_folder_to_wotmod(build(), out());
        EXPECT_FALSE(second.success);
        EXPECT_EQ(second.error, "Another package is being written to " + QDir::toNativeSeparators(out()) +
                                    ". Try again when it has finished.");

        // The same refusal has to work across processes, so the command line program tries to
        // write the same package while this process holds it.
        QProcess cli;
        cli.start(QDir(TARROWIND_APP_DIR).filePath("tarrowind-cli"), {"pack", build(), out()});
        ASSERT_TRUE(cli.waitForFinished(-1));
        EXPECT_EQ(cli.exitCode(), 1);
        EXPECT_TRUE(cli.readAllStandardError().contains("Another package is being written to"));

        EXPECT_EQ(read_file(temp), "the first writer's archive so far");
        EXPECT_FALSE(QFileInfo::exists(out()));
    }
    // The claim is released, but the text written to the temporary above is still on disk. The
    // writer must overwrite it and not take it for a sign of another writer.
    const PackResult after = pack_res_folder_to_wotmod(build(), out());
    ASSERT_TRUE(after.success) << after.error.toStdString();
    EXPECT_EQ(names_of(parse_archive(read_file(out()))), QStringList{"res/a.dds"});
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"Damage-Sticker-x.wotmod"});

#ifdef Q_OS_WIN
    GTEST_SKIP() << "the lock of a writer that died takes its process id from `true`, a Unix program";
#endif
    // The lock of a writer that died: its process id names a process that has ended.
    QProcess ended;
    ended.start("true", QStringList());
    ASSERT_TRUE(ended.waitForStarted(-1));
    // The id has to be read while the process has not been waited for, because QProcess reports 0
    // once it has finished.
    const qint64 dead_pid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(-1));
    // Builds the lock by hand, with the process id on the first line and the other lines empty.
    // Together with the old temporary below it is the state after a writer died in the middle of
    // its work.
    write_file(out() + ".wottmp.lock", QByteArray::number(dead_pid) + "\n\n\n");
    write_file(temp, "left by the writer that died");
    const PackResult over_stale = pack_res_folder_to_wotmod(build(), out());
    ASSERT_TRUE(over_stale.success) << over_stale.error.toStdString();
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"Damage-Sticker-x.wotmod"});
}

// parse_archive cannot be used here, because it expects the directory to end right at the end
// record, and the ZIP64 records lie between the two. The test reads the last bytes itself and
// leaves the full listing to Python.
TEST(ZipWriterTest, EntryCountOf65535UsesZip64EndRecords) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("many.zip");
    ZipWriter zip;
    ASSERT_TRUE(zip.open(path).isEmpty());
    const int count = 65535;  // 0xFFFF itself marks a ZIP64 count
    for (int i = 0; i < count; ++i) {
        QByteArray data = QByteArray::number(i);
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        ASSERT_TRUE(zip.add_entry(QString("res/%1").arg(i), buffer, data.size(), QDateTime::currentDateTime())
                        .isEmpty());
    }
    ASSERT_TRUE(zip.finish().isEmpty());
    const QByteArray bytes = read_file(path);
    EXPECT_EQ(u16(bytes, bytes.size() - 22 + 10), 0xFFFFu);
    // The ZIP64 locator is 20 bytes long and stands directly before the 22-byte end record, so its
    // signature is 42 bytes from the end.
    EXPECT_EQ(u32(bytes, bytes.size() - 22 - 20), 0x07064b50u);
    if (auto names = python_names(path)) {
        // Fatal on purpose: back() on an empty list would be undefined. The last name shows that
        // the order held through all the entries.
        ASSERT_EQ(names->size(), count);
        EXPECT_EQ(names->back(), QString("res/%1").arg(count - 1));
    }
}

// The year field has 7 bits, so it covers 1980 to 1980 + 127 = 2107. Dates outside become the
// first or last moment of that range, with the time of day clamped as well: noon in 1970 becomes
// midnight on 1 January 1980. Inside the range seconds are halved downwards, so 1 gives 0 and 59
// gives 29.
TEST(ZipWriterTest, DosTimeClampsToTheRepresentableYears) {
    struct Case {
        QDateTime in;
        uint16_t date, time;
    } cases[] = {
        {QDateTime(QDate(1970, 1, 1), QTime(12, 0)), (0 << 9) | (1 << 5) | 1, 0},
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 1)), (0 << 9) | (1 << 5) | 1, 0},
        {QDateTime(QDate(2107, 12, 31), QTime(23, 59, 59)), (127 << 9) | (12 << 5) | 31,
         (23 << 11) | (59 << 5) | 29},
        {QDateTime(QDate(2200, 6, 1), QTime(1, 0)), (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
    };
    for (const Case& c : cases) {
        uint16_t date = 0, time = 0;
        to_dos_date_time(c.in, &date, &time);
        EXPECT_EQ(date, c.date) << c.in.toString().toStdString();
        EXPECT_EQ(time, c.time) << c.in.toString().toStdString();
    }
}

}  // namespace
