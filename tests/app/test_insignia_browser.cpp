#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/common/app_folder.h"
#include "app/common/outcome_dialogs.h"
#include "app/tabs/insignia/tab_insignia.h"
#include "core/settings/game_folder_setting.h"
#include "core/support/folder_watcher.h"
#include "file_dialog_answer.h"
#include "support/recording_interaction.h"
#include "support/zip_fixture.h"

using namespace tarrowind;
using tarrowind::testing::RecordingInteraction;

namespace {

// Writes the lowest byte first, as DDS headers need on any host: 0x1007 becomes 07 10 00 00. The
// four bytes from `at` must already exist in the array.
void put32(QByteArray& b, int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A 4 x 4 uncompressed RGBA texture of one colour.
QByteArray solid_dds(QRgb colour) {
    // Four magic bytes plus the 124-byte header; the offsets below count from the start of the
    // file, magic included. Height is at 12, width at 16, and the pixel format block starts at 76.
    QByteArray b(128, '\0');
    b.replace(0, 4, "DDS ");
    put32(b, 4, 124);
    put32(b, 8, 0x1007);
    put32(b, 12, 4);
    put32(b, 16, 4);
    put32(b, 76, 32);
    put32(b, 80, 0x41);  // RGB with alpha
    put32(b, 88, 32);
    // The masks follow the byte order of `pixel` below: the red mask covers the lowest byte, so
    // red is stored first. qRgb(255, 0, 0) gives FF 00 00 FF, as alpha is fixed at 255.
    const uint32_t masks[] = {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
    for (int i = 0; i < 4; ++i) put32(b, 92 + 4 * i, masks[i]);
    put32(b, 108, 0x1000);
    const char pixel[] = {char(qRed(colour)), char(qGreen(colour)), char(qBlue(colour)), char(255)};
    // Sixteen pixels of four bytes add 64 to the header, 192 bytes in all.
    for (int i = 0; i < 16; ++i) b.append(pixel, 4);
    return b;
}

}  // namespace

// One temporary folder serves the whole run. Only the insignia folder is emptied between tests, so
// packages, settings and other folders left by an earlier slot are still there for the later ones.
class InsigniaBrowserTest : public QObject {
    Q_OBJECT

    QTemporaryDir app_;
    // Absolute path of the default insignia folder, filled in by init() before a test uses it.
    QString sets_;

    // Opening a file for writing does not create folders, so a test calls mkpath first. The
    // default content cannot be decoded, which is enough for tests that look only at names. A
    // failed QVERIFY leaves this helper, not the calling test.
    void touch(const QString& name, const QByteArray& content = "not really a texture") {
        QFile f(QDir(sets_).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

  private slots:
    // Qt Test runs this before every test slot. The insignia folder is absent afterwards, not just
    // empty, so a test may check that the browser creates it.
    void init() {
        set_application_folder_override(app_.path());
        sets_ = app_.filePath("images/Insignia");
        QDir(sets_).removeRecursively();
    }
    // Runs once after the last test, so that the override does not outlive the folder it names.
    void cleanupTestCase() { set_application_folder_override({}); }

    // Hidden sets are sets too, and names come in code point order (a letter above U+FFFF after U+FFFD).
    void lists_hidden_sets_in_code_point_order() {
        QDir().mkpath(sets_);
        // The first name starts with U+1F600, which UTF-16 stores as D83D DE00. Comparing code
        // units would put it before U+FFFD; comparing code points puts it after, so the expected
        // order tells the two apart.
        const QString high = QString::fromUtf8("\xF0\x9F\x98\x80_3.dds"),
                      replacement = QString::fromUtf8("\xEF\xBF\xBD_3.dds");
        for (const QString& name : {high, replacement, QString(".hidden_3.dds"), QString("b_3.dds")})
            touch(name);
        QWidget host;
        IngameInsignia browser(&host);
        QCOMPARE(browser.dds_files, QStringList({".hidden_3.dds", "b_3.dds", replacement, high}));
    }

    // The game folder is asked for once and stored; the next extraction reads it from the settings.
    void extraction_asks_for_the_game_folder_once() {
        QTemporaryDir game;
        QVERIFY(QDir().mkpath(game.filePath("res/packages")));
        QFile version(game.filePath("version.xml"));
        QVERIFY(version.open(QIODevice::WriteOnly));
        version.write("<version.xml><version>v.1.27.0.0 #1</version></version.xml>");
        version.close();
        QFile pkg(game.filePath("res/packages/gui-part1.pkg"));
        QVERIFY(pkg.open(QIODevice::WriteOnly));
        const QByteArray prefix = "gui/maps/vehicles/decals/insignia/gun_usa_";
        // All three levels go into the package, yet the browser later lists one name, because only
        // the level 3 file stands for a set.
        pkg.write(
            tarrowind::testing::build_zip({tarrowind::testing::honest_member(prefix + "1.dds", "one"),
                                           tarrowind::testing::honest_member(prefix + "2.dds", "two"),
                                           tarrowind::testing::honest_member(prefix + "3.dds", "three")}));
        pkg.close();

        QWidget host;
        IngameInsignia browser(&host);
        auto recording = std::make_unique<RecordingInteraction>();
        // The browser takes ownership with the move, so this pointer is good only while the
        // browser keeps the recorder.
        RecordingInteraction* ui = recording.get();
        browser.set_interaction(std::move(recording));
        // The answer is the packages folder, two levels below the game folder; the setting checked
        // below must hold the game folder itself.
        ui->folder_answers = {game.filePath("res/packages")};
        browser.extract_from_game();
        QCOMPARE(ui->summary().filter(QRegularExpression("^folder")).size(), 1);
        QCOMPARE(ui->summary().last(), "info|Extraction Complete|Extracted 3 in-game insignia files to:\n" +
                                           browser.current_folder);
        QCOMPARE(QDir::cleanPath(QDir::fromNativeSeparators(load_game_folder(app_.path()))),
                 QDir::cleanPath(game.path()));
        QCOMPARE(browser.dds_files, QStringList{"gun_usa_3.dds"});

        // Forgets the first run's folder question, so that the search below can only find a new
        // one. Deleting the level 3 file then proves that the second run really writes files
        // again.
        ui->clear();
        QFile::remove(QDir(sets_).filePath("gun_usa_3.dds"));
        browser.extract_from_game();
        QVERIFY(ui->summary().filter(QRegularExpression("^folder")).isEmpty());
        QVERIFY(ui->summary().last().startsWith("info|Extraction Complete|Extracted 3"));
        QVERIFY(QFile::exists(QDir(sets_).filePath("gun_usa_3.dds")));
    }

    // An existing package is replaced only after Yes; No asks for another name, and the success box
    // offers the next steps.
    void package_asks_before_replacing_and_offers_next_steps() {
        QDir().mkpath(sets_);
        for (int level = 1; level <= 3; ++level)
            touch(QString("gold_%1.dds").arg(level), QByteArray("level ") + QByteArray::number(level));
        const QString old_package = app_.filePath("MOE-gold.wotmod");
        QFile old(old_package);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old package");
        old.close();

        QWidget host;
        IngameInsignia browser(&host);
        auto recording = std::make_unique<RecordingInteraction>();
        RecordingInteraction* ui = recording.get();
        browser.set_interaction(std::move(recording));
        QStringList installed;
        // The lambda holds a reference to the local list, so the installer is taken out again
        // straight after the click.
        set_package_installer([&](const QString& path) { installed << path; });
        // The first name hits the existing package and is refused by the No below; the second is
        // free and goes through.
        ui->text_answers = {QString("MOE-gold"), QString("MOE-silver")};
        ui->yes_no_answers = {false};
        ui->choice_answers = {1};  // "Install"
        browser.create_moe_button->click();
        set_package_installer({});

        QVERIFY(QFile::exists(app_.filePath("MOE-silver.wotmod")));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the old package"));
        // The four entries in order: name prompt, Replace question, second name prompt, success
        // box.
        const auto& e = ui->entries;
        QCOMPARE(e.size(), size_t(4));
        QCOMPARE(e[1].kind + "|" + e[1].title, QString("yes_no|Replace"));
        QVERIFY(e[1].text.startsWith("Replace MOE-gold.wotmod?"));
        QCOMPARE(e[2].extra, QString("MOE-gold"));  // asked again, with the refused name
        QCOMPARE(e[3].kind + "|" + e[3].title + "|" + e[3].extra,
                 QString("choice|Success|OK|Install|Open Folder"));
        QVERIFY(e[3].text.startsWith("MOE Mod created successfully as '"));
        QCOMPARE(installed, QStringList{QFileInfo(app_.filePath("MOE-silver.wotmod")).absoluteFilePath()});
        QCOMPARE(QString(browser.create_moe_button->text()).remove('&'), QString("Create MOE Mod"));
        QCOMPARE(QKeySequence::mnemonic(browser.create_moe_button->text()),
                 QKeySequence(Qt::ALT | Qt::Key_M));
    }

    void empty_folder_offers_extraction() {
        QWidget host;
        IngameInsignia browser(&host);
        // Nothing in this test creates the folder, so it exists only because the constructor made
        // it.
        QVERIFY(QFileInfo(sets_).isDir());
        QCOMPARE(browser.count_label->text(), QString("No Sets, Create or Extract Sets."));
        // isHidden() looks at the widget's own flag; isVisible() would be false for every child
        // here, as the host is not shown.
        QVERIFY(!browser.extract_button->isHidden());
        QVERIFY(browser.watcher_running());
        browser.stop_watcher(500);
        QVERIFY(!browser.watcher_running());
    }

    void navigation_wraps_and_selection_by_name() {
        // Only three names count as sets: a_1.dds is not level 3 and notes.txt is no texture.
        // c_3.DDS is a separate, unlisted file where letter case matters, and on Windows it is the
        // same file as c_3.dds, so the list is the same on both.
        QDir().mkpath(sets_);
        for (const char* name : {"b_3.dds", "a_3.dds", "c_3.dds", "c_3.DDS", "a_1.dds", "notes.txt"})
            touch(name);
        QWidget host;
        IngameInsignia browser(&host);
        QCOMPARE(browser.dds_files, QStringList({"a_3.dds", "b_3.dds", "c_3.dds"}));
        QVERIFY(browser.extract_button->isHidden());
        QCOMPARE(browser.count_label->text(), QString("Image 1 of 3\nSet: a"));
        // Undecodable textures show the placeholder picture, not an error box.
        QVERIFY(!browser.image_label->pixmap().isNull());

        // Going back from index 0 of three wraps to 2, and going on from 2 wraps to 0.
        browser.show_previous_image();
        QCOMPARE(browser.current_image_index, 2);
        browser.show_next_image();
        QCOMPARE(browser.current_image_index, 0);

        browser.set_selected_by_name("b");
        QCOMPARE(browser.count_label->text(), QString("Image 2 of 3\nSet: b"));
        // An unknown name leaves the selection where it was, on b.
        browser.set_selected_by_name("missing");
        QCOMPARE(browser.current_image_index, 1);

        browser.custom_marks_check->setChecked(true);
        QVERIFY(browser.include_custom_marks);
    }

    // The folder, the set and the box as the user chose them come back in a fresh browser, which then
    // shows the same texture and count and watches that folder.
    void state_round_trips_into_a_fresh_browser() {
        QDir().mkpath(sets_);
        // This set lies in the default folder, so a fresh browser that ignored the saved folder
        // would show x instead of c.
        touch("x_3.dds", solid_dds(qRgb(90, 90, 90)));
        const QString other = app_.filePath("other");
        QDir().mkpath(other);
        // One solid colour per set, so a single pixel of the shown picture tells which set it is.
        for (const auto& [name, colour] :
             {std::pair{"a_3.dds", qRgb(255, 0, 0)}, std::pair{"b_3.dds", qRgb(0, 255, 0)},
              std::pair{"c_3.dds", qRgb(0, 0, 255)}}) {
            QFile f(QDir(other).filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(solid_dds(colour));
        }
        QWidget host;
        IngameInsignia browser(&host);
        const std::vector<std::pair<const char*, std::function<void()>>> steps = {
            {"folder",
             [&] {
                 // The click below blocks in the modal chooser, so the answer must be queued
                 // beforehand; it fires inside the chooser's own event loop.
                 QTimer::singleShot(0, [&] {
                     if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                         tarrowind::testing::choose_in_file_dialog(dialog, other);
                 });
                 browser.select_folder_button->click();
             }},
            {"set", [&] { browser.next_button->click(), browser.next_button->click(); }},
            {"custom marks", [&] { browser.custom_marks_check->click(); }},
        };
        // Order matters: the folder is switched first, then two clicks on next go from a to c in
        // the new folder. A choice that State failed to record would leave it equal, and the
        // failure names that step.
        for (const auto& [name, step] : steps) {
            const IngameInsignia::State before = browser.state();
            step();
            QVERIFY2(browser.state() != before, name);
        }
        const IngameInsignia::State state = browser.state();
        QCOMPARE(state.current_set, QString("c"));

        QWidget fresh_host;
        IngameInsignia fresh(&fresh_host);
        fresh.set_state(state);
        QVERIFY(fresh.state() == state);
        QCOMPARE(fresh.count_label->text(), QString("Image 3 of 3\nSet: c"));
        QVERIFY(fresh.custom_marks_check->isChecked());
        QCOMPARE(fresh.image_label->pixmap().toImage(), browser.image_label->pixmap().toImage());
        // Equal pictures alone would also pass if both browsers showed the placeholder; the blue
        // pixel proves that c was decoded.
        QCOMPARE(fresh.image_label->pixmap().toImage().pixel(100, 100), qRgb(0, 0, 255));
        QVERIFY(fresh.watcher_running());

        // A set the folder no longer holds: the first one.
        fresh.set_state({other, "gone", false});
        QCOMPARE(fresh.state(), (IngameInsignia::State{other, "a", false}));
    }

    void set_suffix_matches_letter_case_as_the_file_system_does() {
        QDir().mkpath(sets_);
        touch("a_3.dds");
        touch("Up_3.DDS");
        QWidget host;
        IngameInsignia browser(&host);
#ifdef Q_OS_WIN
        // Upper case U (0x55) sorts before lower case a (0x61). Selecting "a" first moves off Up,
        // so the lookup of "up" has to bring the selection back.
        QCOMPARE(browser.dds_files, QStringList({"Up_3.DDS", "a_3.dds"}));
        browser.set_selected_by_name("a");
        browser.set_selected_by_name("up");
        QCOMPARE(browser.count_label->text(), QString("Image 1 of 2\nSet: Up"));
#else
        QCOMPARE(browser.dds_files, QStringList({"a_3.dds"}));
#endif
    }

    void reloads_only_for_relevant_changes() {
        QDir().mkpath(sets_);
        touch("a_3.dds");
        touch("b_3.dds");
        QWidget host;
        IngameInsignia browser(&host);
        browser.show_next_image();  // b is current
        const QString folder = QDir(sets_).filePath("sub");
        const auto file = [&](const QString& name) { return QDir(sets_).filePath(name); };
        using E = FolderWatcher::EventType;
        struct Step {
            FolderWatcher::Event event;
            bool reloads;
        };
        // Written after the browser made its list, so x appears only once a reload has read the
        // folder.
        touch("x_3.dds");
        // The events need not match the disk: y_3.dds, c_3.dds and the sub folder do not exist.
        // They only decide whether to reload; the list itself comes from the folder, hence a, b
        // and x at the end.
        const Step steps[] = {
            {{E::Created, file("picture.png"), {}, false}, false},
            {{E::Moved, file("x.tmp"), file("x_3.dds"), false}, false},  // the old name decides
            {{E::Created, folder, {}, true}, true},
            {{E::Moved, file("x_3.dds"), file("y_3.dds"), false}, true},
            {{E::Deleted, file("c_3.dds"), {}, false}, true},
        };
        // A reload rebuilds the list and so drops the marker, while an ignored event leaves it in.
        // The first two steps leave two markers behind, and the third step's reload clears them
        // along with its own.
        for (const Step& step : steps) {
            browser.dds_files.append("stale");
            browser.reload_and_refresh_if_relevant(step.event);
            QCOMPARE(!browser.dds_files.contains("stale"), step.reloads);
        }
        QCOMPARE(browser.dds_files, QStringList({"a_3.dds", "b_3.dds", "x_3.dds"}));
        QCOMPARE(browser.current_image_index, 1);  // b stays selected
    }

    void watcher_reloads_the_list() {
        QDir().mkpath(sets_);
        touch("a_3.dds");
        touch("b_3.dds");
        QWidget host;
        IngameInsignia browser(&host);
        browser.show_next_image();  // b is current
        touch("c_3.dds");
        // QTRY_COMPARE runs the event loop while it waits, which lets the watcher's delayed reload
        // arrive.
        QTRY_COMPARE(browser.dds_files, QStringList({"a_3.dds", "b_3.dds", "c_3.dds"}));
        QCOMPARE(browser.current_image_index, 1);
        QVERIFY(QFile::remove(QDir(sets_).filePath("b_3.dds")));  // the shown set goes: back to the first
        QTRY_COMPARE(browser.dds_files, QStringList({"a_3.dds", "c_3.dds"}));
        // Keeping index 1 would have landed on c; when the shown set is lost, the selection
        // returns to index 0.
        QCOMPARE(browser.current_image_index, 0);
        QCOMPARE(browser.count_label->text(), QString("Image 1 of 2\nSet: a"));
    }

    void late_events_after_the_browser_is_gone_are_dropped() {
        QDir().mkpath(sets_);
        auto host = std::make_unique<QWidget>();
        auto* browser = new IngameInsignia(host.get());
        // A second watcher of the folder tells when the change has been reported; the browser's own
        // watcher reports it at the same time and posts its reload, due 200 ms later.
        std::atomic<bool> reported = false;
        // Declared after the flag its callback refers to, so it is destroyed first and cannot set
        // a flag that is gone.
        FolderWatcher witness;
        QVERIFY(witness.start(sets_, true, [&](const FolderWatcher::Event&) { reported = true; }).isEmpty());
        touch("late_3.dds");
        QTRY_VERIFY(reported.load());
        // Stopped before the delete, so that only a reload already posted can still be on its way.
        // The delete also takes the browser out of its host, which therefore does not delete it a
        // second time.
        browser->stop_watcher(500);
        delete browser;
        host.reset();
        // A timer started now comes due after the dropped reload would have: nothing touched the deleted
        // widgets meanwhile (the sanitizer lane reports any such access).
        bool due = false;
        // 250 ms from here is later than 200 ms from the earlier report, so the wait covers the
        // moment when the reload would have run.
        QTimer::singleShot(250, [&] { due = true; });
        QTRY_VERIFY(due);
    }
};

QTEST_MAIN(InsigniaBrowserTest)
#include "test_insignia_browser.moc"
