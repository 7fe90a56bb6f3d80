// Inspecting packages: a package as the writer makes it passes, each thing the game refuses is found,
// and files that are no package give a clear error.
#include <gtest/gtest.h>
#include <zip.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/install/package_inspection.h"
#include "core/packaging/wotmod_packer.h"
#include "core/packaging/zip_writer.h"
#include "support/test_files.h"
#include "support/zip_fixture.h"
#include "support/zip_listing.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace tarrowind;
using tarrowind::testing::read_file;
using tarrowind::testing::write_file;
using Kind = PackageFinding::Kind;

namespace {

// An uncompressed 32-bit DDS of 4 x 4 pixels.
QByteArray tiny_dds() {
    // The 4-byte magic plus the 124-byte header; fields not set below stay zero.
    QByteArray b(128, '\0');
    // Writes a 32-bit value with the lowest byte first, as DDS requires, whatever the byte order
    // of the machine: 0x41 becomes 41 00 00 00.
    auto put = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xff);
    };
    b.replace(0, 4, "DDS ");
    // The header's own size, which does not count the magic before it.
    put(4, 124);
    put(8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x8);  // caps, height, width, pixel format, pitch
    put(12, 4);
    put(16, 4);
    // Bytes in a row: 4 pixels of 4 bytes.
    put(20, 16);
    put(76, 32);
    put(80, 0x41);  // RGB with alpha
    put(88, 32);
    // The masks for red, green, blue and alpha. With the lowest byte first, a pixel lies in memory
    // as blue, green, red, alpha.
    put(92, 0x00ff0000);
    put(96, 0x0000ff00);
    put(100, 0x000000ff);
    put(104, 0xff000000);
    put(108, 0x1000);
    // 64 bytes of pixels after the header, so the file has 192 bytes in all.
    return b + QByteArray(4 * 4 * 4, char(0x80));
}

// One entry of a test archive. As deflate has a default, a case can give just name and bytes and
// gets a stored entry.
struct Member {
    QString name;
    QByteArray bytes;
    bool deflate = false;
};

// Stored entries through our writer, which writes names exactly as given (so also duplicates and
// folder names); deflated ones through libzip.
void write_zip(const QString& path, const std::vector<Member>& members) {
    // One deflated member sends the whole archive through libzip, including the members that are
    // to be stored.
    const bool any_deflated =
        std::any_of(members.begin(), members.end(), [](const Member& m) { return m.deflate; });
    if (!any_deflated) {
        ZipWriter zip;
        // A failed ASSERT returns from this helper only; the calling test goes on with whatever
        // file is there.
        ASSERT_EQ(zip.open(path), "");
        for (const Member& m : members) {
            QBuffer buffer;
            // The data must be set before the buffer is opened, as QBuffer ignores setData while
            // open.
            buffer.setData(m.bytes);
            buffer.open(QIODevice::ReadOnly);
            ASSERT_EQ(zip.add_entry(m.name, buffer, m.bytes.size(), QDateTime::currentDateTime()), "");
        }
        ASSERT_EQ(zip.finish(), "");
        return;
    }
    int code = 0;
    zip_t* zip = tarrowind::testing::open_zip_file(path, ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_TRUE(zip);
    for (const Member& m : members) {
        // The last argument, 0, leaves the bytes in the caller's ownership. libzip reads them only
        // in zip_close, so members must live until then, which it does as a parameter.
        zip_source_t* source = zip_source_buffer(zip, m.bytes.constData(), m.bytes.size(), 0);
        const zip_int64_t index = zip_file_add(zip, m.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        // Set for stored members too, because libzip would otherwise choose a compression method
        // itself.
        zip_set_file_compression(zip, index, m.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    // The archive is written here, so errors in writing appear only in this result.
    ASSERT_EQ(zip_close(zip), 0);
}

// Keeps order and repeats, so comparing the list with the expected one also catches additional
// findings.
std::vector<Kind> kinds(const PackageInspection& inspection) {
    std::vector<Kind> out;
    for (const PackageFinding& f : inspection.findings) out.push_back(f.kind);
    return out;
}

}  // namespace

TEST(PackageInspection, PackageWrittenByTarrowindPasses) {
    QTemporaryDir tmp;
    write_file(tmp.filePath("build/res/gui/maps/vehicles/decals/insignia/gun_usa_1.dds"), tiny_dds());
    write_file(tmp.filePath("build/res/text/readme.txt"), "hello");
    ASSERT_TRUE(pack_res_folder_to_wotmod(tmp.filePath("build"), tmp.filePath("M.wotmod")).success);

    int progress_calls = 0;
    const PackageInspection inspection =
        inspect_package(tmp.filePath("M.wotmod"), [&](int, int total, const QString&) {
            // Two files were packed, so the total is 2 and the callback must come once for each.
            EXPECT_EQ(total, 2);
            ++progress_calls;
        });
    EXPECT_TRUE(inspection.game_can_load()) << inspection_report("M", inspection).join('\n').toStdString();
    EXPECT_EQ(progress_calls, 2);
    ASSERT_EQ(inspection.entries.size(), 2u);
    // Points into inspection.entries, which must stay unchanged while the pointer is used. It
    // remains null if no DDS entry is listed, hence the ASSERT after the loop.
    const PackageEntry* dds = nullptr;
    for (const PackageEntry& e : inspection.entries) {
        EXPECT_TRUE(e.stored);
        if (e.name.endsWith(".dds")) dds = &e;
    }
    ASSERT_TRUE(dds);
    EXPECT_EQ(dds->size, uint64_t(tiny_dds().size()));
    ASSERT_TRUE(dds->thumbnail);
    EXPECT_EQ(dds->thumbnail->width(), 4);
    EXPECT_EQ(inspection_verdict(inspection), "No problems found: the game can load this package.");
}

TEST(PackageInspection, EachFindingIsReported) {
    const QByteArray dds = tiny_dds();
    struct Case {
        const char* label;
        std::vector<Member> members;
        std::vector<Kind> expected;
        QString entry;
    };
    // Each package breaks one rule and must give exactly one finding. meta.xml at the top level
    // brings none, unlike gui/a.dds. Of two names that differ only in case, the later one is
    // reported.
    const Case cases[] = {
        {"compressed entry", {{"res/a.dds", dds, true}}, {Kind::Compressed}, "res/a.dds"},
        {"folder entry", {{"res/gui/", {}}, {"res/gui/a.dds", dds}}, {Kind::Folder}, "res/gui/"},
        {"outside res", {{"gui/a.dds", dds}, {"meta.xml", "<root/>"}}, {Kind::OutsideRes}, "gui/a.dds"},
        {"undecodable DDS", {{"res/a.dds", "DDS garbage"}}, {Kind::UndecodableDds}, "res/a.dds"},
        {"duplicate name, any case",
         {{"res/a.dds", dds}, {"res/A.DDS", dds}},
         {Kind::Duplicate},
         "res/A.DDS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir tmp;
        write_zip(tmp.filePath("p.wotmod"), c.members);
        const PackageInspection inspection = inspect_package(tmp.filePath("p.wotmod"));
        EXPECT_EQ(inspection.error, "");
        EXPECT_EQ(inspection.entries.size(), c.members.size());
        EXPECT_EQ(kinds(inspection), c.expected);
        // Stops the test before findings[0] is read from an empty list.
        ASSERT_FALSE(inspection.findings.empty());
        EXPECT_EQ(inspection.findings[0].entry, c.entry);
        EXPECT_TRUE(inspection.findings[0].text.startsWith(c.entry))
            << inspection.findings[0].text.toStdString();
        EXPECT_FALSE(inspection.game_can_load());
    }
}

TEST(PackageInspection, DamagedEntryIsFoundByItsChecksum) {
    QTemporaryDir tmp;
    // Stored uncompressed, so the text stands in the file byte for byte and can be found below.
    write_zip(tmp.filePath("p.wotmod"), {{"res/a.txt", "hello world"}});
    QByteArray bytes = read_file(tmp.filePath("p.wotmod"));
    const qsizetype at = bytes.indexOf("hello world");
    ASSERT_GT(at, 0);
    // "hello" becomes "jello": the length stays the same and the recorded checksum no longer fits,
    // so only the checksum can reveal the change.
    bytes[at] = 'j';
    write_file(tmp.filePath("p.wotmod"), bytes);
    const PackageInspection inspection = inspect_package(tmp.filePath("p.wotmod"));
    ASSERT_EQ(kinds(inspection), std::vector<Kind>{Kind::Damaged});
    // Reported as damage, not as a size that does not match.
    EXPECT_TRUE(inspection.findings[0].text.contains("fails its checksum"))
        << qPrintable(inspection.findings[0].text);
    EXPECT_FALSE(inspection.findings[0].text.contains("size")) << qPrintable(inspection.findings[0].text);
}

TEST(PackageInspection, FilesThatAreNoPackageGiveAClearError) {
    QTemporaryDir tmp;
    write_zip(tmp.filePath("whole.wotmod"), {{"res/a.txt", QByteArray(4000, 'x')}});
    const QByteArray whole = read_file(tmp.filePath("whole.wotmod"));
    write_file(tmp.filePath("text.wotmod"), "this is not a zip archive at all");
    write_file(tmp.filePath("empty.wotmod"), "");
    // The first half still begins like a ZIP file, but the central directory at the end is gone,
    // so a correct start alone must not be enough.
    write_file(tmp.filePath("cut.wotmod"), whole.left(whole.size() / 2));
    const struct {
        const char* file;
        QString error;
    } cases[] = {
        {"text.wotmod", "text.wotmod is not a ZIP archive, so it is no package the game can load."},
        {"empty.wotmod", "empty.wotmod is not a ZIP archive, so it is no package the game can load."},
        {"cut.wotmod", "cut.wotmod is not a ZIP archive, so it is no package the game can load."},
        {"missing.wotmod", "missing.wotmod was not found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const PackageInspection inspection = inspect_package(tmp.filePath(c.file));
        EXPECT_EQ(inspection.error, c.error);
        EXPECT_TRUE(inspection.entries.empty());
        EXPECT_FALSE(inspection.game_can_load());
        // With an error the report is that one line, and the name passed in does not appear.
        EXPECT_EQ(inspection_report("x", inspection), QStringList{c.error});
    }
}

TEST(PackageInspection, HostilePackagesAreFindingsInBoundedWork) {
    using tarrowind::testing::build_zip;
    using tarrowind::testing::honest_member;
    using tarrowind::testing::RawZipMember;
    RawZipMember huge = honest_member("res/big.dds", "tiny");
    // Only the claimed size is changed after the entry was built, so the stored data stays at 4
    // bytes.
    huge.uncompressed = 300ull << 20;  // the header claims 300 MiB of the 4 bytes stored
    huge.zip64 = true;
    // One data block listed twice: the second central record points at the first's local header.
    QByteArray shared = build_zip({honest_member("res/a.txt", "hello"), honest_member("res/b.txt", "hello")});
    const qsizetype second = shared.lastIndexOf(QByteArray("PK\x01\x02", 4));
    // Bytes 42 to 45 of a central record hold the offset of the local header; zero is the start of
    // the file, where the first entry lies.
    for (int i = 0; i < 4; ++i) shared[second + 42 + i] = 0;
    // The name with a NUL is given its length of 14 (9 for res/a.txt, 1 for the NUL, 4 for the
    // rest), because without it the text would end at the NUL.
    const struct {
        const char* label;
        QByteArray archive;
        Kind kind;
    } cases[] = {
        {"climbs out of res/", build_zip({honest_member("res/../../x.txt", "x")}), Kind::OutsideRes},
        {"climbs out with backslashes", build_zip({honest_member("res\\..\\..\\x.txt", "x")}),
         Kind::OutsideRes},
        {"NUL in a name", build_zip({honest_member(QByteArray("res/a.txt\0../x", 14), "x")}),
         Kind::NulInName},
        {"size claim beyond the data", build_zip({huge}), Kind::SizeClaim},
        {"entries sharing one data block", shared, Kind::SharedData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir tmp;
        write_file(tmp.filePath("p.wotmod"), c.archive);
        const PackageInspection inspection = inspect_package(tmp.filePath("p.wotmod"));
        EXPECT_EQ(inspection.error, "");
        const std::vector<Kind> found = kinds(inspection);
        // Looks for the expected kind among the findings, since such an archive may give others as
        // well.
        EXPECT_NE(std::find(found.begin(), found.end(), c.kind), found.end());
        EXPECT_FALSE(inspection.game_can_load());
    }

    // Past the work budget the rest is listed, not checked, and the package is not vouched for.
    QTemporaryDir tmp;
    write_zip(tmp.filePath("p.wotmod"),
              {{"res/a.txt", QByteArray(100, 'a')}, {"res/b.txt", QByteArray(100, 'b')}});
    InspectLimits limits;
    // The first entry's 100 bytes fit into 150, but both together need 200, so one entry stays
    // unchecked. No finding is reported, yet game_can_load must be false.
    limits.bytes = 150;
    const PackageInspection budget = inspect_package(tmp.filePath("p.wotmod"), {}, limits);
    EXPECT_TRUE(budget.findings.empty());
    EXPECT_EQ(budget.not_checked, 1);
    EXPECT_FALSE(budget.game_can_load());
    // Cancelled from the very start, so neither of the two entries is checked.
    limits.cancelled = [] { return true; };
    EXPECT_EQ(inspect_package(tmp.filePath("p.wotmod"), {}, limits).not_checked, 2);
}

TEST(PackageInspection, SpecialFilesAreNoRegularFiles) {
    QTemporaryDir tmp;
    QDir().mkpath(tmp.filePath("folder.wotmod"));
    EXPECT_EQ(inspect_package(tmp.filePath("folder.wotmod")).error, "folder.wotmod is not a regular file.");
#ifndef _WIN32
    // Nobody writes to this pipe, so opening it for a plain read would wait forever; its kind has
    // to be recognised before that.
    ASSERT_EQ(mkfifo(QFile::encodeName(tmp.filePath("pipe.wotmod")).constData(), 0600), 0);
    EXPECT_EQ(inspect_package(tmp.filePath("pipe.wotmod")).error, "pipe.wotmod is not a regular file.");
    EXPECT_EQ(inspect_package("/dev/null").error, "null is not a regular file.");
#endif
}
