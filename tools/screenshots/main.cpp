// Saves a picture of every tab of the main window, in a few themes and at a few window sizes, for the
// documentation; with a second folder also the Mods window over the demo game (an update to offer, a
// conflict, an icon package's coverage) and the MOE creator's picture slots with pictures picked.
// Usage: tarrowind-screenshots OUT_FOLDER [EXTRA_FOLDER]
// Needs a display; scripts/take-screenshots.sh runs it under a private X server and shrinks the files.

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include "app/common/app_folder.h"
#include "app/common/theme_engine.h"
#include "app/mods/mods_window.h"
#include "app/shell/main_application.h"
#include "app/tabs/marks/tab_moe_creator.h"
#include "core/settings/game_folder_setting.h"

using namespace tarrowind;

namespace {

// Lets pending layouts, previews and timers run for `ms` milliseconds.
void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

QString slug(QString text) {
    text = text.trimmed().toLower();
    text.replace(' ', '-');
    return text;
}

bool copy_tree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + "/" + QDir(from).relativeFilePath(source);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target)) return false;
    }
    QDir().mkpath(to + "/mods");
    return true;
}

// The Mods window over a copy of the demo game: the game was updated, the new version folder holds two
// icon packages under new names (so the update is still offered, and they conflict), and one of them is
// inspected with the game's icons at hand.
int save_mods_window(const QString& picture) {
    QTemporaryDir app_dir;
    const QString game = app_dir.filePath("game");
    if (!copy_tree(application_folder() + "/demo/game", game)) return 1;
    const QString old_mods = game + "/mods/1.27.0.0", new_mods = game + "/mods/1.27.1.0";
    QDir().mkpath(new_mods);
    QFile::copy(old_mods + "/ICONS-Gold_Old.wotmod", new_mods + "/ICONS-Gold.wotmod");
    QFile::copy(old_mods + "/ICONS-Steel_Few.wotmod", new_mods + "/ICONS-Steel.wotmod");
    QFile::copy(old_mods + "/ICONS-Gold_Old.wotmod", app_dir.filePath("ICONS-Gold.wotmod"));
    SilentInteraction silent;
    if (!save_game_folder(app_dir.path(), game, silent)) return 1;

    apply_theme(nullptr, "Dark Gold");
    ModsWindow window(app_dir.path());
    window.move(0, 0);
    window.show();
    settle(500);
    window.inspect(new_mods + "/ICONS-Gold.wotmod");
    settle(1500);
    QDir().mkpath(QFileInfo(picture).absolutePath());
    return window.grab().save(picture) ? 0 : 1;
}

// The MOE creator with a picture in each of its five slots; the shape and the wear texture are picked but
// their boxes unticked, so those slots say they are not in use yet.
void pick_moe_pictures(MainApplication& shell) {
    ImagePreviewGenerator* moe = shell.image_preview_generator_instance();
    MoeCreatorState state = moe->state();
    const QString images = application_folder() + "/images/";
    for (MarkSettings* mark : {&state.marks[0], &state.marks[1], &state.marks[2], &state.controls}) {
        mark->stripe_image_path = images + "BackGround/gold_bands.png";
        mark->use_stripe_image = true;
        mark->shape_image_path = images + "Shape/star.png";
        mark->bg_image_path = images + "BackGround/desert_camo.png";
        mark->use_bg_image = true;
        mark->texture_image_path = images + "Distress/dirt_spots.png";
        mark->dirt_intensity = 50;
        mark->apply_dirt_effect = true;
        mark->wear_texture_path = images + "Distress/scratches.png";
    }
    moe->set_state(state);
}

}  // namespace

int main(int argc, char** argv) {
    TarrowindApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: tarrowind-screenshots OUT_FOLDER [MODS_PICTURE]\n";
        return 2;
    }
    const QString extra = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (!extra.isEmpty() && save_mods_window(extra + "/mods-window-update.png") != 0) {
        QTextStream(stderr) << "could not save the Mods window\n";
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());

    QMainWindow window;
    MainApplication shell(&window);
    window.move(0, 0);
    window.show();
    const QStringList themes = {"Dark Gold", "Light Modern", "Glass Sunset"};
    const QList<QSize> sizes = {QSize(1280, 960), QSize(1000, 750)};
    for (const QString& theme : themes) {
        shell._change_theme(theme);
        for (const QSize& size : sizes) {
            window.resize(size);
            for (int tab = 0; tab < shell.notebook->count(); ++tab) {
                shell.notebook->setCurrentIndex(tab);
                settle(400);
                const QString name = QString("%1-%2-%3x%4.png")
                                         .arg(slug(shell.notebook->tabText(tab)), slug(theme))
                                         .arg(size.width())
                                         .arg(size.height());
                if (!window.grab().save(out.filePath(name))) {
                    QTextStream(stderr) << "could not write " << name << "\n";
                    return 1;
                }
            }
        }
    }
    if (!extra.isEmpty()) {
        window.resize(1280, 960);
        shell.notebook->setCurrentIndex(0);
        for (const QString& theme : {QString("Dark Gold"), QString("Light Modern")}) {
            shell._change_theme(theme);
            pick_moe_pictures(shell);
            settle(600);
            if (!window.grab().save(extra + "/moe-slots-" + slug(theme) + ".png")) return 1;
        }
    }
    return 0;
}
