/*
 * Runs the command-line program as a child process and judges it by its exit code, its error
 * output and the PNG it leaves. Good runs must match, pixel for pixel, what the library functions
 * give for the same settings. Bad runs must end with code 1 and a message that names the trouble.
 * The files of a test live in a temporary folder that is removed when the test ends.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/image/image_io.h"
#include "core/marks/barrel_render.h"
#include "core/marks/mark_renderer.h"

using namespace tarrowind;

namespace {

struct CliRun {
    int exit_code;
    QString err;
};

// Waits at most 60 seconds; a timeout is recorded as a failure but does not stop the test.
CliRun run_cli(const QStringList& args) {
    QProcess p;
    p.start(QDir(TARROWIND_APP_DIR).filePath("tarrowind-cli"), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

QString write_file(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

}  // namespace

TEST(MarkCli, RendersMarkAndBarrelWithSettings) {
    QTemporaryDir dir;
    const QString json =
        write_file(dir, "s.json", R"({"shape_type": "Diamond", "stripe_position": "right"})");
    // Sets the same two fields as the JSON, so the fields the JSON leaves out must keep their
    // defaults for the pictures to match.
    MarkSettings s;
    s.shape_type = "Diamond";
    s.stripe_position = "right";

    const QString mark_png = dir.filePath("mark.png");
    ASSERT_EQ(run_cli({"mark", "1", mark_png, "--settings", json}).exit_code, 0);
    EXPECT_EQ(load_image(mark_png).image, create_image_with_effects(1, s).image);

    const QString barrel_png = dir.filePath("barrel.png");
    ASSERT_EQ(run_cli({"barrel", "2", barrel_png, "--thickness", "0.3", "--settings", json}).exit_code, 0);
    EXPECT_EQ(load_image(barrel_png).image, render_barrel(create_image_with_effects(2, s).image, 0.3));
}

TEST(MarkCli, BadInputFailsClearly) {
    QTemporaryDir dir;
    const QString broken = write_file(dir, "broken.json", R"({"stripe_width": 20,})");
    const QString wrong = write_file(dir, "wrong.json", R"({"stripe_width": "wide"})");
    const std::pair<QStringList, QString> cases[] = {
        {{"mark", "1", dir.filePath("a.png"), "--settings", broken}, "Malformed JSON"},
        {{"mark", "1", dir.filePath("a.png"), "--settings", wrong}, "stripe_width"},
        {{"mark", "1", dir.filePath("a.png"), "--settings", dir.filePath("missing.json")}, "Cannot read"},
        {{"mark", "4", dir.filePath("a.png")}, "LEVEL"},
        {{"barrel", "1", dir.filePath("a.png"), "--thickness", "2"}, "--thickness"},
        {{"mark", "1", dir.filePath("no/such/folder/a.png")}, "Error"},
    };
    for (const auto& [args, message] : cases) {
        const CliRun r = run_cli(args);
        EXPECT_EQ(r.exit_code, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(message)) << r.err.toStdString();
    }
    // One check after the loop is enough, because the cases before the last all name this same
    // output file and none may create it.
    EXPECT_FALSE(QFile::exists(dir.filePath("a.png")));
}
