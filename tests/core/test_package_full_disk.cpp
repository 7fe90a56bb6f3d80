// A package write that runs out of disk space while writing the central directory leaves nothing behind:
// no temporary archive, no lock file, and the package that was there before untouched. Needs a folder on
// a small file system of its own (the Windows lane mounts one), named in TARROWIND_SMALL_DISK.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/packaging/wotmod_packer.h"
#include "support/test_files.h"

using namespace tarrowind;

namespace {

constexpr int ENTRIES = 300;
constexpr qint64 DATA = 16;
// Long names make the central directory as large as the entries themselves.
const QString NAME_TAIL = QString(180, QChar('n'));

qint64 entry_name_size(int i) {
    return QStringLiteral("res/%1_%2").arg(i, 4, 10, QChar('0')).arg(NAME_TAIL).toUtf8().size();
}

TEST(PackageFullDisk, NoSpaceForTheCentralDirectoryLeavesNothingBehind) {
    const QString disk = qEnvironmentVariable("TARROWIND_SMALL_DISK");
    if (disk.isEmpty()) GTEST_SKIP() << "TARROWIND_SMALL_DISK names no folder on a small file system";
    QDir folder(disk);
    ASSERT_TRUE(folder.mkpath(QStringLiteral("full disk test")));
    ASSERT_TRUE(folder.cd(QStringLiteral("full disk test")));
    const QString package = folder.filePath(QStringLiteral("Full.wotmod"));
    const QString filler = folder.filePath(QStringLiteral("filler.bin"));
    const QByteArray old_package("the package from before");
    tarrowind::testing::write_file(package, old_package);

    QTemporaryDir build;
    ASSERT_TRUE(build.isValid());
    qint64 local_part = 0, central_part = 22;
    for (int i = 0; i < ENTRIES; ++i) {
        const QString name = QStringLiteral("%1_%2").arg(i, 4, 10, QChar('0')).arg(NAME_TAIL);
        tarrowind::testing::write_file(build.filePath("res/" + name), QByteArray(DATA, char('a' + i % 26)));
        local_part += 30 + entry_name_size(i) + DATA;
        central_part += 46 + entry_name_size(i);
    }

    // Fill the disk, then free just enough that the entries fit and the disk runs full halfway through
    // the central directory (a few blocks go to the lock file and to rounding).
    {
        QFile fill(filler);
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(64 * 1024, '\0');
        qint64 written = 0;
        for (qint64 n; (n = fill.write(block)) > 0;) written += n;
        const qint64 leave = local_part + central_part / 2 + 8192;
        ASSERT_GT(written, leave) << "the small disk is too small";
        fill.close();
        ASSERT_TRUE(QFile::resize(filler, written - leave)) << "cannot shrink the filler";
    }

    const PackResult result = pack_res_folder_to_wotmod(build.path(), package);
    QFile::remove(filler);

    EXPECT_FALSE(result.success);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(tarrowind::testing::read_file(package), old_package);
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Full.wotmod")})
        << "the temporary archive or its lock was left on the full disk";
    QFile::remove(package);
}

}  // namespace
