// What the mod roads share: the file-name check, the build folder that removes itself, the converter run
// and the colour text.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/packaging/mod_build.h"
#include "support/converter_files.h"
#include "support/test_files.h"

using namespace tarrowind;
using tarrowind::testing::read_file;
using tarrowind::testing::write_file;

TEST(ModBuild, FileNameCheck) {
    // The order of the checks shows in names with two faults: blanks with a tab count as Blank,
    // not as ControlCharacter, and "x/../../victim" is refused for its slash, not its dots.
    // DotsOnly needs the whole name to be dots, so ".hidden" passes. The zero character is added
    // as a QChar because a C string would end there.
    const std::pair<QString, FileNameProblem> cases[] = {
        {"MOE-gun_usa", FileNameProblem::None},
        {" spaced name ", FileNameProblem::None},
        {".hidden", FileNameProblem::None},
        {"%1%2", FileNameProblem::None},
        {QString::fromUtf8("Gold é 金"), FileNameProblem::None},
        {"", FileNameProblem::Blank},
        {"   \t", FileNameProblem::Blank},
        {"x/../../victim", FileNameProblem::ForbiddenCharacter},
        {"..\\victim", FileNameProblem::ForbiddenCharacter},
        {"a:b", FileNameProblem::ForbiddenCharacter},
        {"why?", FileNameProblem::ForbiddenCharacter},
        {"\"quoted\"", FileNameProblem::ForbiddenCharacter},
        {"a<b>c|d*", FileNameProblem::ForbiddenCharacter},
        {"two\nlines", FileNameProblem::ControlCharacter},
        {"tab\there", FileNameProblem::ControlCharacter},
        {QString("nul") + QChar(0) + "x", FileNameProblem::ControlCharacter},
        {".", FileNameProblem::DotsOnly},
        {"..", FileNameProblem::DotsOnly},
        {"...", FileNameProblem::DotsOnly},
    };
    for (const auto& [name, problem] : cases) EXPECT_EQ(check_file_name(name), problem) << name.toStdString();

    EXPECT_EQ(file_name_problem_text(FileNameProblem::ForbiddenCharacter, "File name"),
              "File name cannot contain: < > : \" / \\ | ? *");
    EXPECT_EQ(file_name_problem_text(FileNameProblem::Blank, "File name"),
              "File name cannot be made of blanks only.");
    EXPECT_EQ(file_name_problem_text(FileNameProblem::None, "File name"), "");
    // The colon, the question mark and the line break are dropped, and the blanks left at both
    // ends are trimmed.
    EXPECT_EQ(remove_forbidden_file_name_chars(" my:set?\n "), "myset");
}

TEST(ModBuild, ColourText) {
    EXPECT_EQ(rgb_to_hex({0, 10, 255}), "#000aff");
    EXPECT_EQ(rgb_to_hex({171, 205, 239}), "#abcdef");
    // Channels are clamped to 0..255 before they are written: -5 becomes 00 and 300 becomes ff,
    // while 16 is the hex 10. Without the clamp the text could lose its fixed six digits.
    EXPECT_EQ(rgb_to_hex({-5, 300, 16}), "#00ff10");
}

TEST(ModBuild, BuildFolderIsOwnedByOneRunAndRemovesNothingElse) {
    QTemporaryDir root;
    const QString work = root.filePath("work");
    const QString victim = root.filePath("victim");
    write_file(victim + "/keep.txt", "keep");
    // Another run's live folder of the same road and name stays untouched.
    write_file(work + "/temp_build_x_/res/a.dds", "another run");
    QString path;
    {
        ModBuildFolder build = ModBuildFolder::unique(work, "temp_build_x_");
        ASSERT_TRUE(build.ok()) << build.error().toStdString();
        // The path is copied out because the folder object ends with the block, and its destructor
        // is what removes the folder.
        path = build.path();
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith("temp_build_x_"));
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(work).absolutePath());
        EXPECT_EQ(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        write_file(build.file_path("res/a.dds"), "a");
#ifndef Q_OS_WIN
        // A link inside goes as a link; the folder it points to stays.
        ASSERT_TRUE(QFile::link(victim, build.file_path("res/link")));
#endif
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(read_file(work + "/temp_build_x_/res/a.dds"), "another run");

    // Prefixes that are no plain file name make no folder and remove nothing.
    for (const QString& prefix : {QString("x/../../victim"), QString(".."), QString("../victim")}) {
        ModBuildFolder build = ModBuildFolder::unique(work, prefix);
        EXPECT_FALSE(build.ok()) << prefix.toStdString();
        EXPECT_FALSE(build.remove());
    }
    EXPECT_EQ(read_file(victim + "/keep.txt"), "keep");

    // Two live folders with one prefix must get different paths, and removing the first must leave
    // the second in place.
    ModBuildFolder a = ModBuildFolder::unique(work, "temp_once_");
    ModBuildFolder b = ModBuildFolder::unique(work, "temp_once_");
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_NE(a.path(), b.path());
    EXPECT_TRUE(a.remove());
    EXPECT_FALSE(QFileInfo::exists(a.path()));
    EXPECT_TRUE(QFileInfo(b.path()).isDir());
}

TEST(ModBuild, ConverterRunReportsStartExitCodeAndErrorOutput) {
    if (!tarrowind::testing::SHELL_SCRIPT_CONVERTERS) GTEST_SKIP() << tarrowind::testing::NO_SHELL_SCRIPTS;
    QTemporaryDir dir;
    const QString script = dir.filePath("texconv");
    // The script names its first argument on the error stream and ends with code 3, so the checks
    // below cover the passing of arguments, the error output and the exit code in one run.
    write_file(script, "#!/bin/sh\necho \"cannot read $1\" >&2\nexit 3\n");
    QFile(script).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ::testing::internal::CaptureStdout();
    const ConverterRun failed = run_converter(script, {"in.png"});
    // Fetching the text also ends the capture and gives the test its normal output back.
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(failed.started);
    EXPECT_FALSE(failed.crashed);
    // A non-zero code is an ordinary end: the run counts as started and not crashed, but not as
    // succeeded.
    EXPECT_EQ(failed.exit_code, 3);
    EXPECT_EQ(failed.error_output, "cannot read in.png\n");
    EXPECT_FALSE(failed.succeeded());
    // The script wrote only to its error stream, so finding the text here shows that the run also
    // passes it on to standard output.
    EXPECT_NE(console.find("cannot read in.png"), std::string::npos) << console;

    // A program that cannot be started is reported through started and start_error, not through an
    // exit code.
    const ConverterRun missing = run_converter(dir.filePath("nothing-here"), {});
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.start_error.isEmpty());

    // Rewriting the script must keep the execute permission set above, or this run could not
    // start.
    write_file(script, "#!/bin/sh\nexit 0\n");
    EXPECT_TRUE(run_converter(script, {}).succeeded());
}
