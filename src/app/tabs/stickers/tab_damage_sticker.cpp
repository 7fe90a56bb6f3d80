/*
 * Runs the page on which a paint splat is generated or a picture imported, tinted in one colour
 * per hit type, previewed and exported as a mod. The pictures are PNG files in images/paint;
 * image_files and current_image_index say which one is in use. Generating, importing and restoring
 * a state go through _reload_image_list, which reads the folder again, settles the index and ends
 * in display_images. Colour changes restyle the buttons and then redraw the same way. User actions
 * call undo_.record() last, because it notes what state() reads from the members and combo boxes
 * at that moment.
 */
#include "app/tabs/stickers/tab_damage_sticker.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/common/app_folder.h"
#include "app/common/design_bar.h"
#include "app/common/file_dialogs.h"
#include "app/common/file_drops.h"
#include "app/common/gui_interaction.h"
#include "app/common/image_helpers.h"
#include "app/common/outcome_dialogs.h"
#include "app/common/picture_slot.h"
#include "app/common/qt_image.h"
#include "app/common/scroll_page.h"
#include "app/common/theme_engine.h"
#include "app/common/tooltip_helper.h"
#include "app/common/undo_shortcuts.h"
#include "app/common/wheel_guard.h"
#include "app/tabs/stickers/tab_damage_sticker_plate.h"
#include "core/image/image_io.h"
#include "core/image/image_ops.h"
#include "core/stickers/splat_generator.h"
#include "core/stickers/sticker_colors.h"
#include "core/stickers/sticker_design.h"
#include "core/support/code_point_order.h"

namespace tarrowind {

namespace {

constexpr int PREVIEW_SIZE = 200;
constexpr int THUMBNAIL_SIZE = 32;

// Both tables run in the order of the hit type index, as do colors, button_labels, picker_buttons
// and image_labels; a new order has to be applied to all of them.
const std::array<QString, HIT_TYPE_COUNT> TOOLTIP_NAMES{"Ricochet", "HE hit", "Penetrating hit"};
const std::array<QString, HIT_TYPE_COUNT> TOOLTIP_DESCRIPTIONS{
    QString::fromUtf8("ricochet (no damage) decal \u2014 typically a light colour."),
    QString::fromUtf8("HE (high-explosive) hit decal \u2014 typically orange/red."),
    QString::fromUtf8("penetrating hit decal \u2014 typically dark/black."),
};

QString seed_text(int seed) {
    return QString("Seed: %1").arg(seed);
}

}  // namespace

// The order of the steps matters: build_widgets creates the labels and buttons that the later
// calls use, display_images needs the listing read before it, and undo_.start() follows once the
// page shows its first state.
DamageStickerGenerator::DamageStickerGenerator(QWidget* page) : root(page), splat_seed(random_splat_seed()) {
    // A rebuilt tab starts from an empty page.
    qDeleteAll(root->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // A QWidget does not accept a second layout while it has one, so the old one must go before
    // build_widgets. On a fresh page the pointer is null and the delete does nothing.
    delete root->layout();

    image_folder = QDir(application_folder()).filePath("images/paint");
    QDir().mkpath(image_folder);
    read_image_files();

    build_widgets();
    install_wheel_guard(root);
    // The page is a separate widget, so its resize events reach this object only through a filter.
    // It is installed after build_widgets, when top_row_ exists.
    root->installEventFilter(this);
    attach_tooltips();
    update_button_styles();
    display_images();

    // Dropped files take the same way as files chosen in the dialog: stored as PNG in
    // images/paint, selected and noted as one undo step.
    const auto take_drop = [this](const QString& path) { _load_image_file(path); };
    accept_file_drops(load_button, picture_suffixes(), take_drop);
    for (QLabel* label : image_labels) accept_file_drops(label, picture_suffixes(), take_drop);
    install_undo_shortcuts(
        root, [this] { undo(); }, [this] { redo(); });
    undo_.start();
}

// Notes the picture by file name, not by index, because a new file that sorts earlier shifts the
// positions. The index is used only after current_image_path() has confirmed that it is in range.
DamageStickerGenerator::State DamageStickerGenerator::state() const {
    const QString shown = current_image_path().isEmpty() ? QString() : image_files[current_image_index];
    return {splat_settings(), splat_seed, colors, shown};
}

void DamageStickerGenerator::set_state(const State& state) {
    // Each combo box calls undo_.record() when its index changes. The guard lives until the
    // function returns and so covers all three assignments below, which belong to one restored
    // state.
    const auto held = undo_.hold();
    // The boxes are not editable, so a text that is not among the items leaves the selection as it
    // was.
    splat_size_var->setCurrentText(state.splat.size);
    splat_satellites_var->setCurrentText(state.splat.splatter);
    splat_drips_var->setCurrentText(state.splat.drips);
    splat_seed = state.splat_seed;
    seed_label->setText(seed_text(splat_seed));
    colors = state.colors;
    update_button_styles();
    // The colours are in place by now, as the reload ends in display_images, which tints with
    // them. A noted picture that has left the folder is not found, and the index then stays or is
    // brought into range.
    _reload_image_list(state.current_image.isEmpty() ? std::nullopt : std::optional(state.current_image));
}

// A design carries the picture's full path, whereas the undo state holds just its file name.
nlohmann::ordered_json DamageStickerGenerator::design() const {
    const State now = state();
    return sticker_design_to_json(application_folder(),
                                  {now.splat, now.splat_seed, now.colors, current_image_path()});
}

void DamageStickerGenerator::put_design(const nlohmann::ordered_json& design) {
    const StickerDesignRead read = sticker_design_from_json(application_folder(), design);
    if (!read.error.isEmpty()) return;  // the design bar has refused it already
    // Only a picture of images/paint can be shown; another one leaves the current picture.
    const QFileInfo picture(read.design.image_path);
    // Compares directories, not texts, so that a relative and an absolute spelling of the same
    // folder match. The empty path is ruled out first, since it names no picture whose folder
    // could be compared.
    const bool in_folder =
        !read.design.image_path.isEmpty() && QDir(picture.absolutePath()) == QDir(image_folder);
    set_state({read.design.splat, read.design.splat_seed, read.design.colors,
               in_folder ? picture.fileName() : QString()});
    undo_.record();
}

// ---- widgets -----------------------------------------------------------------------------------

void DamageStickerGenerator::build_widgets() {
    auto* outer = new QVBoxLayout(make_scroll_page(root));
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The bar reaches the page only through these callbacks: it asks design() for what to store
    // and hands a chosen design to put_design.
    design_bar = new DesignBar(
        application_folder(), DesignKind::Stickers, [this] { return design(); },
        [this](const nlohmann::ordered_json& d) { put_design(d); }, check_sticker_design);
    auto* bar_row = new QHBoxLayout;
    bar_row->setContentsMargins(10, 10, 10, 0);
    bar_row->addWidget(design_bar);
    outer->addLayout(bar_row);

    auto* settings = new QHBoxLayout;
    settings->setSpacing(0);
    settings->addWidget(build_generator_box(), 0, Qt::AlignTop);
    settings->addSpacing(20);
    settings->addWidget(build_colour_box(), 0, Qt::AlignTop);
    settings->addStretch(1);
    auto* plate_box = new QGroupBox("In Game");
    auto* plate_layout = new QVBoxLayout(plate_box);
    plate_layout->setContentsMargins(5, 5, 5, 5);
    plate = new DamageStickerPlate;
    plate_layout->addWidget(plate);
    // arrange_top_row turns this layout and adds up the widths of its items 0 and 1, so the
    // settings and the plate box must remain its first two entries.
    top_row_ = new QBoxLayout(QBoxLayout::LeftToRight);
    top_row_->setContentsMargins(10, 10, 10, 5);
    top_row_->setSpacing(20);
    top_row_->addLayout(settings);
    top_row_->addWidget(plate_box, 0, Qt::AlignTop | Qt::AlignLeft);
    top_row_->addStretch(1);
    outer->addLayout(top_row_);

    outer->addLayout(build_previews());
    outer->addLayout(build_navigation());

    save_button = new QPushButton("&Save Images and Create Mod");
    save_button->setObjectName("save_button");
    set_widget_style(save_button, "Accent.TButton");
    connect(save_button, &QPushButton::clicked, this, [this] { save_images_to_root(); });
    outer->addSpacing(15);
    outer->addWidget(save_button, 0, Qt::AlignHCenter);
    outer->addSpacing(15);
    undo_status = new QLabel;
    undo_status->setObjectName("undo_status");
    outer->addWidget(undo_status, 0, Qt::AlignHCenter);
    outer->addStretch(1);
}

// Puts the plate beside the settings when both fit, otherwise below them. With margins of 10 and
// 10, the extra 20, and items 400 and 300 wide with a spacing of 20 each, the limit is 780: a page
// 780 wide stays in a row, one of 779 is stacked. The width hints of the two items do not depend
// on the current direction, so the choice does not flip back and forth at one size.
void DamageStickerGenerator::arrange_top_row() {
    const QMargins m = top_row_->contentsMargins();
    int wide = m.left() + m.right() + 20;  // and the page's own frame
    for (int i = 0; i < 2; ++i) wide += top_row_->itemAt(i)->sizeHint().width() + top_row_->spacing();
    top_row_->setDirection(root->width() >= wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// The event is only observed: the base class returns false, so the page still handles its own
// resize.
bool DamageStickerGenerator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == root && event->type() == QEvent::Resize) arrange_top_row();
    return QObject::eventFilter(watched, event);
}

QWidget* DamageStickerGenerator::build_generator_box() {
    auto* box = new QGroupBox("Generate Paint Splat");
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(10, 10, 10, 10);

    auto add_choice = [&](int row, const QString& caption, const QStringList& values, const QString& shown,
                          const QString& object_name) {
        grid->addWidget(new QLabel(caption), row, 0);
        auto* combo = new QComboBox;
        combo->setObjectName(object_name);
        combo->addItems(values);
        combo->setCurrentText(shown);
        // Connected after the default has been selected, so that filling the box does not record
        // an undo step. From then on a change of choice is a step of its own, but no splat is made
        // until a button asks for one.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { undo_.record(); });
        grid->addWidget(combo, row, 1);
        return combo;
    };
    // The item texts are also the values: splat_settings() passes them on as they stand and
    // set_state looks them up again. Rewording one changes what the generator receives and what a
    // stored state can match.
    splat_size_var = add_choice(0, "Splat Size:", {"Small", "Medium", "Large"}, "Medium", "splat_size_var");
    splat_satellites_var =
        add_choice(1, "Splatter:", {"Few", "Some", "Many"}, "Some", "splat_satellites_var");
    splat_drips_var = add_choice(2, "Drips:", {"None", "Few", "Many"}, "Few", "splat_drips_var");

    seed_label = new QLabel(seed_text(splat_seed));
    seed_label->setObjectName("seed_label");
    set_widget_style(seed_label, "Hint.TLabel");
    auto* seed_row = new QVBoxLayout;
    seed_row->setContentsMargins(0, 6, 0, 0);
    seed_row->addWidget(seed_label);
    grid->addLayout(seed_row, 3, 0, 1, 2);

    auto* generate = new QPushButton("&Generate New Splat");
    set_widget_style(generate, "Accent.TButton");
    connect(generate, &QPushButton::clicked, this, [this] { generate_and_add_splat(); });
    grid->addWidget(generate, 4, 0, 1, 2);

    // Draws a new seed before generating, whereas the button above keeps the seed shown, so that
    // the choices can be varied on one seed.
    auto* randomize = new QPushButton("Randomize Shape");
    randomize->setObjectName("randomize_button");
    connect(randomize, &QPushButton::clicked, this, [this] { randomize_and_generate(); });
    grid->addWidget(randomize, 5, 0, 1, 2);

    load_button = new QPushButton("&Load Custom Image");
    load_button->setObjectName("load_button");
    connect(load_button, &QPushButton::clicked, this, [this] { load_custom_image(); });
    auto* load_row = new QVBoxLayout;
    load_row->setContentsMargins(0, 10, 0, 0);
    load_row->addWidget(load_button);
    grid->addLayout(load_row, 6, 0, 1, 2);

    PictureSlot::Setup setup;
    setup.suffixes = picture_suffixes();
    // The slot's own way of taking a file ends in the same import as the load button and the
    // previews.
    setup.take = [this](const QString& path) { _load_image_file(path); };
    setup.empty_text = "No picture in images/paint/";
    setup.thumbnail_size = THUMBNAIL_SIZE;
    picture_slot = new PictureSlot(std::move(setup));
    picture_slot->layout()->setContentsMargins(0, 4, 0, 0);
    picture_slot->thumbnail()->setObjectName("picture_thumbnail");
    picture_slot->name_label()->setObjectName("picture_caption");
    grid->addWidget(picture_slot, 7, 0, 1, 2);
    return box;
}

QWidget* DamageStickerGenerator::build_colour_box() {
    auto* box = new QGroupBox("Hit Type Colors");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);
    for (int i = 0; i < HIT_TYPE_COUNT; ++i) {
        auto* button = new QPushButton(button_labels[i]);
        button->setObjectName(QString("picker_button_%1").arg(i));
        // The index is captured by value, because the loop variable is gone by the time of a
        // click.
        connect(button, &QPushButton::clicked, this, [this, i] { open_color_picker(i); });
        picker_buttons[i] = button;
        column->addWidget(button);
    }
    auto* reset = new QPushButton("Reset Colors");
    connect(reset, &QPushButton::clicked, this, [this] { reset_colors(); });
    column->addSpacing(10);
    column->addWidget(reset);
    return box;
}

// The returned layout has no parent yet; the caller's addLayout takes ownership of it and its
// labels.
QLayout* DamageStickerGenerator::build_previews() {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(30);  // 15 pixels on each side of every column
    for (int i = 0; i < HIT_TYPE_COUNT; ++i) {
        auto* caption = new QLabel(button_labels[i]);
        caption->setAlignment(Qt::AlignCenter);
        grid->addWidget(caption, 0, i);
        auto* label = new QLabel;
        label->setObjectName(QString("image_label_%1").arg(i));
        // The fixed size equals the size display_images scales to, so the pixmaps fill the labels
        // exactly and the grid keeps its shape from picture to picture.
        label->setFixedSize(PREVIEW_SIZE, PREVIEW_SIZE);
        image_labels[i] = label;
        grid->addWidget(label, 1, i);
    }
    status_label = new QLabel;
    status_label->setObjectName("status_label");
    status_label->setAlignment(Qt::AlignCenter);
    status_label->setWordWrap(true);
    // Hidden until display_images has a read error to show.
    status_label->hide();
    grid->addWidget(status_label, 2, 0, 1, HIT_TYPE_COUNT);

    auto* centred = new QHBoxLayout;
    centred->setContentsMargins(15, 10, 15, 0);
    centred->addStretch(1);
    centred->addLayout(grid);
    centred->addStretch(1);
    return centred;
}

QLayout* DamageStickerGenerator::build_navigation() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 10, 0, 0);
    row->setSpacing(40);  // 20 pixels on both sides of each
    auto* prev = new QPushButton("< Prev");
    prev->setObjectName("prev_button");
    connect(prev, &QPushButton::clicked, this, [this] { change_image(-1); });
    // Left empty here; display_images writes the position.
    counter_label = new QLabel;
    counter_label->setObjectName("counter_label");
    counter_label->setAlignment(Qt::AlignCenter);
    auto* next = new QPushButton("Next >");
    next->setObjectName("next_button");
    connect(next, &QPushButton::clicked, this, [this] { change_image(1); });
    row->addStretch(1);
    row->addWidget(prev);
    row->addWidget(counter_label);
    row->addWidget(next);
    row->addStretch(1);
    return row;
}

// Needs the counter, the colour buttons and the picture slot, so it must run after build_widgets.
void DamageStickerGenerator::attach_tooltips() {
    new Tooltip(counter_label, QString::fromUtf8("Current image position \u2014 use Prev / Next to browse\n"
                                                 "all PNGs in the images/paint/ folder."));
    for (int i = 0; i < HIT_TYPE_COUNT; ++i)
        new Tooltip(picker_buttons[i], QString("Click to choose the colour for the %1 decal\n(%2)")
                                           .arg(TOOLTIP_NAMES[i], TOOLTIP_DESCRIPTIONS[i]));
    new Tooltip(picture_slot->thumbnail(),
                "The picture in use. Drop a PNG or JPG here, on the previews\nor on "
                "Load Custom Image to add it to images/paint/.");
}

// ---- splats --------------------------------------------------------------------------------------

SplatSettings DamageStickerGenerator::splat_settings() const {
    // The texts are matched by position: size, splatter, drips.
    return {splat_size_var->currentText(), splat_satellites_var->currentText(),
            splat_drips_var->currentText()};
}

// Reads the choices and the seed at the time of the call and stores nothing, neither in the object
// nor on disk.
Image DamageStickerGenerator::_make_splat_image() const {
    return make_splat_image(splat_settings(), splat_seed);
}

// The file name holds the seed alone: seed 42 gives splat_42.png whatever the three choices are.
// When saving fails, the list, the selected picture and the undo history stay as they were.
void DamageStickerGenerator::generate_and_add_splat() {
    const QString name = QString("splat_%1.png").arg(splat_seed);
    const QString error = save_png(_make_splat_image(), QDir(image_folder).filePath(name));
    if (!error.isEmpty()) {
        console_line("Could not save the splat: " + error);
        return;
    }
    // Reading the folder again finds the new file at its sorted place and selects it by name.
    _reload_image_list(name);
    undo_.record();
}

void DamageStickerGenerator::randomize_and_generate() {
    // The seed must change before generating, because both the picture and its file name are made
    // from it.
    splat_seed = random_splat_seed();
    seed_label->setText(seed_text(splat_seed));
    generate_and_add_splat();
}

// ---- list and previews -----------------------------------------------------------------------------

void DamageStickerGenerator::read_image_files() {
    // Rebuilds only the list and leaves current_image_index alone. After files have disappeared
    // the index can lie past the end until _reload_image_list corrects it.
    image_files.clear();
    // A picture saved under a name beginning with a dot is listed like any other.
    for (const QString& name : QDir(image_folder).entryList(QDir::Files | QDir::Hidden))
        if (name.endsWith(".png", Qt::CaseInsensitive)) image_files << name;
    // Sorting here fixes the order that the counter and Prev / Next follow, independent of the
    // order in which the folder is listed.
    sort_by_code_point(image_files);
}

void DamageStickerGenerator::_reload_image_list(const std::optional<QString>& select_filename) {
    read_image_files();

    // The name has to match exactly, including case. In the list a.png, b.png, c.png the name
    // b.png gives 1; a missing name, or none at all, gives -1 and the old index is considered
    // instead.
    const qsizetype selected = select_filename ? image_files.indexOf(*select_filename) : -1;
    if (selected >= 0)
        current_image_index = static_cast<int>(selected);
    else if (current_image_index >= image_files.size())
        current_image_index = std::max(0, static_cast<int>(image_files.size()) - 1);
    display_images();
}

// The empty result is the page's sign for "no picture"; state() and display_images() test for it
// before they use the index or load a file.
QString DamageStickerGenerator::current_image_path() const {
    if (current_image_index < 0 || current_image_index >= image_files.size()) return {};
    return QDir(image_folder).filePath(image_files[current_image_index]);
}

void DamageStickerGenerator::display_images() {
    counter_label->setText(image_files.isEmpty()
                               ? QString("0 / 0")
                               : QString("%1 / %2").arg(current_image_index + 1).arg(image_files.size()));
    const Image checker = make_checkerboard(PREVIEW_SIZE, PREVIEW_SIZE);
    // Takes away the message of an earlier picture; only the failure branch below shows it again.
    status_label->hide();

    const QString path = current_image_path();
    ImageLoadResult loaded;
    if (!path.isEmpty()) loaded = load_image(path);
    picture_slot->show_image(loaded.ok() ? &loaded.image : nullptr,
                             path.isEmpty() ? QString() : QFileInfo(path).fileName(), true);
    // The plate is updated on failure too, with an empty image, so that it is not left with the
    // previous picture.
    plate->set_source(loaded.ok() ? loaded.image : Image(), colors);
    // Both an empty folder and an unreadable file end in bare checkerboards, but only the
    // unreadable file gets a message.
    if (path.isEmpty() || !loaded.ok()) {
        const QPixmap bare = to_pixmap(checker);
        for (QLabel* label : image_labels) label->setPixmap(bare);
        if (!path.isEmpty()) {
            // A picture that cannot be decoded must not take the tab down; say why it is blank.
            console_line(loaded.error);
            status_label->setText("Could not read the image: " + loaded.error);
            status_label->show();
        }
        return;
    }
    for (int i = 0; i < HIT_TYPE_COUNT; ++i) {
        const Image tinted =
            resize_lanczos(replace_color_with_selected(loaded.image, colors[i]), PREVIEW_SIZE, PREVIEW_SIZE);
        // The tinted picture is laid over the checkerboard so that its transparent parts can be
        // told from its colours. Both are PREVIEW_SIZE square by now.
        image_labels[i]->setPixmap(to_pixmap(alpha_composited(checker, tinted)));
    }
}

void DamageStickerGenerator::change_image(int direction) {
    // Besides having nothing to show, an empty list would make the modulo below divide by zero.
    if (image_files.isEmpty()) return;
    const int count = static_cast<int>(image_files.size());
    // Wraps at both ends. In C++ the remainder of a negative number is negative, hence the added
    // count: with 5 files, index 0 and -1 give (-1 + 5) % 5 = 4, and index 4 and +1 give 0.
    current_image_index = ((current_image_index + direction) % count + count) % count;
    display_images();
    undo_.record();
}

// ---- colours --------------------------------------------------------------------------------------

void DamageStickerGenerator::update_button_styles() {
    for (int i = 0; i < HIT_TYPE_COUNT; ++i) {
        QPushButton* button = picker_buttons[i];
        const QString hex = rgb_to_hex(colors[i]);
        // The index and the button's address give each button a style name of its own, so
        // colouring one does not restyle another.
        const QString style =
            QString("DamagePickerButton%1%2.TButton").arg(i).arg(reinterpret_cast<quintptr>(button));
        StyleOptions options;
        options.background = hex;
        // The text turns black or white to suit the background, as get_text_color_for_rgb decides.
        options.foreground = get_text_color_for_rgb(colors[i]) == "black" ? "#000000" : "#ffffff";
        options.padding = 6;
        if (configure_style(style, options)) {
            set_widget_style(button, style);
            // Also takes off the colour code that the other branch may have added earlier.
            button->setText(button_labels[i]);
        } else {
            // Without a style the button cannot show its colour, so the caption names it, for
            // example #ff0000 in brackets after the label.
            button->setText(QString("%1 (%2)").arg(button_labels[i], hex));
        }
    }
}

void DamageStickerGenerator::open_color_picker(int index) {
    const Rgb current = colors[index];
    const QColor chosen = QColorDialog::getColor(QColor(current.r, current.g, current.b), root,
                                                 "Select color for " + button_labels[index]);
    // A cancelled dialog returns an invalid colour; returning here keeps the old one and records
    // no step.
    if (!chosen.isValid()) return;
    colors[index] = {chosen.red(), chosen.green(), chosen.blue()};
    // The button styles and the previews are both derived from `colors`, so a change has to be
    // followed by both calls before the undo step is noted.
    update_button_styles();
    display_images();
    undo_.record();
}

// Resets the colours alone; the picture, the splat choices and the seed stay.
void DamageStickerGenerator::reset_colors() {
    colors = DEFAULT_STICKER_COLORS;
    update_button_styles();
    display_images();
    undo_.record();
}

// ---- loading and export ----------------------------------------------------------------------------

void DamageStickerGenerator::load_custom_image() {
    const QString path = ask_open_file(root, "Select Image", "Image files (*.png *.jpg *.jpeg)",
                                       DialogPurpose::StickerPicture);
    // The path is empty when the dialog was cancelled.
    if (path.isEmpty()) return;
    _load_image_file(path);
}

// Decodes the picture and writes it anew as PNG instead of copying the file, because the listing
// takes only .png names. The first error wins: a file that cannot be decoded is never saved, and
// any error ends in one message with the list and the undo history unchanged.
void DamageStickerGenerator::_load_image_file(const QString& path) {
    const ImageLoadResult loaded = load_image(path);
    QString error = loaded.error;
    QString target = QFileInfo(path).fileName();
    // completeBaseName drops only the last suffix, so photo.v2.jpg becomes photo.v2.png. A name
    // such as A.PNG already counts as PNG and is kept as it is.
    if (!target.endsWith(".png", Qt::CaseInsensitive)) target = QFileInfo(target).completeBaseName() + ".png";
    if (error.isEmpty()) error = save_png(loaded.image, QDir(image_folder).filePath(target));
    if (!error.isEmpty()) {
        QMessageBox::critical(root, "Error", "Could not load image: " + error);
        return;
    }
    // Selects the picture under the name it was stored with, which can differ from the name of the
    // file that was chosen.
    _reload_image_list(target);
    undo_.record();
}

// Hands over the path of the untinted picture together with the colours, not the tinted previews.
// The path is empty when the folder holds no picture.
void DamageStickerGenerator::save_images_to_root() {
    StickerExportRequest request;
    request.app_dir = application_folder();
    request.work_dir = QDir::currentPath();
    request.image_path = current_image_path();
    request.colors = colors;
    GuiInteraction interaction(root);
    // Both callbacks refer to the local `interaction`, so they may be called only while the export
    // below is running, not kept beyond it.
    request.may_replace = [&](const QString& path) { return confirm_replace(interaction, path); };
    request.created = [&](const QString& title, const QString& text, const QString& path) {
        show_package_made(interaction, title, text, path);
    };
    // The qualified name picks the free function; without it the name would resolve to this
    // member.
    tarrowind::save_images_to_root(request, interaction);
}

}  // namespace tarrowind
