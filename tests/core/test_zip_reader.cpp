// The ZIP member reader against members whose headers lie: each must fail with an error, never hand out
// bytes that do not match their CRC-32, and never take memory for more than the limit.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/packaging/zip_reader.h"
#include "support/zip_fixture.h"

using namespace tarrowind;
using namespace tarrowind::testing;

namespace {

// The bytes run 7, 38, 69 and so on. As 31 and 251 share no factor, each run of 251 bytes holds
// 251 different values, so shifted or missing data shows up. The pattern repeats, which leaves
// deflate something to shorten.
QByteArray content(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = char((i * 31 + 7) % 251);
    return bytes;
}

// One member that must be refused, with the size limit passed to the read and the words by which
// the right refusal is recognised.
struct HostileCase {
    const char* what;
    RawZipMember member;
    qint64 limit;
    const char* error_part;  // a piece of the error text
};

// Most cases start from an honest member and change only what the lie needs, so the error can be
// traced to that one lie. The deflate bomb is honest throughout and fails on its limit alone.
std::vector<HostileCase> hostile_cases() {
    const QByteArray data = content(5000);
    const QByteArray zeros(1 << 20, '\0');
    std::vector<HostileCase> cases;

    RawZipMember bad_crc_stored = honest_member("a.png", data);
    // Flips the lowest bit here and the highest in the deflated case, so a comparison that covers
    // only part of the 32 bits would miss one of them.
    bad_crc_stored.crc ^= 1;
    cases.push_back(
        {"stored member with a wrong CRC", bad_crc_stored, ZIP_MEMBER_SIZE_LIMIT, "fails its checksum"});

    RawZipMember bad_crc_deflated = honest_member("a.png", data, true);
    bad_crc_deflated.crc ^= 0x80000000u;
    cases.push_back(
        {"deflated member with a wrong CRC", bad_crc_deflated, ZIP_MEMBER_SIZE_LIMIT, "fails its checksum"});

    RawZipMember tebibyte = honest_member("a.png", data, true);
    // 2^40 does not fit in the 32-bit size field, so the member needs the ZIP64 form to declare
    // it. The expected error is about the declared size, not about the 5000 bytes that are really
    // there.
    tebibyte.zip64 = true;
    tebibyte.uncompressed = uint64_t(1) << 40;
    cases.push_back({"ZIP64 header declaring 1 TiB", tebibyte, ZIP_MEMBER_SIZE_LIMIT, "declares"});

    // 1 MiB of zeros deflates to about a kilobyte: a bomb against a 64 KiB limit.
    cases.push_back(
        {"honest deflate bomb past the limit", honest_member("a.png", zeros, true), 64 << 10, "declares"});

    RawZipMember lying_bomb = honest_member("a.png", zeros, true);
    lying_bomb.uncompressed = 1000;
    // The CRC matches the first 1000 zeros. A reader that stopped at the declared size would find
    // the checksum correct, so it has to notice that the deflate data goes on.
    lying_bomb.crc = crc_of(zeros.left(1000));
    cases.push_back({"deflate data longer than declared", lying_bomb, ZIP_MEMBER_SIZE_LIMIT, "more bytes"});

    RawZipMember short_data = honest_member("a.png", data, true);
    // The data inflates to 5000 bytes, 1000 fewer than declared.
    short_data.uncompressed = 6000;
    cases.push_back({"deflate data shorter than declared", short_data, ZIP_MEMBER_SIZE_LIMIT, "fewer bytes"});
    return cases;
}

}  // namespace

TEST(ZipReader, ReadsHonestMembersStoredAndDeflated) {
    const QByteArray a = content(3000), b = content(70000);
    ZipArchiveReader zip;
    ASSERT_EQ(zip.open_bytes(build_zip({honest_member("dir/a.dds", a), honest_member("b.png", b, true)})),
              ZipArchiveReader::OpenStatus::Ok)
        << qPrintable(zip.error());
    ASSERT_EQ(zip.entry_count(), 2);
    EXPECT_EQ(zip.entry_name(0), QString("dir/a.dds"));
    EXPECT_EQ(zip.entry_name(1), QString("b.png"));
    // Both members are read before either is compared, so the second read must not disturb the
    // bytes handed out by the first.
    const ZipMemberData first = zip.read(0), second = zip.read(1);
    EXPECT_TRUE(first.ok()) << qPrintable(first.error);
    EXPECT_TRUE(second.ok()) << qPrintable(second.error);
    EXPECT_EQ(first.bytes, a);
    EXPECT_EQ(second.bytes, b);
    // Exactly at the limit is still allowed.
    EXPECT_TRUE(zip.read(0, a.size()).ok());
}

TEST(ZipReader, RefusesHostileMembers) {
    for (const HostileCase& c : hostile_cases()) {
        SCOPED_TRACE(c.what);
        const QByteArray good = content(100);
        ZipArchiveReader zip;
        // Opening succeeds although a member lies. The refusal belongs to the read of that member,
        // and the rest of the archive stays usable.
        ASSERT_EQ(zip.open_bytes(build_zip({c.member, honest_member("next.png", good)})),
                  ZipArchiveReader::OpenStatus::Ok)
            << qPrintable(zip.error());
        const ZipMemberData read = zip.read(0, c.limit);
        EXPECT_FALSE(read.ok());
        // A refused member gives no bytes at all, not the part that was read before the error.
        EXPECT_TRUE(read.bytes.isEmpty());
        EXPECT_TRUE(read.error.contains(c.error_part)) << qPrintable(read.error);
        // The member after it is still readable.
        const ZipMemberData next = zip.read(1);
        EXPECT_TRUE(next.ok()) << qPrintable(next.error);
        EXPECT_EQ(next.bytes, good);
    }
}

TEST(ZipReader, OpenOutcomes) {
    // One reader serves all the steps, so each open must replace the state of the one before.
    ZipArchiveReader zip;
    EXPECT_EQ(zip.open_bytes("this is not a zip archive"), ZipArchiveReader::OpenStatus::NotAnArchive);
    EXPECT_FALSE(zip.error().isEmpty());
    EXPECT_EQ(zip.entry_count(), 0);
    // With no entries index 0 is out of range, and that has to come back as an error in the
    // result.
    EXPECT_FALSE(zip.read(0).ok());
    // Only the failure is fixed here, not which status a missing file gives.
    EXPECT_NE(zip.open("/nonexistent/folder/gui-part1.pkg"), ZipArchiveReader::OpenStatus::Ok);
    // An archive without members is valid and differs from bytes that are no archive.
    EXPECT_EQ(zip.open_bytes(build_zip({})), ZipArchiveReader::OpenStatus::Ok);
    EXPECT_EQ(zip.entry_count(), 0);
}

TEST(ZipReader, ListsTheDirectoryAsItStands) {
    const QByteArray a = content(300);
    ZipArchiveReader zip;
    // Three kinds of entry: a folder, whose name ends in a slash, a deflated file, and a stored
    // file with a backslash in its name. The backslash must come back unchanged.
    ASSERT_EQ(zip.open_bytes(build_zip({honest_member("res/", {}), honest_member("res/a.dds", a, true),
                                        honest_member("res\\b.png", a)})),
              ZipArchiveReader::OpenStatus::Ok);
    const std::optional<ZipMemberInfo> folder = zip.entry_info(0), packed = zip.entry_info(1),
                                       stored = zip.entry_info(2);
    ASSERT_TRUE(folder && packed && stored);
    EXPECT_TRUE(folder->is_folder());
    EXPECT_FALSE(packed->is_folder());
    EXPECT_FALSE(packed->is_stored());
    // This is the size after inflating, not the length of the packed data.
    EXPECT_EQ(packed->size, 300u);
    EXPECT_EQ(packed->crc, crc_of(a));
    EXPECT_EQ(stored->name, "res\\b.png");
    EXPECT_TRUE(stored->is_stored());
    // The valid indexes are 0 to 2. The next one gives no info and sets the reader's error.
    EXPECT_FALSE(zip.entry_info(3));
    EXPECT_FALSE(zip.error().isEmpty());
}

TEST(ZipReader, OpensArchivesInFoldersOfAnyLetters) {
    const QByteArray icon = content(2000);
    const QByteArray archive = build_zip({honest_member("gui/a.png", icon, true)});
    QTemporaryDir tmp;
    // Plain ASCII with spaces, a Latin letter with an umlaut, Cyrillic and Japanese. No single
    // Windows code page for one language covers them all, so a path squeezed through such an
    // encoding would fail for some of them.
    for (const char* folder_utf8 : {"World of Tanks", "Spiele für mich", "Моды", "日本 パッケージ"}) {
        const QString folder = QString::fromUtf8(folder_utf8);
        SCOPED_TRACE(folder_utf8);
        const QString path = QDir(tmp.path()).filePath(folder + "/gui-part1.pkg");
        ASSERT_TRUE(QDir().mkpath(QDir(tmp.path()).filePath(folder)));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(archive) == archive.size());
        // Closing writes out what is still buffered. The reader opens the path on its own and must
        // find the whole archive there.
        file.close();
        ZipArchiveReader zip;
        ASSERT_EQ(zip.open(path), ZipArchiveReader::OpenStatus::Ok) << qPrintable(zip.error());
        EXPECT_EQ(zip.entry_name(0), QString("gui/a.png"));
        EXPECT_EQ(zip.read(0).bytes, icon);
    }
}

// The file name is what follows the last slash or backslash. An empty result means that the member
// has no usable name: a folder, a dot name, or a name with a control character or one that Windows
// forbids. A colon is among those because Windows would take a:stream.png as a stream of the file
// a.
TEST(ZipReader, MemberFileNames) {
    const struct {
        const char* stored;
        const char* file;
    } cases[] = {
        {"gui/maps/icons/a.png", "a.png"},
        {"gui\\maps\\b.dds", "b.dds"},
        {"plain.png", "plain.png"},
        {"für/Моды.png", "Моды.png"},
        {"gui/", ""},
        {"gui/..", ""},
        {"gui/.", ""},
        {"gui/a:stream.png", ""},
        {"gui/a?.png", ""},
        {"gui/a<b>.png", ""},
        {"gui/a|b.png", ""},
        {"gui/a\"b.png", ""},
        {"gui/a*.png", ""},
        {"gui/a\tb.png", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(member_file_name(QString::fromUtf8(c.stored)), QString::fromUtf8(c.file)) << c.stored;
}
