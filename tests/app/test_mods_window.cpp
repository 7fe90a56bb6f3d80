// The Mods window on the real main window: opened from the header, it lists the application folder's
// packages and the installed ones, inspects the chosen package, installs (asking before a replace) and
// removes.
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

#include "app/mods/mods_window.h"
#include "core/image/image_io.h"
#include "core/packaging/wotmod_packer.h"
#include "core/settings/game_folder_setting.h"
#include "core/support/interaction.h"
#include "test_e2e_support.h"

using namespace tarrowind;

namespace {

// Declines whatever it is asked and drops messages, so saving the game folder during the setup
// opens no dialog.
class SilentInteraction : public Interaction {
  public:
    void message(Kind, const QString&, const QString&) override {}
    bool ask_yes_no(const QString&, const QString&) override { return false; }
    std::optional<QString> ask_folder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> ask_text(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
};

// Matches the text of the first column exactly and returns null when no row has it.
QTreeWidgetItem* item_named(QTreeWidget* list, const QString& name) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == name) return list->topLevelItem(i);
    return nullptr;
}

}  // namespace

// A single test walks through the whole life of a package, since each step builds on the state
// that the one before it left in the lists and on disk.
class TestModsWindow : public QObject {
    Q_OBJECT
  private slots:
    void install_inspect_and_remove_through_the_window();
};

void TestModsWindow::install_inspect_and_remove_through_the_window() {
    e2e::AppFolder folder;
    QVERIFY(folder.ok);
    // The packer is given the folder that holds res, so the picture goes below build/res and not
    // directly into build.
    QVERIFY(QDir().mkpath(folder.file("build/res/gui/maps/icons")));
    QVERIFY(
        save_png(Image(8, 6, {200, 40, 40, 255}), folder.file("build/res/gui/maps/icons/a.png")).isEmpty());
    QVERIFY(pack_res_folder_to_wotmod(folder.file("build"), folder.file("Good.wotmod")).success);
    // The right extension with the wrong content: the window must still list the file and report
    // the problem only on inspection.
    QFile broken(folder.file("Broken.wotmod"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a package");
    broken.close();
    SilentInteraction silent;
    // Saved before the main window is built, so that the Mods window finds the demo game when it
    // opens.
    QVERIFY(save_game_folder(folder.path(), folder.file("demo/game"), silent));
    const QString installed_path = folder.file("demo/game/mods/1.27.0.0/Good.wotmod");

    e2e::Window window;
    e2e::DialogAnswerer answerer;
    QVERIFY(e2e::click(&window.master, QString::fromUtf8("Mods…")));
    auto* mods = window.master.findChild<ModsWindow*>();
    QVERIFY(mods);
    QTRY_VERIFY(mods->isVisible());
    auto* available = mods->findChild<QTreeWidget*>("available_list");
    auto* installed = mods->findChild<QTreeWidget*>("installed_list");
    auto* verdict = mods->findChild<QLabel*>("verdict_label");
    // Good.wotmod and Broken.wotmod, both lying directly in the application folder.
    QCOMPARE(available->topLevelItemCount(), 2);
    QCOMPARE(installed->topLevelItemCount(), 0);
    QVERIFY(mods->findChild<QLabel*>("version_label")->text().contains("1.27.0.0, from version.xml"));

    available->setCurrentItem(item_named(available, "Broken.wotmod"));
    // The verdict is polled because it need not be there as soon as the selection changes.
    QTRY_VERIFY(verdict->text().contains("is not a ZIP archive"));
    available->setCurrentItem(item_named(available, "Good.wotmod"));
    QTRY_COMPARE(verdict->text(), QString("No problems found: the game can load this package."));
    // The one picture packed above gives one entry and one thumbnail.
    QCOMPARE(mods->findChild<QTreeWidget*>("entries_list")->topLevelItemCount(), 1);
    QCOMPARE(mods->findChild<QListWidget*>("thumbnail_list")->count(), 1);

    QVERIFY(e2e::click(mods, "Install"));
    QTRY_COMPARE(installed->topLevelItemCount(), 1);
    QVERIFY(QFile::exists(installed_path));
    QTRY_VERIFY(answerer.last_message().startsWith("Done: Installed 1 package(s) into:"));

    // Installing again asks first; the answerer says yes.
    answerer.messages.clear();
    QVERIFY(e2e::click(mods, "Install"));
    // Two boxes since the list was cleared: the replace question, which the answerer records
    // before it clicks Yes, and the closing message.
    QTRY_COMPARE(answerer.messages.size(), 2);
    QVERIFY(answerer.messages[0].startsWith("Replace Package: Good.wotmod is already installed in"));
    // Waits until the window is ready again, because e2e::click returns false on a disabled
    // button.
    QTRY_VERIFY(mods->findChild<QPushButton*>("install_button")->isEnabled());

    installed->setCurrentItem(item_named(installed, "Good.wotmod"));
    QVERIFY(e2e::click(mods, "Remove"));
    // Both the list and the disk are checked: an empty list alone would not show that the file is
    // gone.
    QTRY_COMPARE(installed->topLevelItemCount(), 0);
    QVERIFY(!QFile::exists(installed_path));
}

QTEST_MAIN(TestModsWindow)
#include "test_mods_window.moc"
