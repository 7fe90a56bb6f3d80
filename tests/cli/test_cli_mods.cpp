// tarrowind-cli inspect and install: exit codes and the messages the window shows too.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "cli_run.h"
#include "core/image/image_io.h"
#include "core/packaging/wotmod_packer.h"
#include "support/converter_files.h"
#include "support/test_files.h"
#include "support/zip_listing.h"

using tarrowind::testing::cli;
using tarrowind::testing::CliRun;
using tarrowind::testing::read_file;
using tarrowind::testing::write_file;

namespace {

TEST(CliMods, UpdateConflictsAndCoverageOnTheDemoGame) {
    QTemporaryDir tmp;
    const QString game = tmp.filePath("game");
    ASSERT_TRUE(tarrowind::testing::copy_tree(QString(TARROWIND_APP_DIR) + "/demo/game", game));
    const CliRun dry = cli({"update-mods", "--game-dir", game, "--dry-run"});
    EXPECT_EQ(dry.code, 0) << dry.err.toStdString();
    EXPECT_TRUE(
        dry.out.startsWith("The game was updated to 1.27.1.0; 2 packages in mods/1.27.0.0 are not "
                           "installed for it.\n  would copy ICONS-Gold_Old.wotmod\n"))
        << dry.out.toStdString();
    // A dry run names the copies it would make, but must not create even the target folder.
    EXPECT_FALSE(QDir(game + "/mods/1.27.1.0").exists());
    // Before the copy this exits with 0; the same command exits with 1 below, once the packages
    // are in the new version's folder.
    EXPECT_EQ(cli({"conflicts", "--game-dir", game}).code, 0);

    const CliRun copied = cli({"update-mods", "--game-dir", game});
    EXPECT_EQ(copied.code, 0) << copied.err.toStdString();
    EXPECT_EQ(read_file(game + "/mods/1.27.1.0/ICONS-Steel_Few.wotmod"),
              read_file(game + "/mods/1.27.0.0/ICONS-Steel_Few.wotmod"));
    // A repeated run finds the packages already in place, so updating twice does no extra work.
    EXPECT_TRUE(cli({"update-mods", "--game-dir", game}).out.contains("nothing to copy"));
    EXPECT_EQ(cli({"update-mods", "--game-dir", game, "--from", "0.9"}).code, 1);

    const CliRun conflicts = cli({"conflicts", "--game-dir", game});
    EXPECT_EQ(conflicts.code, 1);
    // The text ends in a line break, so this counts the output lines that end with exactly this
    // pair of packages: there must be three.
    EXPECT_EQ(conflicts.out.count("ICONS-Gold_Old.wotmod, ICONS-Steel_Few.wotmod\n"), 3)
        << conflicts.out.toStdString();

    // With a game folder given, inspect also compares the package's icons with the game's
    // vehicles. Missing icons are only information: 5 of 33 are absent, yet the exit code stays 0.
    const CliRun coverage =
        cli({"inspect", game + "/mods/1.27.1.0/ICONS-Gold_Old.wotmod", "--game-dir", game});
    EXPECT_EQ(coverage.code, 0);
    EXPECT_TRUE(coverage.out.contains("x380x304: 5 of 33 vehicle icons missing ("))
        << coverage.out.toStdString();
}

}  // namespace

// Findings about a readable package are the command's result and go to standard output, while a
// file that is no archive is an error on standard error. Both exit with 1, so a script needs only
// the code.
TEST(CliMods, InspectExitsNonZeroOnFindingsAndOnFilesThatAreNoPackage) {
    QTemporaryDir tmp;
    // The packer gets the parent of res, which is why the entry is listed below as res/text/a.txt,
    // without build in front.
    write_file(tmp.filePath("build/res/text/a.txt"), "hello");
    ASSERT_TRUE(
        tarrowind::pack_res_folder_to_wotmod(tmp.filePath("build"), tmp.filePath("Good.wotmod")).success);
    const CliRun good = cli({"inspect", tmp.filePath("Good.wotmod")});
    EXPECT_EQ(good.code, 0) << good.err.toStdString();
    EXPECT_TRUE(good.out.contains("Stored")) << good.out.toStdString();
    EXPECT_TRUE(good.out.contains("res/text/a.txt"));
    EXPECT_TRUE(good.out.contains("No problems found: the game can load this package."));

    // The demo's game package is deflated and lies outside res/: not a mod the game would load.
    const CliRun game_package = cli({"inspect", QString(TARROWIND_APP_DIR) + "/demo/gui-part1.pkg"});
    EXPECT_EQ(game_package.code, 1);
    EXPECT_TRUE(game_package.out.contains("Problem: ") && game_package.out.contains("is compressed"));

    write_file(tmp.filePath("junk.wotmod"), "junk");
    const CliRun junk = cli({"inspect", tmp.filePath("junk.wotmod")});
    EXPECT_EQ(junk.code, 1);
    // The whole error text is compared, so the message must name the file without its folder and
    // nothing else may be printed.
    EXPECT_EQ(junk.err.trimmed(),
              "tarrowind-cli: junk.wotmod is not a ZIP archive, so it is no package the game can load.");
}

// Nothing creates the folder "bulid", so pack has to fail before it touches the package that
// already stands at the output path.
TEST(CliMods, PackRefusesABuildFolderThatIsNotThere) {
    QTemporaryDir tmp;
    write_file(tmp.filePath("Good.wotmod"), "good package");
    const CliRun run = cli({"pack", tmp.filePath("bulid"), tmp.filePath("Good.wotmod")});
    EXPECT_EQ(run.code, 1);
    // The message shows the path in the platform's own spelling, with backslashes on Windows, so
    // the expected text is converted the same way.
    EXPECT_TRUE(run.err.contains("The build folder '" + QDir::toNativeSeparators(tmp.filePath("bulid")) +
                                 "' does not exist."))
        << run.err.toStdString();
    EXPECT_EQ(read_file(tmp.filePath("Good.wotmod")), "good package");
    // Listing folders as well as files shows that the run did not create the missing build folder
    // either.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"Good.wotmod"});
}

#ifdef Q_OS_UNIX
// A file size limit (`ulimit -f`, a quota) stands in for a full disk: the write fails with the system's
// reason instead of the program being ended by its signal, and nothing is left behind.
TEST(CliMods, PackBeyondTheFileSizeLimitFailsAndLeavesNothing) {
    QTemporaryDir tmp;
    // The 3,145,728 bytes must exceed the limit set below: 1000 blocks are 512,000 or 1,024,000
    // bytes, depending on whether the shell counts in units of 512 or 1024.
    QByteArray noise(3 << 20, Qt::Uninitialized);
    // The array starts uninitialized, so each byte is set: values run from 0 to 250 and then start
    // again at 0.
    for (int i = 0; i < noise.size(); ++i) noise[i] = char(i % 251);
    write_file(tmp.filePath("build/res/x/big.bin"), noise);
    write_file(tmp.filePath("Good.wotmod"), "good package");
    QProcess shell;
    // The arguments after the script become $0, $1 and $2, so paths need no quoting of their own.
    // The limit applies to the child alone, and exec puts the program in the shell's place, so the
    // exit status read below is the program's own.
    shell.start("sh", {"-c", "ulimit -f 1000; exec \"$0\" pack \"$1\" \"$2\"",
                       QString(TARROWIND_APP_DIR) + "/tarrowind-cli", tmp.filePath("build"),
                       tmp.filePath("Good.wotmod")});
    ASSERT_TRUE(shell.waitForFinished(60000));
    // A program ended by the limit's signal would show up here as a crash exit.
    EXPECT_EQ(shell.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(shell.exitCode(), 1);
    EXPECT_TRUE(shell.readAllStandardError().contains("File too large"));
    EXPECT_EQ(read_file(tmp.filePath("Good.wotmod")), "good package");
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be
    // noticed. The build folder is left out because only files are asked for.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Good.wotmod"});
}
#endif

// One game folder goes through a first install, a refused replacement and a forced one, so each
// step relies on the package bytes the step before left behind.
TEST(CliMods, InstallReadsTheVersionAndAsksBeforeReplacing) {
    QTemporaryDir tmp;
    write_file(tmp.filePath("game/version.xml"),
               "<version.xml><version>v.1.27.0.0 #1</version></version.xml>");
    write_file(tmp.filePath("A.wotmod"), "package");
    const QString installed = tmp.filePath("game/mods/1.27.0.0/A.wotmod");
    const QStringList install = {"install", tmp.filePath("A.wotmod"), "--game-dir", tmp.filePath("game")};

    const CliRun first = cli(install);
    EXPECT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.startsWith("Game version 1.27.0.0, from version.xml.\n"))
        << first.out.toStdString();
    EXPECT_TRUE(first.out.contains("Done: Installed 1 package(s) into: "));
    EXPECT_EQ(read_file(installed), "package");

    write_file(tmp.filePath("A.wotmod"), "newer");
    // Nobody can answer here, so the question is printed with the answer "no", the installed bytes
    // stay as they were and the run counts as failed.
    const CliRun kept = cli(install);
    EXPECT_EQ(kept.code, 1);
    EXPECT_TRUE(kept.out.contains("Replace A.wotmod?")) << kept.out.toStdString();
    EXPECT_TRUE(kept.out.contains(" -> no"));
    EXPECT_EQ(read_file(installed), "package");

    EXPECT_EQ(cli(install + QStringList{"--replace"}).code, 0);
    EXPECT_EQ(read_file(installed), "newer");

    const CliRun missing = cli({"install", tmp.filePath("gone.wotmod"), "--game-dir", tmp.filePath("game")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains("Error: Could not install gone.wotmod: the file was not found"))
        << missing.err.toStdString();
    EXPECT_NE(cli({"install", tmp.filePath("A.wotmod"), "--game-dir", tmp.filePath("nowhere")}).code, 0);
    // Leaving out the game folder is a mistake in the command line and exits with 2, unlike an
    // install that was tried and failed, which exits with 1.
    EXPECT_EQ(cli({"install", tmp.filePath("A.wotmod")}).code, 2);
}

// Two runs of one road at once (two windows from one shortcut, or the window and the command line), with
// the same name, picture or set, folder and application folder: a run that reports success wrote its
// package whole, entry by entry as a run alone writes it, and a run that does not is told why.
TEST(CliMods, TwoBuildsOfOnePackageAtOnceEachWriteItWholeOrAreRefused) {
    QTemporaryDir tmp;
    // The runs get a working folder of their own that starts empty, so any stray file they drop
    // there can be seen at the end of a round.
    const QString app = tmp.filePath("app"), work = tmp.filePath("work"), sets = tmp.filePath("sets");
    ASSERT_TRUE(QDir().mkpath(app) && QDir().mkpath(work));
    const QString converter = tarrowind::testing::CONVERTER_FILE_NAME;
    ASSERT_TRUE(QFile::copy(QString(TARROWIND_APP_DIR) + "/" + converter, app + "/" + converter));
    tarrowind::Image sticker(64, 64, {255, 255, 255, 255});
    ASSERT_EQ(tarrowind::save_png(sticker, tmp.filePath("splat.png")), "");
    // Three small source files differ in length and content: level 1 is 100 bytes of value 1,
    // level 3 is 300 bytes of value 3.
    for (int level = 1; level <= 3; ++level)
        write_file(sets + "/gun_usa_" + QString::number(level) + ".dds",
                   QByteArray(100 * level, char(level)));

    const struct {
        const char* road;
        QStringList args;
        QString package;
        int entries;
    } roads[] = {
        {"marks of excellence",
         {"insignia-mod", sets, "gun_usa", "MOE", "--custom", "--app-dir", app},
         app + "/MOE.wotmod",
         321},
        {"damage sticker",
         {"sticker-mod", tmp.filePath("splat.png"), "x", "--app-dir", app},
         app + "/Damage-Sticker-x.wotmod",
         9},
        {"cap circle", {"capcircle-mod", "x", "--app-dir", app}, app + "/CapCircle-x.wotmod", 1},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        // The process is passed by reference because QProcess cannot be copied. The call returns
        // without waiting for the program to end, which lets two runs overlap.
        auto start = [&](QProcess& p) {
            p.setWorkingDirectory(work);
            p.start(QString(TARROWIND_APP_DIR) + "/tarrowind-cli", road.args);
        };
        // A run without a rival gives the reference contents; its entry count is checked first, so
        // that an incomplete package cannot become the reference.
        QProcess alone;
        start(alone);
        ASSERT_TRUE(alone.waitForFinished(120000));
        ASSERT_EQ(alone.exitCode(), 0) << alone.readAllStandardError().toStdString();
        const auto expected = tarrowind::testing::zip_entry_contents(road.package);
        ASSERT_TRUE(expected.has_value());
        ASSERT_EQ(int(expected->size()), road.entries);

        for (int round = 0; round < 3; ++round) {
            // Both runs write to the path where the previous package already stands, so each round
            // also covers replacing it.
            QProcess first, second;
            start(first);
            start(second);
            ASSERT_TRUE(first.waitForFinished(120000) && second.waitForFinished(120000));
            int created = 0;
            for (QProcess* run : {&first, &second}) {
                const QString err = QString::fromUtf8(run->readAllStandardError());
                if (run->exitCode() == 0)
                    ++created;
                else
                    EXPECT_TRUE(err.contains("Another package is being written to")) << err.toStdString();
            }
            // One or two successes are allowed, since the runs may happen not to collide. None
            // would mean that they had refused each other.
            EXPECT_GE(created, 1);
            const auto written = tarrowind::testing::zip_entry_contents(road.package);
            ASSERT_TRUE(written.has_value());
            EXPECT_TRUE(*written == *expected);
            EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
            // The application folder rightly keeps the converter and the packages, so only names
            // that match the temporary patterns count as leftovers.
            EXPECT_EQ(QDir(app).entryList({"temp_*", "*.png", "*.wottmp*"}, QDir::AllEntries), QStringList());
        }
    }
}
