// The Mods window on the real main window: opened from the header, it lists the application folder's
// packages and the installed ones, inspects the chosen package, installs (asking before a replace) and
// removes; with the demo game folder it offers the older version's packages, lists the conflict between
// them once installed and names the vehicles an icon package misses.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QScreen>
#include <QTreeWidget>
#include <QUrl>

#include "app/mods/mods_window.h"
#include "core/image/image_io.h"
#include "core/packaging/wotmod_packer.h"
#include "core/settings/game_folder_setting.h"
#include "core/support/interaction.h"
#include "test_e2e_support.h"

using namespace tarrowind;

namespace {

// Matches the text of the first column exactly and returns null when no row has it.
QTreeWidgetItem* item_named(QTreeWidget* list, const QString& name) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == name) return list->topLevelItem(i);
    return nullptr;
}

// A drop of one file, as the window system delivers it.
bool drop_file(QWidget* target, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return enter.isAccepted() && drop.isAccepted();
}

}  // namespace

class TestModsWindow : public QObject {
    Q_OBJECT
  private slots:
    void install_inspect_and_remove_through_the_window();
    void game_update_conflicts_and_coverage_on_the_demo_game();
};

void TestModsWindow::install_inspect_and_remove_through_the_window() {
    e2e::AppFolder folder;
    QVERIFY(folder.ok);
    QVERIFY(QDir().mkpath(folder.file("build/res/gui/maps/icons")));
    QVERIFY(
        save_png(Image(8, 6, {200, 40, 40, 255}), folder.file("build/res/gui/maps/icons/a.png")).isEmpty());
    QVERIFY(pack_res_folder_to_wotmod(folder.file("build"), folder.file("Good.wotmod")).success);
    QFile broken(folder.file("Broken.wotmod"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a package");
    broken.close();
    SilentInteraction silent;
    QVERIFY(save_game_folder(folder.path(), folder.file("demo/game"), silent));
    const QString installed_path = folder.file("demo/game/mods/1.27.1.0/Good.wotmod");

    e2e::Window window;
    e2e::DialogAnswerer answerer;
    QVERIFY(e2e::click(&window.master, QString::fromUtf8("Mods…")));
    auto* mods = window.master.findChild<ModsWindow*>();
    QVERIFY(mods);
    QTRY_VERIFY(mods->isVisible());
    auto* available = mods->findChild<QTreeWidget*>("available_list");
    auto* installed = mods->findChild<QTreeWidget*>("installed_list");
    auto* verdict = mods->findChild<QLabel*>("verdict_label");
    QCOMPARE(available->topLevelItemCount(), 2);
    QCOMPARE(installed->topLevelItemCount(), 0);
    QVERIFY(mods->findChild<QLabel*>("version_label")->text().contains("1.27.1.0, from version.xml"));
    // The window fits the screen it opens on, whatever the screen's size and scale.
    QVERIFY(mods->screen()->availableGeometry().contains(mods->frameGeometry()));

    available->setCurrentItem(item_named(available, "Broken.wotmod"));
    QTRY_VERIFY(verdict->text().contains("is not a ZIP archive"));
    available->setCurrentItem(item_named(available, "Good.wotmod"));
    QTRY_COMPARE(verdict->text(), QString("No problems found: the game can load this package."));
    QCOMPARE(mods->findChild<QTreeWidget*>("entries_list")->topLevelItemCount(), 1);
    auto* thumbnails = mods->findChild<QListWidget*>("thumbnail_list");
    QCOMPARE(thumbnails->count(), 1);
    // Shown over a checkerboard: the 8 x 6 picture's corner square is the checker's, not transparent.
    const QImage shown = thumbnails->item(0)->icon().pixmap(QSize(96, 96)).toImage();
    QCOMPARE(shown.pixelColor(0, 0).alpha(), 255);
    emit thumbnails->itemDoubleClicked(thumbnails->item(0));
    QTRY_VERIFY(mods->findChild<QWidget*>("texture_view"));
    QCOMPARE(mods->findChild<QLabel*>("texture_picture")->pixmap().size(), QSize(8, 6));
    mods->findChild<QWidget*>("texture_view")->close();

    QVERIFY(e2e::click(mods, "Install"));
    QTRY_COMPARE(installed->topLevelItemCount(), 1);
    QVERIFY(QFile::exists(installed_path));
    QTRY_VERIFY(answerer.last_message().startsWith("Done: Installed 1 package(s) into:"));

    // Installing again asks first; the answerer says yes.
    answerer.messages.clear();
    QVERIFY(e2e::click(mods, "Install"));
    QTRY_COMPARE(answerer.messages.size(), 2);
    QVERIFY(answerer.messages[0].startsWith("Replace: Replace Good.wotmod?\nIt is in "));
    QTRY_VERIFY(mods->findChild<QPushButton*>("install_button")->isEnabled());

    installed->setCurrentItem(item_named(installed, "Good.wotmod"));
    // The title's path may break only at separators: it holds invisible joiners and break points.
    QTRY_VERIFY(mods->findChild<QLabel*>("inspect_title")
                    ->text()
                    .remove(QChar(0x2060))
                    .remove(QChar(0x200B))
                    .contains("1.27.1.0"));
    QVERIFY(e2e::click(mods, "Remove"));
    QTRY_COMPARE(installed->topLevelItemCount(), 0);
    QVERIFY(!QFile::exists(installed_path));
    // The inspector no longer shows the removed package.
    QTRY_COMPARE(mods->findChild<QLabel*>("inspect_title")->text(),
                 QString("Choose a package to look inside it."));
    QCOMPARE(mods->findChild<QTreeWidget*>("entries_list")->topLevelItemCount(), 0);

    // A package dropped on the inspector is shown; dropped on the window, it is installed.
    QVERIFY(drop_file(mods->findChild<QTreeWidget*>("entries_list")->parentWidget(),
                      folder.file("Broken.wotmod")));
    QTRY_VERIFY(verdict->text().contains("is not a ZIP archive"));
    QVERIFY(drop_file(mods, folder.file("Good.wotmod")));
    QTRY_COMPARE(installed->topLevelItemCount(), 1);
    QVERIFY(QFile::exists(installed_path));
}

void TestModsWindow::game_update_conflicts_and_coverage_on_the_demo_game() {
    e2e::AppFolder folder;
    QVERIFY(folder.ok);
    SilentInteraction silent;
    QVERIFY(save_game_folder(folder.path(), folder.file("demo/game"), silent));
    e2e::Window window;
    e2e::DialogAnswerer answerer;
    ModsWindow* mods = show_mods_window(folder.path(), &window.master);
    auto* installed = mods->findChild<QTreeWidget*>("installed_list");
    auto* update_box = mods->findChild<QGroupBox*>("update_box");
    QTRY_VERIFY(update_box->isVisible());
    QCOMPARE(
        mods->findChild<QLabel*>("update_label")->text(),
        QString("The game was updated to 1.27.1.0; 2 packages in mods/1.27.0.0 are not installed for it."));
    auto* choice = mods->findChild<QListWidget*>("update_list");
    QCOMPARE(choice->count(), 2);
    QVERIFY(!mods->findChild<QListWidget*>("conflicts_list")->isVisible());

    // Both copied: the note goes, the conflict between them shows and both are marked.
    QVERIFY(e2e::click(mods, QString::fromUtf8("Copy to mods/1.27.1.0…")));
    QTRY_COMPARE(installed->topLevelItemCount(), 2);
    QTRY_VERIFY(!update_box->isVisible());
    auto* conflicts = mods->findChild<QListWidget*>("conflicts_list");
    QVERIFY(conflicts->isVisible());
    QCOMPARE(conflicts->count(), 3);
    QVERIFY(conflicts->item(0)->text().endsWith(": ICONS-Gold_Old.wotmod, ICONS-Steel_Few.wotmod"));
    for (int i = 0; i < 2; ++i) QVERIFY(!installed->topLevelItem(i)->icon(0).isNull());

    // The older icon package misses the vehicles the update added.
    installed->setCurrentItem(item_named(installed, "ICONS-Gold_Old.wotmod"));
    auto* coverage = mods->findChild<QLabel*>("coverage_label");
    QTRY_VERIFY(coverage->isVisible());
    QVERIFY2(coverage->text().startsWith("x380x304: 5 of 33 vehicle icons missing ("),
             qPrintable(coverage->text()));
}

QTEST_MAIN(TestModsWindow)
#include "test_mods_window.moc"
