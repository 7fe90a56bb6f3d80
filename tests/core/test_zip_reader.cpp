// The ZIP member reader against members whose headers lie: each must fail with an error, never hand out
// bytes that do not match their CRC-32, and never take memory for more than the limit.

#include <gtest/gtest.h>

#include "core/packaging/zip_reader.h"
#include "support/zip_fixture.h"

using namespace tarrowind;
using namespace tarrowind::testing;

namespace {

// Builds a repeatable byte pattern, so a test can compare what was read with what was packed. The
// values start 7, 38, 69 and repeat after 251 bytes, because 31 and 251 share no factor.
QByteArray content(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = char((i * 31 + 7) % 251);
    return bytes;
}

// One lying member with the read limit to apply and the error text to expect. `what` only labels a
// failure in the test output.
struct HostileCase {
    const char* what;
    RawZipMember member;
    qint64 limit;
    const char* error_part;  // a piece of the error text
};

// Each case starts from an honest member and then changes as few header fields as it can, so the
// read can fail for one reason only.
std::vector<HostileCase> hostile_cases() {
    const QByteArray data = content(5000);
    const QByteArray zeros(1 << 20, '\0');
    std::vector<HostileCase> cases;

    RawZipMember bad_crc_stored = honest_member("a.png", data);
    // Flipping one bit leaves the stored bytes intact, so only the checksum comparison can notice.
    // The deflated case flips the top bit instead of the lowest.
    bad_crc_stored.crc ^= 1;
    cases.push_back({"stored member with a wrong CRC", bad_crc_stored, ZIP_MEMBER_SIZE_LIMIT, "CRC"});

    RawZipMember bad_crc_deflated = honest_member("a.png", data, true);
    bad_crc_deflated.crc ^= 0x80000000u;
    cases.push_back({"deflated member with a wrong CRC", bad_crc_deflated, ZIP_MEMBER_SIZE_LIMIT, "CRC"});

    RawZipMember tebibyte = honest_member("a.png", data, true);
    // 1 TiB, 2 to the power of 40, does not fit the ordinary 32-bit size field, so the ZIP64 form
    // is needed to declare it.
    tebibyte.zip64 = true;
    tebibyte.uncompressed = uint64_t(1) << 40;
    cases.push_back({"ZIP64 header declaring 1 TiB", tebibyte, ZIP_MEMBER_SIZE_LIMIT, "declares"});

    // 1 MiB of zeros deflates to about a kilobyte: a bomb against a 64 KiB limit.
    cases.push_back(
        {"honest deflate bomb past the limit", honest_member("a.png", zeros, true), 64 << 10, "declares"});

    RawZipMember lying_bomb = honest_member("a.png", zeros, true);
    lying_bomb.uncompressed = 1000;
    // The CRC matches the first 1000 zeros. A reader that stopped at the declared size would find
    // the checksum right, so it has to notice that more output follows.
    lying_bomb.crc = crc_of(zeros.left(1000));
    cases.push_back({"deflate data longer than declared", lying_bomb, ZIP_MEMBER_SIZE_LIMIT, ""});

    RawZipMember short_data = honest_member("a.png", data, true);
    // The data inflates to 5000 bytes while the header promises 6000; the CRC still fits the real
    // 5000.
    short_data.uncompressed = 6000;
    cases.push_back({"deflate data shorter than declared", short_data, ZIP_MEMBER_SIZE_LIMIT, ""});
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
    // Both members are read before either is checked, so the first result must survive the second
    // read.
    const ZipMemberData first = zip.read(0), second = zip.read(1);
    EXPECT_TRUE(first.ok()) << qPrintable(first.error);
    EXPECT_TRUE(second.ok()) << qPrintable(second.error);
    EXPECT_EQ(first.bytes, a);
    EXPECT_EQ(second.bytes, b);
    // Exactly at the limit is still allowed.
    EXPECT_TRUE(zip.read(0, a.size()).ok());
}

// Opening has to succeed even with a lying header, as the refusal is expected from read(). The
// good member comes second, which shows that a failed read leaves the reader usable for the next
// index.
TEST(ZipReader, RefusesHostileMembers) {
    for (const HostileCase& c : hostile_cases()) {
        SCOPED_TRACE(c.what);
        const QByteArray good = content(100);
        ZipArchiveReader zip;
        ASSERT_EQ(zip.open_bytes(build_zip({c.member, honest_member("next.png", good)})),
                  ZipArchiveReader::OpenStatus::Ok)
            << qPrintable(zip.error());
        const ZipMemberData read = zip.read(0, c.limit);
        EXPECT_FALSE(read.ok());
        EXPECT_TRUE(read.bytes.isEmpty());
        EXPECT_TRUE(read.error.contains(c.error_part)) << qPrintable(read.error);
        // The member after it is still readable.
        const ZipMemberData next = zip.read(1);
        EXPECT_TRUE(next.ok()) << qPrintable(next.error);
        EXPECT_EQ(next.bytes, good);
    }
}

// One reader goes through all three opens, so the last one also checks that it recovers after
// failures. An archive without members opens as Ok, so Ok alone does not mean that entry 0 exists.
TEST(ZipReader, OpenOutcomes) {
    ZipArchiveReader zip;
    EXPECT_EQ(zip.open_bytes("this is not a zip archive"), ZipArchiveReader::OpenStatus::NotAnArchive);
    EXPECT_FALSE(zip.error().isEmpty());
    EXPECT_EQ(zip.entry_count(), 0);
    EXPECT_FALSE(zip.read(0).ok());
    EXPECT_NE(zip.open("/nonexistent/folder/gui-part1.pkg"), ZipArchiveReader::OpenStatus::Ok);
    EXPECT_EQ(zip.open_bytes(build_zip({})), ZipArchiveReader::OpenStatus::Ok);
    EXPECT_EQ(zip.entry_count(), 0);
}
