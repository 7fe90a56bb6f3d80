/*
 * Builds the mark designer page and connects its controls to one design. A control is tied to its
 * setting by a field name: the same string looks up the initial value in `controls`, keys the
 * widget maps and is passed to the handler when the user acts. The constructor creates the
 * settings on the left, three mark previews below them and the barrel preview on the right, then
 * draws everything and starts the undo history last. Construction order counts, since later steps
 * use widgets and mark settings that earlier ones stored.
 */
#include "app/tabs/marks/tab_moe_creator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "app/common/app_folder.h"
#include "app/common/design_bar.h"
#include "app/common/file_drops.h"
#include "app/common/gui_interaction.h"
#include "app/common/image_helpers.h"
#include "app/common/picture_slot.h"
#include "app/common/scroll_page.h"
#include "app/common/theme_engine.h"
#include "app/common/tooltip_helper.h"
#include "app/common/undo_shortcuts.h"
#include "app/common/wheel_guard.h"
#include "core/marks/barrel_render.h"
#include "core/marks/mark_design.h"
#include "core/marks/mark_renderer.h"

namespace tarrowind {

namespace {

// Gives the box a QGridLayout, which grid_of depends on. A frame passed to grid_of or
// _create_color_button has to be made this way.
QGroupBox* labelled_frame(const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(5, 2, 5, 2);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(5);
    return box;
}

// The cast is unchecked: a frame whose layout is not a QGridLayout would give undefined behaviour,
// so use it just on boxes from labelled_frame.
QGridLayout* grid_of(QWidget* frame) {
    return static_cast<QGridLayout*>(frame->layout());
}

// The first index is the mark number minus one, the second the button. Mark 3 has no row because
// it offers no choice. The captions table below must keep the same order, as build_mark_column
// pairs the two by index; these strings are also what select_position compares with the stored
// position.
const char* const POSITION_VALUES[2][3] = {{"left", "middle", "right"},
                                           {"left_middle", "middle_right", "left_right"}};
const char* const POSITION_CAPTIONS[2][3] = {{"Left", "Middle", "Right"}, {"L+M", "M+R", "L+R"}};
const char* const MARK_CAPTIONS[3] = {"Mark 1 (small)", "Mark 2 (medium)", "Mark 3 (large)"};
// One string serves two uses: it is stored as the dialog's filter and, through filter_suffixes,
// decides which dropped files a slot takes. A format added here reaches both.
const QString ANY_PICTURE = "Image Files (*.png *.jpg *.jpeg)";
const QString PNG_PICTURE = "Image Files (*.png)";

// The file suffixes a dialog filter such as "Image Files (*.png *.jpg)" offers, without the dots.
QStringList filter_suffixes(const QString& filter) {
    // For "Image Files (*.png *.jpg)" the first section leaves "*.png *.jpg)", the second "*.png
    // *.jpg", and the loop turns that into "png" and "jpg". Only the first parenthesised group is
    // read, and a filter without parentheses gives an empty list.
    const QString patterns = filter.section('(', 1).section(')', 0, 0);
    QStringList suffixes;
    for (const QString& pattern : patterns.split(' ', Qt::SkipEmptyParts))
        suffixes << pattern.section('.', 1);
    return suffixes;
}

}  // namespace

ImagePreviewGenerator::ImagePreviewGenerator(QWidget* page,
                                             std::function<void(const QString&)> on_dds_set_created_callback)
    : root(page),
      on_dds_set_created(std::move(on_dds_set_created_callback)),
      interaction_(std::make_unique<GuiInteraction>(page)) {
    // Has to come before build_lower_frame, which dereferences the stripe position of marks 1 and
    // 2 to check the right radio buttons.
    _mark_settings = MoeCreatorState::default_marks();

    // A QWidget refuses a second layout while it has one, so the old one goes first. On a fresh
    // page the pointer is null and the delete does nothing.
    delete page->layout();  // a page rebuilt after a theme change still holds the old layout
    // Three 256-pixel canvases and the barrel are wider than the smallest window: the page scrolls.
    // The settings above the mark previews on the left; the insignia browser above the barrel on the right,
    // so neither column leaves a gap below the shorter part of the other.
    QWidget* contents = make_scroll_page(page);
    auto* columns = new QHBoxLayout(contents);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    auto* left = new QVBoxLayout();
    auto* right = new QVBoxLayout();
    right->setContentsMargins(0, 2, 0, 4);
    right->setSpacing(8);
    columns->addLayout(left);
    columns->addLayout(right);
    // The stretch takes the spare width of a wide window, so the two columns stay together at the
    // left instead of spreading apart.
    columns->addStretch(1);
    design_bar = new DesignBar(
        application_folder(), DesignKind::Moe, [this] { return design(); },
        [this](const nlohmann::ordered_json& d) { put_design(d); }, check_moe_design, contents);
    auto* bar_row = new QHBoxLayout;
    bar_row->setContentsMargins(10, 8, 10, 0);
    bar_row->addWidget(design_bar);
    left->addLayout(bar_row);
    auto* upper = new QWidget(contents);
    auto* lower = new QWidget(contents);
    left->addWidget(upper);
    left->addWidget(lower);
    left->addStretch(1);
    build_upper_frame(upper);
    build_lower_frame(lower);
    // run_frame is created inside build_upper_frame although it is shown in this column, so that
    // call must come before this line.
    right->addWidget(run_frame);
    right->addWidget(build_barrel_frame(contents));
    right->addStretch(1);
    // Needs both frames built: it looks up the first mark canvas and the colour buttons that they
    // store.
    _attach_tooltips();
    install_wheel_guard(page);
    install_undo_shortcuts(
        page, [this] { undo(); }, [this] { redo(); });
    _redraw_all();
    show_pictures();
    // Comes last, when state and widgets hold the complete initial design. The handlers connected
    // above record into this same history.
    undo_.start();
}

ImagePreviewGenerator::~ImagePreviewGenerator() = default;

// Takes ownership and destroys the object held until now, which at first is the GuiInteraction
// made in the constructor.
void ImagePreviewGenerator::set_interaction(std::unique_ptr<Interaction> interaction) {
    interaction_ = std::move(interaction);
}

// Creates the settings groups and the empty run_frame. The field names passed to the helpers must
// exist in `controls` with the matching type: the slider helper reads an int and the check box
// helper a bool, and std::get throws on a variant that holds another type.
void ImagePreviewGenerator::build_upper_frame(QWidget* upper) {
    auto* grid = new QGridLayout(upper);
    grid->setContentsMargins(5, 2, 5, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);

    QGroupBox* stripe = labelled_frame("Stripe Settings", upper);
    add_slider(grid_of(stripe), 0, 0, "Stripe Height:", "stripe_height", 0, 260);
    add_slider(grid_of(stripe), 1, 0, "Stripe Width:", "stripe_width", 0, 86);
    _create_color_button(stripe, "Stripe Color", "stripe_color_val", controls.stripe_color_val, 2, 0);
    _create_color_button(stripe, "Stripe Border Color", "stripe_border_color_val",
                         controls.stripe_border_color_val, 2, 1);
    add_slider(grid_of(stripe), 3, 0, "Stripe Border Size:", "stripe_border_size", 0, 10);
    add_picture_button(grid_of(stripe), 4, 0, "Stripe Image", "stripe_image_path", "Select Stripe Image",
                       ANY_PICTURE, DialogPurpose::StripePicture);
    add_check_box(grid_of(stripe), 4, 1, 1, "Use Stripe Image", "use_stripe_image");

    QGroupBox* shape = labelled_frame("Shape Settings", upper);
    auto* shape_grid = grid_of(shape);
    shape_grid->addWidget(new QLabel("Shape:", shape), 0, 0);
    shape_menu = new QComboBox(shape);
    shape_menu->addItems(mark_shape_names());
    // Set before the signal is connected, so the initial choice is neither propagated nor recorded
    // as an undo step. A combo box that is not editable ignores a name missing from its list and
    // stays on the first entry.
    shape_menu->setCurrentText(controls.shape_type);
    // This signal also fires when code changes the selection, not just on a user's choice. The
    // change is propagated first and recorded after it.
    connect(shape_menu, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        _propagate("shape_type", text);
        undo_.record();
    });
    shape_grid->addWidget(shape_menu, 0, 1);
    add_slider(shape_grid, 1, 0, "Shape Size:", "shape_size", 10, 55);
    _create_color_button(shape, "Shape Color", "shape_color_val", controls.shape_color_val, 2, 0);
    _create_color_button(shape, "Shape Border Color", "shape_border_color_val",
                         controls.shape_border_color_val, 2, 1);
    add_slider(shape_grid, 3, 0, "Shape Border Size:", "shape_border_size", 0, 10);
    add_picture_button(shape_grid, 4, 0, "Shape Image", "shape_image_path", "Select Shape Image", PNG_PICTURE,
                       DialogPurpose::ShapePicture);
    add_check_box(shape_grid, 4, 1, 2, "Use Image as Shape", "enable_image");
    add_check_box(shape_grid, 5, 1, 1, "Retain Aspect Ratio", "retain_aspect_ratio");

    QGroupBox* background = labelled_frame("Background Settings", upper);
    _create_color_button(background, "Background Color", "bg_color_val", controls.bg_color_val, 0, 0);
    add_check_box(grid_of(background), 1, 0, 1, "Use Transparent Background", "use_transparent_bg");
    add_picture_button(grid_of(background), 2, 0, "Background Image", "bg_image_path",
                       "Select Background Image", ANY_PICTURE, DialogPurpose::StripePicture);
    add_check_box(grid_of(background), 3, 0, 1, "Use Background Image", "use_bg_image");

    // Its parent is the page contents rather than `upper`, because the constructor places it above
    // the barrel in the right column. Nothing is put into it here.
    run_frame = new QGroupBox("Create Mod from Selected Set", upper->parentWidget());

    QGroupBox* dirt = labelled_frame("Dirt Settings", upper);
    add_slider(grid_of(dirt), 0, 0, "Dirt Intensity:", "dirt_intensity", 0, 100);
    add_picture_button(grid_of(dirt), 1, 0, "Dirt Texture", "texture_image_path", "Select Texture Image",
                       PNG_PICTURE, DialogPurpose::DistressTexture);
    add_check_box(grid_of(dirt), 2, 0, 1, "Apply Dirt Effect", "apply_dirt_effect");

    QGroupBox* wear = labelled_frame("Wear Settings", upper);
    add_slider(grid_of(wear), 0, 2, "Wear Intensity:", "wear_intensity", 0, 100);
    add_picture_button(grid_of(wear), 1, 2, "Wear Texture", "wear_texture_path", "Select Wear Texture Image",
                       PNG_PICTURE, DialogPurpose::DistressTexture);
    add_check_box(grid_of(wear), 2, 2, 1, "Apply Wear Effect", "apply_wear_effect_var");

    QGroupBox* dds = labelled_frame("Create DDS Set", upper);
    auto* dds_grid = grid_of(dds);
    auto* note = new QLabel("This will create a DDS image set \nand save it to 'images/Insignia/'.\n", dds);
    note->setAlignment(Qt::AlignCenter);
    dds_grid->addWidget(note, 0, 0);
    create_dds_button = new QPushButton("&Create DDS Set", dds);
    set_widget_style(create_dds_button, "Accent.TButton");
    connect(create_dds_button, &QPushButton::clicked, this, [this] { create_dds_set(); });
    dds_grid->addWidget(create_dds_button, 3, 0);
    reset_button = new QPushButton("&Reset to Defaults", dds);
    connect(reset_button, &QPushButton::clicked, this, [this] {
        reset_to_defaults();
        undo_.record();
    });
    dds_grid->addWidget(reset_button, 4, 0);
    dds_grid->setVerticalSpacing(5);

    grid->addWidget(stripe, 0, 0, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(shape, 0, 1, Qt::AlignTop);
    grid->addWidget(background, 0, 2, Qt::AlignTop);
    grid->addWidget(dirt, 1, 0, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(wear, 1, 1, Qt::AlignTop);
    grid->addWidget(dds, 1, 2, Qt::AlignTop);
}

// Takes two grid cells, the caption at `col` and the slider with its number box at `col + 1`. The
// box does not touch the design itself: typing 40 sets the slider to 40, and the slider's signal
// then calls on_slider_moved with the field and 40. Changes from either control therefore take one
// path.
void ImagePreviewGenerator::add_slider(QGridLayout* grid, int row, int col, const QString& caption,
                                       const QString& field, int lo, int hi) {
    QWidget* parent = grid->parentWidget();
    grid->addWidget(new QLabel(caption, parent), row, col);
    // The slider and the value it stands at share the cell; typing a value moves the slider when the
    // number is committed.
    auto* cell = new QWidget(parent);
    auto* row_layout = new QHBoxLayout(cell);
    row_layout->setContentsMargins(0, 0, 0, 0);
    row_layout->setSpacing(3);
    auto* slider = new QSlider(Qt::Horizontal, cell);
    slider->setRange(lo, hi);
    // The range must be set first: a new QSlider spans 0 to 99, so a stripe height of 200 would be
    // cut to 99. A stored value outside the range is clamped, and the box below copies the
    // slider's value so that both start out equal.
    slider->setValue(std::get<int>(*controls.get(field)));
    slider->setMinimumWidth(70);
    row_layout->addWidget(slider, 1);
    sliders[field] = slider;
    auto* box = new QSpinBox(cell);
    box->setRange(lo, hi);
    box->setValue(slider->value());
    // With tracking on, typing 120 would report 1, 12 and 120 as three separate changes.
    box->setKeyboardTracking(false);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString::number(hi)) + 34);
    box->setAccessibleName(QString(caption).remove(':'));
    row_layout->addWidget(box);
    grid->addWidget(cell, row, col + 1);
    value_boxes[field] = box;
    // `field` is captured as a copy, since the reference parameter is gone by the time the signal
    // fires. isSliderDown lets the handler tell a drag from a typed or keyboard change.
    connect(slider, &QSlider::valueChanged, this,
            [this, field, slider](int value) { on_slider_moved(field, value, slider->isSliderDown()); });
    undo_.end_gesture_on_release(slider, this);
    connect(box, &QSpinBox::valueChanged, slider, &QSlider::setValue);
}

void ImagePreviewGenerator::add_check_box(QGridLayout* grid, int row, int col, int col_span,
                                          const QString& caption, const QString& field) {
    auto* box = new QCheckBox(caption, grid->parentWidget());
    // Done before connecting, so loading the initial state does not run on_box_toggled while the
    // page is still being built.
    box->setChecked(std::get<bool>(*controls.get(field)));
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) { on_box_toggled(field, on); });
    grid->addWidget(box, row, col, 1, col_span);
    check_boxes[field] = box;
}

// Needs a frame whose layout is a grid, as labelled_frame makes. `initial_color` is used for the
// first styling only; a click passes the attribute name on to _pick_color. The caption is kept in
// color_captions_ because styling a button takes its text along with the colour.
QPushButton* ImagePreviewGenerator::_create_color_button(QWidget* frame, const QString& label,
                                                         const QString& attr, const QString& initial_color,
                                                         int row, int col) {
    auto* button = new QPushButton(label, frame);
    _apply_button_style(button, initial_color, label);
    connect(button, &QPushButton::clicked, this, [this, attr, label] { _pick_color(attr, label); });
    grid_of(frame)->addWidget(button, row, col);
    color_buttons[attr] = button;
    color_captions_[attr] = label;
    return button;
}

void ImagePreviewGenerator::add_picture_button(QGridLayout* grid, int row, int col, const QString& caption,
                                               const QString& field, const QString& title,
                                               const QString& filter, DialogPurpose purpose) {
    // The pick callback carries just the field name; title, filter and purpose are kept here under
    // that name. A dropped file needs none of them and goes straight to _set_picture, limited to
    // the suffixes of the same filter.
    picture_dialogs_[field] = {title, filter, purpose};
    PictureSlot::Setup setup;
    setup.pick_caption = caption;
    setup.pick = [this, field] { choose_picture(field); };
    setup.suffixes = filter_suffixes(filter);
    setup.take = [this, field](const QString& path) { _set_picture(field, path); };
    setup.clear = [this, field] { clear_picture(field); };
    setup.unused_note = "(not in use yet)";
    auto* slot = new PictureSlot(std::move(setup), grid->parentWidget());
    grid->addWidget(slot, row, col);
    picture_slots[field] = slot;
    picture_buttons[field] = slot->button();
}

void ImagePreviewGenerator::build_lower_frame(QWidget* lower) {
    auto* row = new QHBoxLayout(lower);
    row->setContentsMargins(5, 4, 5, 4);
    row->setSpacing(10);

    auto* marks = new QFrame(lower);
    marks->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    marks->setLineWidth(2);
    auto* columns = new QHBoxLayout(marks);
    columns->setContentsMargins(4, 4, 4, 4);
    columns->setSpacing(5);
    for (int idx = 1; idx <= 3; ++idx) columns->addWidget(build_mark_column(idx, marks));
    row->addWidget(marks, 0, Qt::AlignTop);
    row->addStretch(1);
}

// `idx` runs from 1 to 3 while the arrays start at 0, hence the `idx - 1` throughout. The column's
// button and canvas are stored in those arrays, and for marks 1 and 2 the position group as well.
QWidget* ImagePreviewGenerator::build_mark_column(int idx, QWidget* parent) {
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    auto* toggle = new QPushButton(column);
    toggle->setCursor(Qt::PointingHandCursor);
    connect(toggle, &QPushButton::clicked, this, [this, idx] { _toggle_mark(idx); });
    // Stored before show_active is called, because show_active fetches the button from this array.
    _mark_active_btns[idx - 1] = toggle;
    show_active(idx);
    layout->addWidget(toggle);

    auto* caption = new QLabel(MARK_CAPTIONS[idx - 1], column);
    caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption);

    auto* selector = new QWidget(column);
    auto* selector_row = new QHBoxLayout(selector);
    selector_row->setContentsMargins(0, 0, 0, 0);
    selector_row->setAlignment(Qt::AlignCenter);
    // Marks 1 and 2 get a button group; mark 3 gets a plain label and no group, so select_position
    // may be called for 1 and 2 only.
    if (idx < 3) {
        auto* group = new QButtonGroup(this);
        for (int i = 0; i < 3; ++i) {
            auto* radio = new QRadioButton(POSITION_CAPTIONS[idx - 1][i], selector);
            // The property holds the value matched by select_position, apart from the text shown:
            // the second button of mark 2 reads "M+R" and carries "middle_right".
            radio->setProperty("value", QString(POSITION_VALUES[idx - 1][i]));
            group->addButton(radio, i);
            selector_row->addWidget(radio);
        }
        _mark_position_groups[idx - 1] = group;
        // The group has to be stored first, as select_position reads it from the array. The
        // position is dereferenced, so marks 1 and 2 must have one set.
        select_position(idx, *_mark_settings[idx - 1].stripe_position);
        connect(group, &QButtonGroup::idClicked, this, [this, idx](int) { _set_position(idx); });
    } else {
        auto* all = new QLabel("All positions", selector);
        all->setStyleSheet("color: #888888;");
        selector_row->addWidget(all);
    }
    layout->addWidget(selector);

    // The 256 x 256 picture area with a one-pixel outline around it, so a white mark stays apart from a
    // light page.
    auto* canvas = new QLabel(column);
    canvas->setFixedSize(MARK_SIZE + 2, MARK_SIZE + 2);
    canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    canvas->setStyleSheet(QString("background: %1; border: 1px solid %2;")
                              .arg(CURRENT.canvas_bg, outline_colour(CURRENT, {CURRENT.bg})));
    _mark_canvases[idx - 1] = canvas;
    // A picture dropped on a preview becomes the background picture, as "Background Image" would take it.
    accept_file_drops(canvas, filter_suffixes(ANY_PICTURE),
                      [this](const QString& path) { _set_picture("bg_image_path", path); });
    layout->addWidget(canvas);
    return column;
}

// Builds the mark choice, the thickness controls and the picture area. Choosing a mark redraws at
// once, while a thickness change goes through _schedule_3d_refresh, since a drag reports many
// values in a row. Initial values are set before the signals are connected, so no handler runs
// before the timer at the end exists.
QGroupBox* ImagePreviewGenerator::build_barrel_frame(QWidget* parent) {
    auto* frame = new QGroupBox("3D Barrel Preview", parent);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);

    auto* choice = new QHBoxLayout();
    choice->setSpacing(4);
    choice->addWidget(new QLabel("Preview:", frame));
    auto* group = new QButtonGroup(frame);
    for (int level = 1; level <= 3; ++level) {
        auto* radio = new QRadioButton(QString("Mark %1").arg(level), frame);
        radio->setChecked(level == _3d_mark_var);
        // The button id is the mark level itself, 1 to 3, so the click handler can store the id
        // unchanged.
        group->addButton(radio, level);
        choice->addWidget(radio);
        _3d_mark_buttons[level - 1] = radio;
    }
    choice->addStretch(1);
    connect(group, &QButtonGroup::idClicked, this, [this](int level) {
        _3d_mark_var = level;
        _refresh_3d_preview();
        undo_.record();
    });
    layout->addLayout(choice);

    auto* thickness = new QHBoxLayout();
    thickness->setSpacing(6);
    thickness->addWidget(new QLabel("Barrel Thickness:", frame));
    // A continuous slider from 0.15 to 1.0, in thousandths.
    _3d_thickness_slider = new QSlider(Qt::Horizontal, frame);
    _3d_thickness_slider->setRange(int(BARREL_MIN_THICKNESS * 1000), int(BARREL_MAX_THICKNESS * 1000));
    _3d_thickness_slider->setValue(int(_3d_thickness_var * 1000));
    _3d_thickness_box = new QDoubleSpinBox(frame);
    _3d_thickness_box->setRange(BARREL_MIN_THICKNESS, BARREL_MAX_THICKNESS);
    // Three decimals match the slider's steps of a thousandth. This must precede setValue: with
    // the default of two decimals, 0.375 would be rounded to 0.38.
    _3d_thickness_box->setDecimals(3);
    _3d_thickness_box->setSingleStep(0.05);
    _3d_thickness_box->setValue(_3d_thickness_var);
    _3d_thickness_box->setKeyboardTracking(false);
    _3d_thickness_box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    _3d_thickness_box->setAlignment(Qt::AlignRight);
    _3d_thickness_box->setFixedWidth(_3d_thickness_box->fontMetrics().horizontalAdvance("0.000") + 34);
    _3d_thickness_box->setAccessibleName("Barrel Thickness");
    // The slider's handler is where the thickness is stored; a number typed in the box arrives
    // here too, by moving the slider. At 400 it stores 0.4 and updates the box with its signals
    // blocked, so the box does not call back into the slider that is still reporting its change.
    connect(_3d_thickness_slider, &QSlider::valueChanged, this, [this](int value) {
        _3d_thickness_var = value / 1000.0;
        const QSignalBlocker block(_3d_thickness_box);
        _3d_thickness_box->setValue(_3d_thickness_var);
        _schedule_3d_refresh();
        undo_.record(_3d_thickness_slider->isSliderDown() ? 100 : 0);
    });
    undo_.end_gesture_on_release(_3d_thickness_slider, this);
    connect(_3d_thickness_box, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        // Rounded rather than cut off: a decimal fraction times 1000 can land just below the whole
        // number, and a plain cast would then lose a thousandth.
        _3d_thickness_slider->setValue(static_cast<int>(std::lround(value * 1000)));
    });
    thickness->addWidget(_3d_thickness_slider, 1);
    thickness->addWidget(_3d_thickness_box);
    layout->addLayout(thickness);

    // The border sits outside the 280 x 160 picture area.
    _3d_canvas = new QLabel(frame);
    _3d_canvas->setFixedSize(BARREL_CANVAS_W + 2, BARREL_CANVAS_H + 2);
    _3d_canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _3d_canvas->setStyleSheet("background: #131313; border: 1px solid #444444;");
    layout->addWidget(_3d_canvas);
    layout->addStretch(1);

    // Fires once, 60 ms after it is started, and then redraws the barrel, so a quick run of slider
    // steps need not cause a drawing for each.
    _3d_refresh_job = new QTimer(this);
    _3d_refresh_job->setSingleShot(true);
    _3d_refresh_job->setInterval(60);
    connect(_3d_refresh_job, &QTimer::timeout, this, [this] { _refresh_3d_preview(); });
    return frame;
}

void ImagePreviewGenerator::_attach_tooltips() {
    new Tooltip(_mark_canvases[0],
                QString::fromUtf8("256\u00d7256 preview canvas for Mark 1 (single stripe).\n"
                                  "Changes apply to all active marks simultaneously."));
    const std::pair<const char*, const char*> texts[] = {
        {"stripe_color_val", "Main fill colour of the vertical stripe."},
        {"stripe_border_color_val", "Outline colour drawn around the stripe rectangle."},
        {"shape_color_val", "Fill colour of the centre shape (circle, star, etc.)."},
        {"shape_border_color_val", "Outline colour drawn around the centre shape."},
        {"bg_color_val", "Solid background colour (used when transparent bg is off)."},
    };
    // Looking up a name that has no button would insert an empty entry and hand the tooltip a null
    // widget, so the names above must match those given to _create_color_button.
    for (const auto& [attr, text] : texts) new Tooltip(color_buttons[attr], text);
}

void ImagePreviewGenerator::_apply_button_style(QPushButton* button, const QString& hex_color,
                                                const QString& text) {
    apply_color_button_style(button, hex_color, text);
}

// Only brings the button in line with _mark_active and changes no state, so call it after the flag
// has changed. In the style text %1 stands for both fill and border colour.
void ImagePreviewGenerator::show_active(int idx) {
    QPushButton* button = _mark_active_btns[idx - 1];
    const bool active = _mark_active[idx - 1];
    // A plain button of its own colours, outside the theme.
    const QString bg = active ? "#5a8a00" : "#555555", fg = active ? "#ffffff" : "#cccccc";
    button->setText(QString::fromUtf8(active ? "\u25cf Active" : "\u25cb Set Active"));
    button->setStyleSheet(
        QString("QPushButton { background: %1; color: %2; border: 2px outset %1; padding: 3px; }"
                "QPushButton:pressed { background: #6fa800; border-style: inset; }")
            .arg(bg, fg));
}

// Checks the button whose "value" property equals `value`; for mark 2, "left_right" checks "L+R"
// while "left" matches nothing. Checking by code does not emit idClicked, so _set_position is not
// called from here.
void ImagePreviewGenerator::select_position(int idx, const QString& value) {
    QButtonGroup* group = _mark_position_groups[idx - 1];
    // A value the selector does not offer leaves no button checked.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(button->property("value").toString() == value);
    group->setExclusive(true);
}

}  // namespace tarrowind
