/*
 * Builds the Mods dialog and runs its work: listing packages, copying them into the game's version
 * folder, removing them and looking inside them. refresh() is the hub: it derives target_folder_
 * from game_folder_ and then refills the lists, the update box, the conflicts and the buttons.
 * Inspecting, copying and reading a texture run as jobs on jobs_, which hand their results back to
 * the UI thread through post_to(). inspect_generation_ tells the current inspection's result from
 * a stale one, and installing_ keeps a second copy from starting while one runs.
 */
#include "app/mods/mods_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "app/common/file_drops.h"
#include "app/common/gui_interaction.h"
#include "app/common/path_text.h"
#include "app/common/theme_engine.h"
#include "app/common/window_fit.h"
#include "app/mods/mods_window_parts.h"
#include "core/install/game_folder.h"
#include "core/install/icon_coverage.h"
#include "core/install/mod_conflicts.h"
#include "core/install/mod_install.h"

namespace tarrowind {

// The inspection's result with what the window adds: the game's vehicles an icon package misses.
struct InspectionView {
    PackageInspection inspection;
    // Finished text lines, shown one below the other; an empty list hides the coverage label.
    QStringList coverage;
};

namespace {

// Runs `fn` on the UI thread if the window still exists by then.
template <typename Fn>
void post_to(QPointer<ModsWindow> window, Fn fn) {
    // The call is queued on qApp and not on the window, so the pointer is tested on the UI thread,
    // where widgets are also destroyed: the window cannot vanish between the test and fn. A call
    // that arrives after the window has gone is dropped.
    QMetaObject::invokeMethod(
        qApp,
        [window, fn = std::move(fn)]() mutable {
            if (window) fn(*window);
        },
        Qt::QueuedConnection);
}

// Gives both package lists the same look. Each row's file path is not a column: _fill_list() keeps
// it in column 0 under Qt::UserRole, where the selection and inspection code looks for it.
QTreeWidget* package_list(QWidget* parent, const QString& name) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setHeaderLabels({"Name", "Size", "Date"});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With the last section stretching, the date column would take the spare width that is meant
    // for the name.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    return list;
}

// Entries and findings beyond these are summed up in one line: a damaged package may list 60,000.
constexpr int SHOWN_FINDINGS = 500;

// Returns strings, not items, so the result stays usable after refresh() has rebuilt the list and
// deleted its items.
QStringList selected_paths(const QTreeWidget* list) {
    QStringList paths;
    for (const QTreeWidgetItem* item : list->selectedItems()) paths << item->data(0, Qt::UserRole).toString();
    return paths;
}

}  // namespace

// The order matters: the drop handler below needs inspect_box_ from _build(), and refresh() needs
// both the widgets and game_folder_. The game folder may stay empty; packages can then still be
// listed and inspected, and installing asks for it.
ModsWindow::ModsWindow(const QString& app_dir, QWidget* parent) : QDialog(parent), app_dir_(app_dir) {
    setObjectName("mods_window");
    setWindowTitle("Mods");
    setWindowFlag(Qt::Window);
    _build();
    fit_window_to_screen(this, QSize(1180, 800), QSize(760, 520));
    accept_file_drops(this, {QStringLiteral("wotmod")},
                      [this](const QString& path) { install_files({path}); });
    // The inspect box has a handler of its own, which only looks into a dropped package where the
    // window's handler installs it.
    accept_file_drops(inspect_box_, {QStringLiteral("wotmod")},
                      [this](const QString& path) { inspect(path); });
    game_folder_ = find_game_folder(app_dir_);
    refresh();
}

ModsWindow::~ModsWindow() {
    _cancel_inspection();  // so that joining the job threads does not wait for a long inspection
}

void ModsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog centres itself on its parent when shown, which may put it partly off the screen.
    const QRect room = screen()->availableGeometry();
    // A frame that lies wholly inside the available area is neither resized nor moved here.
    if (room.contains(frameGeometry())) return;
    fit_window_to_screen(this, QSize(1180, 800), QSize(760, 520));
    // Read again, because fitting the window may have changed its size.
    const QRect frame = frameGeometry();
    // QRect's right() and bottom() are the last pixels inside, hence the + 1: in a room from 0 to
    // 1919 a frame 1180 wide may start at 1920 - 1180 = 740 at most. For a frame larger than the
    // room that limit would fall below the lower one, which std::clamp does not allow; std::max
    // raises it, and the left and top edges stay visible.
    move(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() + 1 - frame.width())),
         std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height())));
}

// Asks the running job to stop and does not wait for it. The job shares ownership of the flag, so
// it can go on polling it after the reset here, and the next inspection starts with a new flag of
// its own. Without an inspection this does nothing.
void ModsWindow::_cancel_inspection() {
    if (inspect_cancel_) inspect_cancel_->store(true);
    inspect_cancel_.reset();
}

// Creates and connects the widgets from top to bottom, once, from the constructor. What depends on
// files is filled in later by refresh() and _show_inspection(), so the parts that may have nothing
// to say start hidden.
void ModsWindow::_build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);

    auto* game_row = new QHBoxLayout;
    game_label_ = new QLabel(this);
    game_label_->setObjectName("game_label");
    game_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    game_row->addWidget(game_label_, 1);
    auto* choose = new QPushButton(QString::fromUtf8("Game Folder…"), this);
    choose->setObjectName("game_folder_button");
    connect(choose, &QPushButton::clicked, this, [this] { choose_game_folder(); });
    game_row->addWidget(choose);
    auto* refresh_button = new QPushButton("Refresh", this);
    connect(refresh_button, &QPushButton::clicked, this, &ModsWindow::refresh);
    game_row->addWidget(refresh_button);
    column->addLayout(game_row);
    version_label_ = new QLabel(this);
    version_label_->setObjectName("version_label");
    set_widget_style(version_label_, "Sub.TLabel");
    column->addWidget(version_label_);

    update_box_ = new QGroupBox("Game update", this);
    update_box_->setObjectName("update_box");
    auto* update_row = new QHBoxLayout(update_box_);
    auto* update_text = new QVBoxLayout;
    update_label_ = new QLabel(update_box_);
    update_label_->setObjectName("update_label");
    update_label_->setWordWrap(true);
    update_text->addWidget(update_label_);
    auto* update_hint =
        new QLabel("Tick the packages to copy; the others stay in the older folder only.", update_box_);
    set_widget_style(update_hint, "Sub.TLabel");
    update_text->addWidget(update_hint);
    update_row->addLayout(update_text, 2);
    update_list_ = new QListWidget(update_box_);
    update_list_->setObjectName("update_list");
    update_list_->setMaximumHeight(90);
    update_row->addWidget(update_list_, 2);
    update_button_ = new QPushButton(update_box_);
    update_button_->setObjectName("update_button");
    set_widget_style(update_button_, "Accent.TButton");
    connect(update_button_, &QPushButton::clicked, this, &ModsWindow::copy_update);
    update_row->addWidget(update_button_);
    // Stays hidden until _show_update() finds an update worth offering.
    update_box_->hide();
    column->addWidget(update_box_);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* lists = new QWidget(splitter);
    auto* lists_row = new QHBoxLayout(lists);
    lists_row->setContentsMargins(0, 0, 0, 0);

    auto* available_box = new QGroupBox("Packages in the application folder", lists);
    auto* available_column = new QVBoxLayout(available_box);
    available_ = package_list(available_box, "available_list");
    available_column->addWidget(available_);
    auto* available_buttons = new QHBoxLayout;
    install_button_ = new QPushButton("Install", available_box);
    install_button_->setObjectName("install_button");
    set_widget_style(install_button_, "Accent.TButton");
    connect(install_button_, &QPushButton::clicked, this, &ModsWindow::install_selected);
    available_buttons->addWidget(install_button_);
    auto* inspect_file = new QPushButton(QString::fromUtf8("Inspect File…"), available_box);
    inspect_file->setObjectName("inspect_file_button");
    connect(inspect_file, &QPushButton::clicked, this, [this] {
        // A cancelled dialog returns an empty path, and the present inspection then stays as it
        // is.
        const QString path = QFileDialog::getOpenFileName(this, "Inspect Package", app_dir_,
                                                          "Mod packages (*.wotmod);;All files (*)");
        if (!path.isEmpty()) inspect(path);
    });
    available_buttons->addWidget(inspect_file);
    available_buttons->addStretch(1);
    available_column->addLayout(available_buttons);
    lists_row->addWidget(available_box, 1);

    auto* installed_box = new QGroupBox(lists);
    // Has no title yet: refresh() sets it, since it may name the game version.
    installed_box_ = installed_box;
    auto* installed_column = new QVBoxLayout(installed_box);
    installed_ = package_list(installed_box, "installed_list");
    installed_column->addWidget(installed_);
    conflicts_ = new QListWidget(installed_box);
    conflicts_->setObjectName("conflicts_list");
    conflicts_->setMaximumHeight(90);
    conflicts_->setToolTip(
        "Files held by more than one installed package: the game loads only one of the copies.");
    conflicts_->hide();
    installed_column->addWidget(conflicts_);
    auto* installed_buttons = new QHBoxLayout;
    remove_button_ = new QPushButton("Remove", installed_box);
    remove_button_->setObjectName("remove_button");
    connect(remove_button_, &QPushButton::clicked, this, &ModsWindow::remove_selected);
    installed_buttons->addWidget(remove_button_);
    open_folder_button_ = new QPushButton("Open Folder", installed_box);
    open_folder_button_->setObjectName("open_folder_button");
    connect(open_folder_button_, &QPushButton::clicked, this, &ModsWindow::open_folder);
    installed_buttons->addWidget(open_folder_button_);
    installed_buttons->addStretch(1);
    installed_column->addLayout(installed_buttons);
    lists_row->addWidget(installed_box, 1);

    // Both lists feed the one inspector. The current row is the one inspected, while the
    // selection, which can span several rows, decides which buttons are enabled.
    for (QTreeWidget* list : {available_, installed_}) {
        connect(list, &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem* item) { _on_current_changed(item); });
        connect(list, &QTreeWidget::itemSelectionChanged, this, &ModsWindow::_update_buttons);
    }

    auto* inspect_box = new QGroupBox("Inspect", splitter);
    inspect_box_ = inspect_box;
    inspect_box->setToolTip("Drop a .wotmod here to look inside it.");
    auto* inspect_column = new QVBoxLayout(inspect_box);
    inspect_title_ = new QLabel("Choose a package to look inside it.", inspect_box);
    inspect_title_->setObjectName("inspect_title");
    inspect_title_->setWordWrap(true);
    inspect_column->addWidget(inspect_title_);
    auto* inspect_row = new QHBoxLayout;
    entries_ = new QTreeWidget(inspect_box);
    entries_->setObjectName("entries_list");
    entries_->setHeaderLabels({"Entry", "Size", "Storage"});
    entries_->setRootIsDecorated(false);
    entries_->header()->setStretchLastSection(false);
    entries_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    entries_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    entries_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // Lets the view measure one row instead of all of them, which counts for packages with tens of
    // thousands of entries.
    entries_->setUniformRowHeights(true);
    // Column 0 holds the entry's full name inside the package, which is what view_texture() needs
    // to read it.
    connect(entries_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { view_texture(item->text(0)); });
    inspect_row->addWidget(entries_, 3);
    thumbnails_ = new QListWidget(inspect_box);
    thumbnails_->setObjectName("thumbnail_list");
    thumbnails_->setViewMode(QListView::IconMode);
    thumbnails_->setIconSize(QSize(INSPECT_THUMBNAIL_SIZE, INSPECT_THUMBNAIL_SIZE));
    // Each cell is larger than its icon, to leave room for the file name beneath it.
    thumbnails_->setGridSize(QSize(INSPECT_THUMBNAIL_SIZE + 40, INSPECT_THUMBNAIL_SIZE + 36));
    thumbnails_->setResizeMode(QListView::Adjust);
    // Icon mode would otherwise let the user drag the thumbnails about.
    thumbnails_->setMovement(QListView::Static);
    thumbnails_->setWordWrap(true);
    thumbnails_->setToolTip("Double-click a texture to see it at full size.");
    // The item's text is only a shortened name prepared for wrapping, so the full entry name is
    // taken from the item's data.
    connect(thumbnails_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { view_texture(item->data(Qt::UserRole).toString()); });
    inspect_row->addWidget(thumbnails_, 2);
    inspect_column->addLayout(inspect_row, 1);
    findings_ = new QListWidget(inspect_box);
    findings_->setObjectName("findings_list");
    findings_->setMaximumHeight(110);
    findings_->hide();
    inspect_column->addWidget(findings_);
    verdict_ = new QLabel(inspect_box);
    verdict_->setObjectName("verdict_label");
    verdict_->setWordWrap(true);
    inspect_column->addWidget(verdict_);
    coverage_ = new QLabel(inspect_box);
    coverage_->setObjectName("coverage_label");
    coverage_->setWordWrap(true);
    coverage_->hide();
    inspect_column->addWidget(coverage_);

    // Adding the two in this order puts the lists above the inspector, and the sizes below are
    // given in the same order. They act as proportions: of 700 pixels the lists get 260, about 37
    // %, as far as the minimum sizes allow.
    splitter->addWidget(lists);
    splitter->addWidget(inspect_box);
    splitter->setSizes({260, 440});
    column->addWidget(splitter, 1);

    progress_ = new QProgressBar(this);
    progress_->setObjectName("progress_bar");
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    column->addWidget(progress_);
}

// Brings the window in line with game_folder_ and the files on disk. target_folder_ is cleared
// first and set only when a version could be read, so the steps after it see either the folder of
// the present version or an empty string. _show_conflicts() has to follow _fill_list(), because it
// marks rows of the installed list.
void ModsWindow::refresh() {
    target_folder_.clear();
    if (game_folder_.isEmpty()) {
        game_label_->setText("Game folder: not chosen yet");
        version_label_->setText(
            QString::fromUtf8("Choose it with \"Game Folder…\" (the game folder or its "
                              "res\\packages folder)."));
        installed_box_->setTitle("Installed packages");
    } else {
        game_label_->setText("Game folder: " + QDir::toNativeSeparators(game_folder_));
        const GameVersion version = read_game_version(game_folder_);
        // install_files() shows this label's text as its error message when there is no target
        // folder.
        version_label_->setText(version.note);
        if (!version.version.isEmpty()) target_folder_ = mods_version_folder(game_folder_, version.version);
        installed_box_->setTitle(version.version.isEmpty()
                                     ? QStringLiteral("Installed packages")
                                     : QStringLiteral("Installed in mods/%1").arg(version.version));
    }
    _fill_list(available_, app_dir_);
    _fill_list(installed_, target_folder_);
    _show_update();
    _show_conflicts();
    _update_buttons();
    // The inspector follows the files: a removed package is no longer shown, a changed one is read again.
    if (!inspected_path_.isEmpty()) {
        if (QFileInfo(inspected_path_).isFile())
            inspect(inspected_path_);
        else
            _clear_inspection();
    }
}

// Looks for packages left in an older version folder and offers them, all ticked, so that copying
// without further choice takes every one.
void ModsWindow::_show_update() {
    update_ = game_folder_.isEmpty() ? GameUpdate{} : find_game_update(game_folder_);
    const bool due = update_note_due(update_);
    update_box_->setVisible(due);
    // Cleared even when nothing is due, so that copy_update() cannot pick up ticks of an earlier
    // offer.
    update_list_->clear();
    if (!due) return;
    update_label_->setText(update_note(update_) + QLatin1Char('.'));
    for (const PackageFile& package : update_.packages) {
        auto* item = new QListWidgetItem(package.name, update_list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        // The row shows only the name; copy_update() needs the path.
        item->setData(Qt::UserRole, package.path);
    }
    update_button_->setText(QString::fromUtf8("Copy to mods/%1…").arg(update_.version));
}

// Lists the files that several installed packages hold and marks those packages in the installed
// list above.
void ModsWindow::_show_conflicts() {
    const ConflictReport report = find_conflicts(list_packages(target_folder_));
    conflicts_->clear();
    for (const EntryConflict& conflict : report.conflicts) {
        // With 503 conflicts the first 500 get a line each; at the next one count() is 500, so the
        // last line says "and 3 more" and the loop ends. Exactly 500 conflicts are all listed,
        // without such a line.
        if (conflicts_->count() == SHOWN_FINDINGS) {
            conflicts_->addItem(QStringLiteral("and %1 more").arg(report.conflicts.size() - SHOWN_FINDINGS));
            break;
        }
        conflicts_->addItem(conflict_line(conflict));
    }
    conflicts_->setVisible(!report.conflicts.empty());
    // Packages are matched by the name in column 0. Rows without a conflict need no reset, since
    // _fill_list() has just created them without an icon.
    const QStringList marked = report.packages_in_conflict();
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (int i = 0; i < installed_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = installed_->topLevelItem(i);
        if (!marked.contains(item->text(0))) continue;
        item->setIcon(0, warning);
        item->setToolTip(0, "Holds files that another installed package holds too (listed below).");
    }
}

// With nothing ticked the list is empty, and install_files() returns at once.
void ModsWindow::copy_update() {
    QStringList chosen;
    for (int i = 0; i < update_list_->count(); ++i)
        if (update_list_->item(i)->checkState() == Qt::Checked)
            chosen << update_list_->item(i)->data(Qt::UserRole).toString();
    install_files(chosen);
}

// Rebuilds the rows from the folder and makes the row with the same path current again. The path
// is the key because clear() deletes the old items. If that file has gone, no row becomes current.
void ModsWindow::_fill_list(QTreeWidget* list, const QString& folder) {
    const QString current =
        list->currentItem() ? list->currentItem()->data(0, Qt::UserRole).toString() : QString();
    // Otherwise clear() and setCurrentItem() would reach _on_current_changed() and start
    // inspections during the refill. The selection signal is held back as well, which is why
    // refresh() calls _update_buttons() and inspect() itself.
    const QSignalBlocker block(list);
    list->clear();
    for (const PackageFile& file : list_packages(folder)) {
        auto* item = new QTreeWidgetItem(list, {file.name, size_text(uint64_t(file.size)),
                                                QLocale().toString(file.modified, QLocale::ShortFormat)});
        item->setData(0, Qt::UserRole, file.path);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        if (file.path == current) list->setCurrentItem(item);
    }
}

// Has to run after each change of installing_, target_folder_ or a selection, as these three
// decide what can be pressed.
void ModsWindow::_update_buttons() {
    install_button_->setEnabled(!installing_ && !available_->selectedItems().isEmpty());
    remove_button_->setEnabled(!installing_ && !installed_->selectedItems().isEmpty());
    open_folder_button_->setEnabled(!target_folder_.isEmpty());
}

// The item is null when the list no longer has a current row; the last inspection then stays on
// view.
void ModsWindow::_on_current_changed(QTreeWidgetItem* item) {
    if (item) inspect(item->data(0, Qt::UserRole).toString());
}

// Starts a job and returns at once; the previous result stays on view until the new one arrives.
// Each call takes the next generation number: after three quick choices numbered 5, 6 and 7, only
// a result carrying 7 is shown, whichever job ends last.
void ModsWindow::inspect(const QString& path) {
    const int generation = ++inspect_generation_;
    _cancel_inspection();
    auto cancel = std::make_shared<std::atomic_bool>(false);
    inspect_cancel_ = cancel;
    inspected_path_ = path;
    inspect_title_->setText(QString::fromUtf8("Inspecting %1…").arg(QFileInfo(path).fileName()));
    // A range from 0 to 0 makes the bar show activity without a percentage, until a progress
    // report brings a total.
    progress_->setRange(0, 0);
    // The job gets copies of the path and the game folder, so it reads no members of the window
    // from its own thread.
    jobs_.start(
        "Inspection", std::make_shared<GuiInteraction>(this),
        [window = QPointer<ModsWindow>(this), path, generation, cancel, game = game_folder_](Interaction&) {
            const auto progress = [window, generation](int done, int total, const QString&) {
                if (done % 16 != 0) return;  // enough for the bar, without flooding the event queue
                post_to(window, [generation, done, total](ModsWindow& w) {
                    // While packages are being copied the bar is left to that job, and a replaced
                    // inspection must not move it either.
                    if (generation != w.inspect_generation_ || w.installing_) return;
                    w.progress_->setRange(0, total);
                    w.progress_->setValue(done);
                });
            };
            InspectLimits limits;
            limits.cancelled = [cancel] { return cancel->load(); };
            // Shared, so that the call posted below carries a pointer instead of a copy of all
            // entries and thumbnails.
            auto result = std::make_shared<InspectionView>();
            result->inspection = inspect_package(path, progress, limits);
            // Nobody waits for a cancelled result, so the game's icons are not read and nothing is
            // posted.
            if (cancel->load()) return;
            QStringList entries;
            for (const PackageEntry& entry : result->inspection.entries) entries << entry.name;
            // Done here and not in _show_inspection(), to keep the reading of game files off the
            // UI thread.
            const QStringList game_icons =
                game.isEmpty() ? QStringList() : read_game_vehicle_icons(game).names;
            result->coverage = coverage_lines(icon_coverage(entries, game_icons));
            post_to(window, [result, path, generation](ModsWindow& w) {
                // The cancel flag alone would not be enough: another package may be chosen after
                // the job's last look at it, when this call is already queued.
                if (generation != w.inspect_generation_) return;  // a later choice replaced this one
                if (!w.installing_) {
                    w.progress_->setRange(0, 100);
                    w.progress_->setValue(0);
                }
                w._show_inspection(path, *result);
            });
        });
}

// Raising the generation also drops a result that is already queued, which would otherwise fill
// the emptied inspector again. With the path cleared, view_texture() does nothing and refresh()
// starts no new inspection.
void ModsWindow::_clear_inspection() {
    ++inspect_generation_;
    _cancel_inspection();
    inspected_path_.clear();
    inspect_title_->setText("Choose a package to look inside it.");
    entries_->clear();
    thumbnails_->clear();
    findings_->clear();
    findings_->hide();
    verdict_->clear();
    coverage_->clear();
    coverage_->hide();
}

// Replaces all that the inspector shows by one result. It runs on the UI thread, called from the
// end of the job that inspect() starts.
void ModsWindow::_show_inspection(const QString& path, const InspectionView& view) {
    const PackageInspection& inspection = view.inspection;
    inspect_title_->setText(breakable_path(QStringLiteral("%1 (%2)").arg(
        QFileInfo(path).fileName(), QDir::toNativeSeparators(QFileInfo(path).absolutePath()))));
    entries_->clear();
    thumbnails_->clear();
    findings_->clear();
    // Collected first and added in one call, which spares the view an update for each of possibly
    // tens of thousands of rows. Until then the items have no owner; addTopLevelItems() hands them
    // to the tree.
    QList<QTreeWidgetItem*> items;
    for (const PackageEntry& entry : inspection.entries) {
        const QString storage =
            entry.checked ? storage_text(entry) : storage_text(entry) + QStringLiteral(", not checked");
        auto* item = new QTreeWidgetItem({entry.name, size_text(entry.size), storage});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
        if (entry.thumbnail) {
            // The label is the part after the last slash: in "a/b/c.dds" that slash is at 3, and
            // mid(4) gives "c.dds". Without a slash lastIndexOf() returns -1, and mid(0) keeps the
            // whole name.
            auto* thumb = new QListWidgetItem(QIcon(over_checkerboard(*entry.thumbnail)),
                                              breakable_path(entry.name.mid(entry.name.lastIndexOf('/') + 1)),
                                              thumbnails_);
            thumb->setToolTip(entry.name);
            thumb->setData(Qt::UserRole, entry.name);
        }
    }
    entries_->addTopLevelItems(items);
    for (const PackageFinding& finding : inspection.findings) {
        // The same limit as in _show_conflicts(): the line after the first 500 findings gives the
        // number of those left out.
        if (findings_->count() == SHOWN_FINDINGS) {
            findings_->addItem(
                QStringLiteral("and %1 more").arg(inspection.findings.size() - SHOWN_FINDINGS));
            break;
        }
        findings_->addItem(finding.text);
    }
    findings_->setVisible(!inspection.findings.empty());
    verdict_->setText(inspection_verdict(inspection));
    coverage_->setText(view.coverage.join('\n'));
    coverage_->setVisible(!view.coverage.isEmpty());
}

// Double-clicks in both the entry list and the thumbnails end here. The entry list also holds
// files that are not pictures, so anything but .dds and .png is ignored.
void ModsWindow::view_texture(const QString& entry_name) {
    const bool texture = entry_name.endsWith(QLatin1String(".dds"), Qt::CaseInsensitive) ||
                         entry_name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    if (!texture || inspected_path_.isEmpty()) return;
    // The path is copied at the double-click, so the texture comes from the package shown at that
    // moment even if another is chosen while it loads.
    jobs_.start("Texture", std::make_shared<GuiInteraction>(this),
                [window = QPointer<ModsWindow>(this), path = inspected_path_, entry_name](Interaction&) {
                    auto picture = std::make_shared<ImageLoadResult>(read_package_texture(path, entry_name));
                    // No generation check is needed: the picture opens in a window of its own and
                    // does not go out of date with the inspector.
                    post_to(window, [picture, entry_name](ModsWindow& w) {
                        if (picture->ok())
                            show_texture_window(&w, entry_name, picture->image);
                        else
                            GuiInteraction(&w).warning("Warning", picture->error);
                    });
                });
}

// Returns false, with nothing changed, when no folder was chosen. On true, refresh() has already
// run, so target_folder_ belongs to the new folder, though it is still empty if the version could
// not be read.
bool ModsWindow::choose_game_folder() {
    GuiInteraction ui(this);
    const QString start = game_folder_.isEmpty() ? QDir::homePath() : game_folder_;
    // The qualified name reaches the free function; without it the call would find this member.
    const std::optional<QString> chosen = tarrowind::choose_game_folder(app_dir_, start, ui);
    if (!chosen) return false;
    game_folder_ = *chosen;
    refresh();
    return true;
}

void ModsWindow::install_selected() {
    install_files(selected_paths(available_));
}

// The one way into copying, for the Install button, dropped files and the update offer. The game
// folder is settled before target_folder_ is tested, because choosing one sets the target anew.
void ModsWindow::install_files(const QStringList& sources) {
    if (sources.isEmpty() || installing_) return;
    if (game_folder_.isEmpty() && !choose_game_folder()) return;
    if (target_folder_.isEmpty()) {
        GuiInteraction(this).error("Error", version_label_->text());
        return;
    }
    // Set before the job starts, so that a further call returns at the top. The buttons come back
    // with the refresh() that ends the job, whether it succeeds or throws.
    installing_ = true;
    _update_buttons();
    progress_->setRange(0, 100);
    progress_->setValue(0);
    // The target is copied at the start, so choosing another game folder during the copy does not
    // redirect it.
    jobs_.start(
        "Install", std::make_shared<GuiInteraction>(this),
        [window = QPointer<ModsWindow>(this), sources, target = target_folder_](Interaction& ui) {
            install_packages(sources, target, ui, [window](qint64 done, qint64 total, const QString&) {
                // Multiplying first keeps the integer division from giving 0 until the end: 50 of
                // 200 is 5000 / 200 = 25. A total of 0 counts as done.
                const int pct = total > 0 ? int(done * 100 / total) : 100;
                post_to(window, [pct](ModsWindow& w) { w.progress_->setValue(pct); });
            });
            // Posted calls run in the order they were queued, so this reset comes after the
            // progress values reported before it.
            post_to(window, [](ModsWindow& w) {
                w.installing_ = false;
                w.progress_->setValue(0);
                w.refresh();
            });
        },
        [this](bool threw) {
            if (!threw) return;  // the job's own last step resets the display
            // An exception skips the reset posted at the end of the job; without this one
            // installing_ would stay true and block every later install.
            installing_ = false;
            progress_->setValue(0);
            refresh();
        });
}

// The outcome of each removal is not looked at here: refresh() reads the folder again and so shows
// what is really left.
void ModsWindow::remove_selected() {
    GuiInteraction ui(this);
    for (const QString& path : selected_paths(installed_)) remove_installed_package(path, ui);
    refresh();
}

void ModsWindow::open_folder() {
    if (target_folder_.isEmpty()) return;
    // The game makes its version folder on its first start; an empty one does no harm.
    QDir().mkpath(target_folder_);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(target_folder_)))
        GuiInteraction(this).warning(
            "Warning", "Could not open the folder:\n" + QDir::toNativeSeparators(target_folder_));
}

// Looks for the window among the parent's direct children, so no pointer to it has to be kept.
// Closing only hides it, and it comes back with its game folder and inspection, refreshed; app_dir
// counts only when it is created. Without a parent each call makes a new window, which the caller
// has to delete.
ModsWindow* show_mods_window(const QString& app_dir, QWidget* parent) {
    auto* window = parent ? parent->findChild<ModsWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window)
        window = new ModsWindow(app_dir, parent);
    else
        window->refresh();
    window->show();
    // show() changes nothing for a window that is already open, so these two bring it forward from
    // behind others.
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace tarrowind
