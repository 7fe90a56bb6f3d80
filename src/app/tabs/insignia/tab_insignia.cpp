/*
 * Lets the user step through the insignia sets of one folder, fill that folder from the game's
 * packages, and pack the set on show into a mod. A set is represented by its "_3.dds" file:
 * rebuild_list() collects those names, current_image_index selects one, and show_image() decodes
 * and scales it. A folder watcher reports changes from its own thread; they are posted to the UI
 * thread, which reloads the list. Whoever changes current_folder must call load_dds_files() and
 * then start_monitoring(), because both work from that field.
 */
#include "app/tabs/insignia/tab_insignia.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/common/app_folder.h"
#include "app/common/gui_interaction.h"
#include "app/common/outcome_dialogs.h"
#include "app/common/qt_image.h"
#include "app/common/theme_engine.h"
#include "app/common/tooltip_helper.h"
#include "core/image/dds_reader.h"
#include "core/image/draw.h"
#include "core/image/image_ops.h"
#include "core/insignia/get_insignia.h"
#include "core/insignia/insignia_mod.h"
#include "core/install/game_folder.h"
#include "core/support/code_point_order.h"
#include "core/support/file_names.h"

namespace tarrowind {

namespace {

constexpr int PREVIEW_SIZE = 200;
// Shared because extract_from_game() replaces the caption during its run and has to put the same
// text back.
const QString EXTRACT_CAPTION = "Extract In-Game Insignia from Game Files";

// Shown instead of a texture the decoder cannot read.
Image dds_error_placeholder() {
    // Already at preview size, so the resize in show_image() leaves its dimensions as they are.
    Image img(PREVIEW_SIZE, PREVIEW_SIZE, {100, 100, 100, 255});
    draw_text(img, 10, 70, "DDS Load Error", 15, {255, 0, 0, 255});
    draw_text(img, 10, 89, "(Tarrowind DDS reader)", 15, {255, 0, 0, 255});
    return img;
}

void add_tooltip(QWidget* widget, const QString& text) {
    if (widget) new Tooltip(widget, text);
}

// One regular file out of PKG_FILES is enough. The empty path is ruled out first, since QDir would
// take it as the working directory.
bool folder_has_package(const QString& folder) {
    return !folder.isEmpty() && std::any_of(PKG_FILES.begin(), PKG_FILES.end(), [&](const QString& pkg) {
        return QFileInfo(QDir(folder).filePath(pkg)).isFile();
    });
}

QString default_folder() {
    return QDir(application_folder()).filePath("images/Insignia");
}

}  // namespace

// The order matters: the folder is created first because start_monitoring() turns down a missing
// one, and the widgets are built before load_dds_files() fills them.
IngameInsignia::IngameInsignia(QWidget* host_frame)
    : root_(host_frame), interaction_(std::make_unique<GuiInteraction>(host_frame)) {
    current_folder = default_folder();
    if (!QDir().mkpath(current_folder)) {
        // A write-protected application folder: the browser simply shows no sets.
        console_line(QString("Could not create the insignia folder '%1'.")
                         .arg(QDir::toNativeSeparators(current_folder)));
    }
    build_widgets(host_frame);
    load_dds_files();
    start_monitoring();
}

// Reloads already queued or waiting on a timer name this object as their context, so Qt discards
// them when it goes.
IngameInsignia::~IngameInsignia() {
    // After request_stop no handler call is running or will start, so nothing refers to this object.
    if (observer_) observer_->request_stop();
}

// Takes ownership and destroys the previous object. The extraction and the mod creation hold a
// reference to it for their whole run, so it must not be replaced meanwhile, nor be set to null.
void IngameInsignia::set_interaction(std::unique_ptr<Interaction> interaction) {
    interaction_ = std::move(interaction);
}

void IngameInsignia::build_widgets(QWidget* root) {
    // findChildren returns a list of its own, so deleting while looping is fine; deeper widgets go
    // with their parents.
    for (QWidget* child : root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
    // A widget accepts only one layout: with the old one still in place, the new QVBoxLayout would
    // not be installed.
    delete root->layout();

    layout_ = new QVBoxLayout(root);
    layout_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    image_label = new QLabel(root);
    image_label->setFixedSize(PREVIEW_SIZE, PREVIEW_SIZE);
    image_label->setAlignment(Qt::AlignCenter);
    layout_->addSpacing(10);
    layout_->addWidget(image_label, 0, Qt::AlignHCenter);

    count_label = new QLabel(root);
    count_label->setAlignment(Qt::AlignCenter);
    // Room for about 30 average characters, so the label does not shrink and grow with the length
    // of the set name.
    count_label->setMinimumWidth(count_label->fontMetrics().averageCharWidth() * 30);
    layout_->addSpacing(5);
    layout_->addWidget(count_label, 0, Qt::AlignHCenter);

    auto* nav = new QHBoxLayout();
    nav->setSpacing(10);
    prev_button = new QPushButton("◀  Prev", root);
    next_button = new QPushButton("Next  ▶", root);
    for (QPushButton* b : {prev_button.data(), next_button.data()}) {
        // Ten average characters plus 24 pixels: at 7 pixels a character that makes 94.
        b->setMinimumWidth(b->fontMetrics().averageCharWidth() * 10 + 24);
        nav->addWidget(b);
    }
    layout_->addSpacing(8);
    layout_->addLayout(nav);
    // addLayout takes no alignment argument, so the row is centred in a separate call.
    layout_->setAlignment(nav, Qt::AlignHCenter);

    select_folder_button = new QPushButton("Select Folder", root);
    layout_->addSpacing(5);
    layout_->addWidget(select_folder_button, 0, Qt::AlignHCenter);

    custom_marks_check = new QCheckBox("Include Custom Marks", root);
    layout_->addSpacing(5);
    layout_->addWidget(custom_marks_check, 0, Qt::AlignHCenter);

    create_moe_button = new QPushButton("Create &MOE Mod", root);
    set_widget_style(create_moe_button, "Accent.TButton");
    layout_->addSpacing(5);
    layout_->addWidget(create_moe_button, 0, Qt::AlignHCenter);

    // The button keeps its place while hidden, so the page around it does not reflow when sets appear.
    extract_button = new QPushButton(EXTRACT_CAPTION, root);
    QSizePolicy keep_place = extract_button->sizePolicy();
    keep_place.setRetainSizeWhenHidden(true);
    extract_button->setSizePolicy(keep_place);
    layout_->addSpacing(10);
    layout_->addWidget(extract_button, 0, Qt::AlignHCenter);
    // Hidden from the start; load_dds_files() shows it when the folder holds no set.
    extract_button->hide();

    add_tooltip(extract_button,
                "Extract vanilla WoT insignia DDS files from your game's\nres\\packages folder into "
                "images/Insignia/.");
    add_tooltip(prev_button,
                "Show the previous insignia set.\nCycles through all sets in the current folder.");
    add_tooltip(next_button, "Show the next insignia set.\nCycles through all sets in the current folder.");
    add_tooltip(select_folder_button, "Choose a different folder to load insignia DDS sets from.");
    add_tooltip(create_moe_button,
                "Package the currently displayed DDS set into a .wotmod file.\n"
                "Tick 'Include Custom Marks' to also bundle custom nation marks.");

    connect(prev_button, &QPushButton::clicked, this, &IngameInsignia::show_previous_image);
    connect(next_button, &QPushButton::clicked, this, &IngameInsignia::show_next_image);
    connect(select_folder_button, &QPushButton::clicked, this, &IngameInsignia::select_folder);
    connect(create_moe_button, &QPushButton::clicked, this, &IngameInsignia::create_moe_from_set);
    connect(extract_button, &QPushButton::clicked, this, &IngameInsignia::extract_from_game);
    // Mirrors the box into a plain field, which state() and create_moe_from_set() read instead of
    // the widget.
    connect(custom_marks_check, &QCheckBox::toggled, this, [this](bool on) { include_custom_marks = on; });
}

// Refills dds_files from disk but leaves current_image_index alone, so a caller has to settle the
// index afterwards.
void IngameInsignia::rebuild_list() {
    dds_files = QDir(current_folder).entryList({"*_3.dds"}, QDir::Files | QDir::Hidden, QDir::NoSort);
    // The name filter ignores letter case; the set suffix follows the file system's rule.
    dds_files.erase(std::remove_if(dds_files.begin(), dds_files.end(),
                                   [](const QString& f) { return !f.endsWith("_3.dds", FILE_NAME_CASE); }),
                    dds_files.end());
    // The listing was requested unsorted; this fixes the order that Prev, Next and the "Image 1 of
    // 3" count rely on.
    sort_by_code_point(dds_files);
}

// Cuts the six characters of "_3.dds" off the selected name: "abc_3.dds" has nine, leaving "abc".
// Gives an empty string when no valid set is selected.
QString IngameInsignia::current_base() const {
    if (current_image_index < 0 || current_image_index >= dds_files.size()) return {};
    const QString& file = dds_files[current_image_index];
    return file.left(file.size() - QString("_3.dds").size());
}

// Rereads the folder while keeping the selection by name, because the index may shift. With "a"
// and "c" listed and "c" on show at index 1, an added "b" moves it to 2. If the file has gone, the
// first set is shown.
void IngameInsignia::load_dds_files() {
    QString remembered;
    if (!dds_files.isEmpty() && current_image_index >= 0 && current_image_index < dds_files.size())
        remembered = dds_files[current_image_index];
    // Brings back a folder that was deleted meanwhile. The result is not needed: a folder that
    // cannot be made lists as empty.
    QDir().mkpath(current_folder);
    rebuild_list();
    if (dds_files.isEmpty()) {
        // The index keeps its old value here, which is why its readers check it against the list
        // size.
        clear_picture();
    } else {
        const int found = dds_files.indexOf(remembered);
        current_image_index = found >= 0 ? found : 0;
        show_image();
    }
    update_count_label();
    set_extract_button_visible(dds_files.isEmpty());
}

void IngameInsignia::set_extract_button_visible(bool visible) {
    if (extract_button) extract_button->setVisible(visible);
}

void IngameInsignia::clear_picture() {
    if (image_label) image_label->clear();
}

// Draws the selected set without touching the count label. An index outside the list just empties
// the picture.
void IngameInsignia::show_image() {
    if (!image_label) return;
    if (dds_files.isEmpty() || current_image_index < 0 || current_image_index >= dds_files.size()) {
        clear_picture();
        return;
    }
    const QString path = QDir(current_folder).filePath(dds_files[current_image_index]);
    ImageLoadResult loaded = load_dds(path);
    Image picture;
    if (loaded.ok()) {
        picture = loaded.image;
    } else {
        // A decoding failure does not interrupt browsing: the reason goes to the console and the
        // placeholder takes the same path as a real picture.
        console_line("DDS decoding failed: " + loaded.error);
        picture = dds_error_placeholder();
    }
    // Reached with a null picture when decoding reported success but delivered nothing; this case
    // does get a dialog.
    if (picture.is_null()) {
        interaction_->error("Error Loading Image",
                            QString("Error loading image '%1': %2").arg(path, "the picture is empty"));
        clear_picture();
        return;
    }
    image_label->setPixmap(to_pixmap(resize_lanczos(picture, PREVIEW_SIZE, PREVIEW_SIZE)));
}

void IngameInsignia::update_count_label() {
    if (!count_label) return;
    if (dds_files.isEmpty()) {
        count_label->setText("No Sets, Create or Extract Sets.");
    } else {
        // The index counts from 0 and the display from 1. The set name is inserted last, so a "%1"
        // inside it is not taken for a placeholder.
        count_label->setText(QString("Image %1 of %2\nSet: %3")
                                 .arg(current_image_index + 1)
                                 .arg(dds_files.size())
                                 .arg(current_base()));
    }
}

// Every change of current_image_index has to be followed by both steps, or picture and caption
// would name different sets.
void IngameInsignia::show_current() {
    show_image();
    update_count_label();
}

void IngameInsignia::show_previous_image() {
    if (dds_files.isEmpty()) return;
    // The size is added before the modulo because % keeps the sign in C++: from index 0 of 3 this
    // gives (0 - 1 + 3) % 3 = 2, where -1 % 3 would stay -1.
    current_image_index = (current_image_index - 1 + dds_files.size()) % dds_files.size();
    show_current();
}

void IngameInsignia::show_next_image() {
    if (dds_files.isEmpty()) return;
    // Wraps from the last set to the first: index 2 of 3 gives 3 % 3 = 0.
    current_image_index = (current_image_index + 1) % dds_files.size();
    show_current();
}

// Cancelling changes nothing. After a choice, loading comes before watching, and a set of the same
// name in the new folder stays selected.
void IngameInsignia::select_folder() {
    const auto folder = interaction_->ask_folder("Select Insignia Images Folder", current_folder);
    if (!folder) return;
    current_folder = *folder;
    load_dds_files();
    start_monitoring();
}

void IngameInsignia::set_selected_by_name(const QString& base_filename) {
    if (!QFileInfo(current_folder).isDir()) return;
    // Rereads the folder first, so a set written just now is found without waiting for the
    // watcher.
    rebuild_list();
    const QString wanted = base_filename + "_3.dds";
    const auto found = std::find_if(dds_files.cbegin(), dds_files.cend(),
                                    [&](const QString& f) { return same_file_name(f, wanted); });
    if (found == dds_files.cend()) return;
    const int index = static_cast<int>(found - dds_files.cbegin());
    current_image_index = index;
    show_current();
    // A match proves that the list is not empty, so the offer to extract can go.
    set_extract_button_visible(false);
}

// The set is stored by base name and not by index, so it can be found again after files were added
// or removed.
IngameInsignia::State IngameInsignia::state() const {
    return {current_folder, current_base(), include_custom_marks};
}

void IngameInsignia::set_state(const State& state) {
    if (custom_marks_check) custom_marks_check->setChecked(state.include_custom_marks);
    // setChecked() emits toggled only when the box changes, so the field is also set directly.
    include_custom_marks = state.include_custom_marks;
    const QString folder = state.folder.isEmpty() ? default_folder() : state.folder;
    // Compared before the assignment below; an unchanged folder keeps its running watcher.
    const bool other_folder = folder != current_folder;
    current_folder = folder;
    load_dds_files();
    if (other_folder) start_monitoring();
    // indexOf gives -1 for a set that is no longer there, and max turns that into 0, the first
    // set.
    const int wanted =
        static_cast<int>(std::max<qsizetype>(0, dds_files.indexOf(state.current_set + "_3.dds")));
    // load_dds_files() has already drawn the set it selected, so a redraw is needed only for a
    // different one.
    if (dds_files.isEmpty() || wanted == current_image_index) return;
    current_image_index = wanted;
    show_current();
}

bool IngameInsignia::watcher_running() const {
    return observer_ && observer_->is_running();
}

// Asks first and then joins, with wait_ms as the limit handed to join. The observer object itself
// is kept; start_monitoring() disposes of it.
void IngameInsignia::stop_watcher(int wait_ms) {
    if (!observer_) return;
    observer_->request_stop();
    observer_->join(wait_ms);
}

// Replaces any earlier watcher, so at most one is held by this object, and it follows
// current_folder as it is at the time of the call.
void IngameInsignia::start_monitoring() {
    if (observer_) {
        stop_watcher(500);
        observer_.reset();
    }
    observer_ = std::make_unique<FolderWatcher>();
    // Returning here leaves a watcher that was created but not started, so watcher_running() must
    // ask is_running() rather than just test the pointer.
    if (!QFileInfo(current_folder).isDir()) {
        console_line(QString("Cannot start monitoring: Folder '%1' does not exist at observer start.")
                         .arg(QDir::toNativeSeparators(current_folder)));
        return;
    }
    // The watcher thread only posts; the 200 ms delay lets a burst of file operations settle.
    const QString error = observer_->start(current_folder, true, [this](const FolderWatcher::Event& event) {
        if (event.type == FolderWatcher::EventType::Modified) return;
        // Widgets may be touched only on the UI thread, so the work is queued there. The event is
        // captured by value because the reference is valid only during the handler call.
        QMetaObject::invokeMethod(
            this,
            [this, event] {
                QTimer::singleShot(200, this, [this, event] { reload_and_refresh_if_relevant(event); });
            },
            Qt::QueuedConnection);
    });
    if (error.isEmpty()) {
        console_line(QString("Monitoring folder: %1").arg(QDir::toNativeSeparators(current_folder)));
    } else {
        interaction_->warning("Monitoring Error", QString("Could not start monitoring folder '%1': %2")
                                                      .arg(QDir::toNativeSeparators(current_folder), error));
    }
}

// A directory event counts whatever its name; a file event counts only for a .dds ending in any
// letter case, so "A_3.DDS" reloads and "notes.txt" does not.
void IngameInsignia::reload_and_refresh_if_relevant(const FolderWatcher::Event& event) {
    // A move is judged by its old path.
    if (!event.is_directory && !event.src_path.toLower().endsWith(".dds")) return;
    console_line(
        QString("Relevant folder change detected: %1 on %2. Reloading.")
            .arg(FolderWatcher::event_type_name(event.type), QDir::toNativeSeparators(event.src_path)));
    load_dds_files();
}

void IngameInsignia::extract_from_game() {
    Interaction& ui = *interaction_;
    const QString app = application_folder();
    const QString game = find_game_folder(app);
    QString pkg_folder = game_packages_folder(game);
    // The user is asked only when the folder found automatically holds none of the packages.
    // Cancelling returns before the button has been altered.
    if (!folder_has_package(pkg_folder)) {
        const std::optional<QString> chosen = choose_game_folder(app, game, ui);
        if (!chosen) return;
        pkg_folder = game_packages_folder(*chosen);
    }
    if (extract_button) {
        // Disabled so that a second click cannot start another extraction while events are
        // processed below.
        extract_button->setEnabled(false);
        extract_button->setText("Extracting...");
    }
    // Lets the new caption be painted now, because the extraction is called directly and holds up
    // this function until it is done.
    QApplication::processEvents();

    const InsigniaExtraction result = run_extraction(pkg_folder, current_folder);
    // The error is tested before the count, so a run that fails after writing some files is
    // reported as failed.
    if (!result.error.isEmpty()) {
        ui.error("Extraction Error", "An error occurred:\n" + result.error);
    } else if (result.count > 0) {
        ui.info("Extraction Complete",
                QString("Extracted %1 in-game insignia files to:\n%2").arg(result.count).arg(current_folder));
        load_dds_files();
        start_monitoring();
    } else {
        ui.warning("Nothing Extracted",
                   "No insignia files were found in the selected folder.\n"
                   "Make sure you selected the 'res/packages' folder inside your WoT installation.");
    }
    // All three outcomes arrive here, so the button is usable again after a failure too.
    if (extract_button) {
        extract_button->setEnabled(true);
        extract_button->setText(EXTRACT_CAPTION);
    }
}

void IngameInsignia::create_moe_from_set() {
    Interaction& ui = *interaction_;
    MoeModRequest request;
    request.set_folder = current_folder;
    request.base = current_base();
    request.include_custom = include_custom_marks;
    request.app_dir = application_folder();
    request.work_dir = QDir::currentPath();
    MoeModHooks hooks;
    // The hooks hold ui by reference, which is enough because it outlives the call below.
    hooks.may_replace = [&ui](const QString& path) { return confirm_replace(ui, path); };
    hooks.report_made = [&ui](const QString& title, const QString& text, const QString& package) {
        show_package_made(ui, title, text, package);
    };
    // The qualification is needed: the bare name would find this member function instead of the
    // free function.
    tarrowind::create_moe_from_set(request, ui, hooks);
}

}  // namespace tarrowind
