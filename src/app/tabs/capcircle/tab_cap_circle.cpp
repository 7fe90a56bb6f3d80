/*
 * Builds the cap circle page from Qt widgets and keeps its controls, previews, undo steps and
 * designs in step. The constructor makes the boxes and then loads a default State, which draws the
 * page for the first time. After that a changed control runs draw_pattern, which reads the widgets
 * back through current_settings and renders the views, followed by undo_.record. Undo, reset and
 * designs travel the other way, through set_state, which fills the controls while their signals
 * are blocked. Colours and the user image live in members, as no widget holds their value.
 */
#include "app/tabs/capcircle/tab_cap_circle.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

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
#include "app/common/undo_shortcuts.h"
#include "app/common/wheel_guard.h"
#include "app/tabs/capcircle/tab_cap_circle_ring_view.h"
#include "core/capcircle/cap_circle_design.h"
#include "core/capcircle/cap_circle_mod.h"
#include "core/image/image_io.h"
#include "core/image/image_ops.h"

namespace tarrowind {

namespace {

using namespace cap_circle;

// Height of both the tiled label and the visible part of its scroll area; the two have to match
// because the vertical scroll bar is switched off.
constexpr int STRIP_HEIGHT = ZONE_HEIGHT + 4;
constexpr int THUMBNAIL_SIZE = 32;

// A widget in a grid cell with vertical space above and below it; `stretch` widgets fill the cell's width,
// the others keep to its left.
void place(QGridLayout* grid, QWidget* widget, int row, int column, int span, int top, int bottom,
           bool stretch) {
    // The space is made of cell margins because labelled_box sets the grid's vertical spacing to
    // 0. Two neighbouring rows placed with 2 and 2 therefore stand 2 + 2 = 4 pixels apart.
    auto* cell = new QVBoxLayout;
    cell->setContentsMargins(0, top, 0, bottom);
    // An empty alignment lets the widget fill the cell, while any set alignment holds it at its
    // size hint.
    cell->addWidget(widget, 0, stretch ? Qt::Alignment() : Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(cell, row, column, 1, span);
}

// The Maximum policy stops the box from growing taller than its contents. Callers cast layout()
// back to QGridLayout, so the layout installed here must stay a grid.
QGroupBox* labelled_box(const QString& title, int padding) {
    auto* box = new QGroupBox(title);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(padding, padding, padding, padding);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(6);
    return box;
}

// Spin box text that is a number is clamped into the box's range; anything else keeps the last valid value.
int typed_value(const QSpinBox* spin) {
    // toInt leaves ok false for an empty or half-typed entry, and value() then supplies the last
    // accepted number. In a box of 1 to 30, the text "0" gives 1 and an empty text gives the
    // earlier value.
    bool ok = false;
    const int typed = spin->cleanText().trimmed().toInt(&ok);
    return ok ? std::clamp(typed, spin->minimum(), spin->maximum()) : spin->value();
}

// Without keyboard tracking, typing "10" sends one valueChanged instead of one for "1" and another
// for "10", so it makes one undo step. typed_value covers the time in between by reading the text
// itself.
QSpinBox* make_spin(int low, int high) {
    auto* spin = new QSpinBox;
    spin->setRange(low, high);
    spin->setKeyboardTracking(false);  // typed digits count once the entry is finished
    spin->setMinimumWidth(spin->fontMetrics().horizontalAdvance("00000") + 30);
    return spin;
}

}  // namespace

// The search is limited to direct children because deleting a widget also deletes its descendants;
// a recursive list would hold pointers that are already gone by the time qDeleteAll reaches them.
NewCapCircleGenerator::NewCapCircleGenerator(QWidget* page) : root(page) {
    // A rebuilt tab starts from an empty page.
    qDeleteAll(root->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // Deleting the child widgets leaves the layout object in place, and Qt does not install a
    // second layout on a widget that still has one. On a fresh page this deletes null, which does
    // nothing.
    delete root->layout();

    auto* page_column = new QVBoxLayout(make_scroll_page(root));
    page_column->setContentsMargins(0, 0, 0, 0);
    page_column->setSpacing(0);
    // The bar is created before the controls exist. Its callbacks read and fill those controls, so
    // they must not run until the constructor has finished.
    design_bar = new DesignBar(
        application_folder(), DesignKind::CapCircle, [this] { return design(); },
        [this](const nlohmann::ordered_json& d) { put_design(d); }, check_design);
    auto* bar_row = new QHBoxLayout;
    bar_row->setContentsMargins(20, 10, 20, 0);
    bar_row->addWidget(design_bar);
    page_column->addLayout(bar_row);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    page_column->addLayout(row, 1);

    // Kept in left_column_ as well, because arrange_views measures this widget's size hint.
    auto* left = left_column_ = new QWidget;
    left->setObjectName("cap_left_column");
    auto* left_column = new QVBoxLayout(left);
    left_column->setContentsMargins(10, 10, 10, 10);
    left_column->setSpacing(20);  // 10 pixels around each box
    left_column->addWidget(build_settings_box());
    left_column->addWidget(build_edges_box());
    undo_status = new QLabel;
    undo_status->setObjectName("undo_status");
    left_column->addWidget(undo_status);
    left_column->addStretch(1);
    auto* left_margin = new QVBoxLayout;
    left_margin->setContentsMargins(10, 10, 10, 10);
    left_margin->addWidget(left);
    row->addLayout(left_margin, 0);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(10, 10, 10, 10);
    right->setSpacing(20);
    // A plain QBoxLayout rather than QHBoxLayout, since arrange_views switches its direction when
    // the page is resized.
    views_ = new QBoxLayout(QBoxLayout::LeftToRight);
    views_->setSpacing(20);
    views_->addWidget(build_preview_box(), 0, Qt::AlignTop | Qt::AlignLeft);
    views_->addWidget(build_ring_box(), 0, Qt::AlignTop | Qt::AlignLeft);
    views_->addStretch(1);
    right->addLayout(views_);
    right->addWidget(build_tiled_box());
    right->addStretch(1);
    row->addLayout(right, 1);

    install_wheel_guard(root);
    // Installed after left_column_ and views_ are set, because a resize of the page leads straight
    // to arrange_views, which uses both.
    root->installEventFilter(this);
    // Reads the widget members and the slot's inner widgets, so the boxes have to be built by now.
    attach_tooltips();
    // The casts give the braced list one element type; a QPushButton pointer and QLabel pointers
    // would not deduce to one. A picture dropped on any of the three takes the same path as one
    // chosen in the dialog.
    for (QWidget* target : {static_cast<QWidget*>(load_user_image_button), static_cast<QWidget*>(canvas),
                            static_cast<QWidget*>(tile_canvas)})
        accept_file_drops(target, picture_suffixes(),
                          [this](const QString& path) { _load_user_image_file(path); });
    install_undo_shortcuts(
        root, [this] { undo(); }, [this] { redo(); });
    // Needs the controls of both settings boxes, the preview labels, the ring and the picture
    // slot, as it fills the controls and then draws. It comes before undo_.start() so that state()
    // already returns the defaults when the history starts.
    set_state({});
    undo_.start();
}

// ---- widgets ------------------------------------------------------------------------------------

QWidget* NewCapCircleGenerator::build_settings_box() {
    QGroupBox* box = labelled_box("Cap Circle Settings", 10);
    auto* grid = static_cast<QGridLayout*>(box->layout());
    // Draws and then notes an undo step. The lambda is copied into each connection below and is
    // meant for user changes; set_state blocks the signals that would lead here.
    const auto redraw = [this] {
        draw_pattern();
        undo_.record();
    };
    // Supplies the first button colours. The other controls get their defaults from set_state at
    // the end of the constructor.
    const Settings defaults;

    // The address of the member goes into the button's click handler, so a chosen colour is
    // written straight to color1_val, where current_settings reads it.
    color1_button =
        _make_color_button(grid, "Pattern Color 1", &color1_val, rgb_to_hex(defaults.color1), 0, 0);
    color2_button =
        _make_color_button(grid, "Pattern Color 2", &color2_val, rgb_to_hex(defaults.color2), 0, 1);

    place(grid, new QLabel("Pattern:"), 1, 0, 1, 2, 2, false);
    pattern_var = new QComboBox;
    pattern_var->setObjectName("pattern_var");
    pattern_var->addItems(pattern_options());
    place(grid, pattern_var, 1, 1, 1, 2, 2, true);

    place(grid, new QLabel("Tiles per side:"), 2, 0, 1, 2, 2, false);
    tile_count_var = new QComboBox;
    tile_count_var->setObjectName("tile_count_var");
    tile_count_var->addItems(tile_count_options());
    place(grid, tile_count_var, 2, 1, 1, 2, 2, true);

    active_zone_bg_button = _make_color_button(grid, "Active Zone BG", &active_zone_bg_val,
                                               rgb_to_hex(defaults.active_zone_bg), 3, 0, 2);

    active_zone_bg_enabled_var = new QCheckBox("Draw Active Zone BG");
    active_zone_bg_enabled_var->setObjectName("active_zone_bg_enabled_var");
    place(grid, active_zone_bg_enabled_var, 4, 0, 2, 5, 5, false);

    load_user_image_button = new QPushButton("&Load User Image");
    load_user_image_button->setObjectName("load_user_image_button");
    connect(load_user_image_button, &QPushButton::clicked, this, [this] { load_user_image(); });
    place(grid, load_user_image_button, 5, 0, 1, 10, 0, true);
    // The picture slot's unused_note quotes this caption, so the two texts have to change
    // together.
    user_image_enabled_var = new QCheckBox("Show User Image");
    user_image_enabled_var->setObjectName("user_image_enabled_var");
    place(grid, user_image_enabled_var, 5, 1, 1, 10, 0, false);
    grid->addWidget(build_user_image_slot(), 6, 0, 1, 2);

    place(grid, new QLabel("Image Repeat:"), 7, 0, 1, 2, 2, false);
    image_repeats_var = make_spin(1, 10);
    image_repeats_var->setObjectName("image_repeats_var");
    place(grid, image_repeats_var, 7, 1, 1, 2, 2, true);

    show_guides_var = new QCheckBox("Show Guide Lines");
    show_guides_var->setObjectName("show_guides_var");
    place(grid, show_guides_var, 8, 0, 2, 2, 2, false);

    reset_button = new QPushButton("Reset to &Defaults");
    reset_button->setObjectName("reset_button");
    connect(reset_button, &QPushButton::clicked, this, [this] { reset_to_defaults(); });
    place(grid, reset_button, 9, 0, 2, 10, 0, true);

    create_mod_button = new QPushButton("&Create Mod");
    create_mod_button->setObjectName("create_mod_button");
    set_widget_style(create_mod_button, "Accent.TButton");
    connect(create_mod_button, &QPushButton::clicked, this, [this] { create_mod(); });
    place(grid, create_mod_button, 10, 0, 2, 5, 5, true);

    // Connected after the items are added, because filling an empty combo box moves its index from
    // -1 to 0 and emits currentIndexChanged. An earlier connection would run draw_pattern while
    // the edge controls and the canvas are still null.
    for (QComboBox* combo : {pattern_var, tile_count_var})
        connect(combo, &QComboBox::currentIndexChanged, this, redraw);
    for (QCheckBox* check : {active_zone_bg_enabled_var, user_image_enabled_var, show_guides_var})
        connect(check, &QCheckBox::toggled, this, redraw);
    connect(image_repeats_var, &QSpinBox::valueChanged, this, redraw);
    return box;
}

// The slot owns no picture of its own: its take and clear callbacks change user_image through the
// page's methods, and draw_pattern then hands the result back with show_image. This way a picture
// taken by the slot gets the same redraw and undo step as one from the dialog.
PictureSlot* NewCapCircleGenerator::build_user_image_slot() {
    PictureSlot::Setup setup;
    setup.suffixes = picture_suffixes();
    setup.take = [this](const QString& path) { _load_user_image_file(path); };
    setup.clear = [this] { clear_user_image(); };
    setup.clear_caption = "Clear";
    setup.empty_text = "No image loaded";
    setup.unused_note = "(not in use: tick \"Show User Image\")";
    setup.thumbnail_size = THUMBNAIL_SIZE;
    // setup is moved from here and must not be read afterwards.
    user_image_slot = new PictureSlot(std::move(setup));
    user_image_slot->layout()->setContentsMargins(0, 4, 0, 4);
    user_image_slot->layout()->setSpacing(0);
    user_image_slot->thumbnail()->setObjectName("user_image_thumbnail");
    user_image_slot->name_label()->setObjectName("user_image_caption");
    user_image_slot->name_label()->setWordWrap(true);
    user_image_slot->clear_button()->setObjectName("clear_user_image_button");
    return user_image_slot;
}

// Works like the settings box: the controls are made and filled first and connected last, so that
// filling the style list cannot start a redraw before the previews exist.
QWidget* NewCapCircleGenerator::build_edges_box() {
    QGroupBox* box = labelled_box("Weathered Edges", 10);
    auto* grid = static_cast<QGridLayout*>(box->layout());
    const auto redraw = [this] {
        draw_pattern();
        undo_.record();
    };
    const EdgeSettings defaults;

    place(grid, new QLabel("Edge Style:"), 0, 0, 1, 2, 2, false);
    edge_style_var = new QComboBox;
    edge_style_var->setObjectName("edge_style_var");
    edge_style_var->addItems(edge_style_options());
    place(grid, edge_style_var, 0, 1, 1, 2, 2, true);

    place(grid, new QLabel("Thickness (px):"), 1, 0, 1, 2, 2, false);
    // The range also bounds the text that typed_value accepts, so a thickness below 1 or above 30
    // does not reach the renderer from this page.
    edge_thickness_var = make_spin(1, 30);
    edge_thickness_var->setObjectName("edge_thickness_var");
    place(grid, edge_thickness_var, 1, 1, 1, 2, 2, true);

    edge_color_button =
        _make_color_button(grid, "Edge Color", &edge_color_val, rgb_to_hex(defaults.color), 2, 0, 2);

    edge_transparent_var = new QCheckBox("Transparent (scratch away paint)");
    edge_transparent_var->setObjectName("edge_transparent_var");
    place(grid, edge_transparent_var, 3, 0, 2, 8, 8, false);

    connect(edge_style_var, &QComboBox::currentIndexChanged, this, redraw);
    connect(edge_thickness_var, &QSpinBox::valueChanged, this, redraw);
    connect(edge_transparent_var, &QCheckBox::toggled, this, redraw);
    return box;
}

QWidget* NewCapCircleGenerator::build_preview_box() {
    auto* box = new QGroupBox("Preview");
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 10, 10, 10);
    canvas = new QLabel;
    canvas->setObjectName("canvas");
    canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // With the 256-pixel canvas the label is 258 pixels each way; without the extra 2 the border
    // would cover part of the picture.
    canvas->setFixedSize(CANVAS_SIZE + 2, CANVAS_SIZE + 2);  // the picture plus a 1-pixel border
    // The theme's colours are copied into the style sheet as text when the box is built, so the
    // label does not follow a later change of CURRENT by itself.
    canvas->setStyleSheet(
        QString("QLabel { background: %1; border: 1px solid %2; }").arg(CURRENT.canvas_bg, CURRENT.border));
    layout->addWidget(canvas, 0, Qt::AlignHCenter);
    return box;
}

QWidget* NewCapCircleGenerator::build_tiled_box() {
    auto* box = new QGroupBox(
        QString::fromUtf8("Tiled Preview (%1\u00d7)  \u2014  Active Zone Strip").arg(TILE_REPEATS));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(5, 5, 5, 5);
    tile_canvas = new QLabel;
    tile_canvas->setObjectName("tile_canvas");
    tile_canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Five repeats of 256 pixels make a label 1280 pixels wide. That is fixed rather than fitted
    // to the page, so the strip keeps its scale and is scrolled instead.
    tile_canvas->setFixedSize(CANVAS_SIZE * TILE_REPEATS, STRIP_HEIGHT);
    tile_canvas->setStyleSheet(QString("QLabel { background: %1; border: none; }").arg(CURRENT.canvas_bg));
    tile_scroll = new QScrollArea;
    tile_scroll->setObjectName("tile_scroll");
    tile_scroll->setWidget(tile_canvas);
    tile_scroll->setFrameShape(QFrame::NoFrame);
    tile_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always present keeps the area's height constant; the fixed height below adds
    // the bar's own height so that it does not hide the lower rows of the strip.
    tile_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tile_scroll->setStyleSheet(QString("QScrollArea { background: %1; }").arg(CURRENT.canvas_bg));
    tile_scroll->setFixedHeight(STRIP_HEIGHT + tile_scroll->horizontalScrollBar()->sizeHint().height());
    layout->addWidget(tile_scroll);
    return box;
}

QWidget* NewCapCircleGenerator::build_ring_box() {
    auto* box = new QGroupBox("In Game");
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(5, 5, 5, 5);
    ring_view = new CapCircleRingView;
    layout->addWidget(ring_view);
    return box;
}

// Compares the page width with the sum of the size hints. With a left column of 300 and views of
// 280 and 420, the limit is 300 + 80 + (280 + 20) + (420 + 20) = 1120; a page of 1120 or more
// shows the views side by side, and one of 1119 stacks them.
void NewCapCircleGenerator::arrange_views() {
    int wide = left_column_->sizeHint().width() + 80;  // with the margins around both columns
    // The trailing stretch is a layout item without a widget, so widget() returns null for it and
    // it adds no width.
    for (int i = 0; i < views_->count(); ++i)
        if (QWidget* w = views_->itemAt(i)->widget()) wide += w->sizeHint().width() + views_->spacing();
    views_->setDirection(root->width() >= wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

bool NewCapCircleGenerator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == root && event->type() == QEvent::Resize) arrange_views();
    // The base class returns false, so the resize still reaches the page after the views have been
    // arranged.
    return QObject::eventFilter(watched, event);
}

// Sets the member to its initial colour and ties the button to it. The click handler keeps the
// pointer, so setting must live as long as this object, as the colour members do. Using this as
// the connection's context drops the handler when the object is destroyed.
QPushButton* NewCapCircleGenerator::_make_color_button(QGridLayout* grid, const QString& caption,
                                                       QString* setting, const QString& initial, int row,
                                                       int column, int span) {
    auto* button = new QPushButton(caption);
    *setting = initial;
    apply_color_button_style(button, initial, caption);
    connect(button, &QPushButton::clicked, this,
            [this, button, caption, setting] { _choose_color(button, caption, setting); });
    place(grid, button, row, column, span, 5, 5, true);
    return button;
}

// ---- settings and drawing --------------------------------------------------------------------------

NewCapCircleGenerator::State NewCapCircleGenerator::state() const {
    // A leftover name is dropped when there is no image, so two states without a picture do not
    // compare unequal over a name.
    return {current_settings(), user_image.is_null() ? QString() : user_image_name};
}

// Replaces the whole page state without recording a step. Undo and redo depend on that, as they
// call this method through undo_; callers that stand for a user action record afterwards
// themselves.
void NewCapCircleGenerator::set_state(const State& state) {
    const Settings& s = state.settings;
    color1_val = rgb_to_hex(s.color1);
    color2_val = rgb_to_hex(s.color2);
    active_zone_bg_val = rgb_to_hex(s.active_zone_bg);
    edge_color_val = rgb_to_hex(s.edge.color);
    user_image = s.user_image;
    user_image_name = state.user_image_name;

    // One redraw after all of them, not one per control.
    const QList<QWidget*> controls = {pattern_var,
                                      tile_count_var,
                                      active_zone_bg_enabled_var,
                                      user_image_enabled_var,
                                      image_repeats_var,
                                      show_guides_var,
                                      edge_style_var,
                                      edge_thickness_var,
                                      edge_transparent_var};
    // With signals on, each setter that changes a value would run its redraw lambda, which also
    // records an undo step, and those steps would hold a mix of old and new settings.
    for (QWidget* w : controls) w->blockSignals(true);
    // setCurrentText picks the item with exactly this text and leaves the selection alone if there
    // is none, so the pattern, tile count and style must match entries of their option lists.
    pattern_var->setCurrentText(s.pattern);
    tile_count_var->setCurrentText(QString::number(s.tile_count));
    active_zone_bg_enabled_var->setChecked(s.active_zone_bg_enabled);
    user_image_enabled_var->setChecked(s.user_image_enabled);
    image_repeats_var->setValue(s.image_repeats);
    show_guides_var->setChecked(s.show_guides);
    edge_style_var->setCurrentText(s.edge.style);
    edge_thickness_var->setValue(s.edge.thickness);
    edge_transparent_var->setChecked(s.edge.transparent);
    for (QWidget* w : controls) w->blockSignals(false);
    // The colour members were replaced above without going through _choose_color, so the buttons
    // still show the previous colours.
    restyle_color_buttons();
    draw_pattern();
}

void NewCapCircleGenerator::restyle_color_buttons() {
    apply_color_button_style(color1_button, color1_val, "Pattern Color 1");
    apply_color_button_style(color2_button, color2_val, "Pattern Color 2");
    apply_color_button_style(active_zone_bg_button, active_zone_bg_val, "Active Zone BG");
    apply_color_button_style(edge_color_button, edge_color_val, "Edge Color");
}

// Builds the settings from the widgets and members on each call, with no cached copy. A fresh
// Settings supplies the fallback colours: text that hex_to_rgb cannot read leaves that field at
// its default.
Settings NewCapCircleGenerator::current_settings() const {
    Settings s;
    s.pattern = pattern_var->currentText();
    s.tile_count = tile_count_var->currentText().toInt();
    s.color1 = hex_to_rgb(color1_val).value_or(s.color1);
    s.color2 = hex_to_rgb(color2_val).value_or(s.color2);
    s.active_zone_bg_enabled = active_zone_bg_enabled_var->isChecked();
    s.active_zone_bg = hex_to_rgb(active_zone_bg_val).value_or(s.active_zone_bg);
    s.user_image = user_image;
    s.user_image_enabled = user_image_enabled_var->isChecked();
    // Reads the text rather than value(), so a number still being typed counts before the entry is
    // finished.
    s.image_repeats = typed_value(image_repeats_var);
    s.show_guides = show_guides_var->isChecked();
    s.edge.style = edge_style_var->currentText();
    s.edge.thickness = typed_value(edge_thickness_var);
    s.edge.color = hex_to_rgb(edge_color_val).value_or(s.edge.color);
    s.edge.transparent = edge_transparent_var->isChecked();
    return s;
}

Image NewCapCircleGenerator::_generate_image() const {
    return generate_image(current_settings());
}

void NewCapCircleGenerator::draw_pattern() {
    // One snapshot feeds the flat preview, the strip and the ring, so the three show the same
    // settings.
    const Settings settings = current_settings();
    const Previews previews = render_previews(settings);
    canvas->setPixmap(to_pixmap(previews.preview));
    tile_canvas->setPixmap(to_pixmap(previews.tiled));
    // The ring gets the texture from generate_image, not the preview picture, which has the
    // checkerboard behind it.
    ring_view->set_source(generate_image(settings));
    const bool loaded = !user_image.is_null();
    // Loaded and shown are separate conditions: a picture that is loaded but unticked is still
    // passed, together with the unticked state, so the slot can explain why it is not in use.
    user_image_slot->show_image(loaded ? &user_image : nullptr, loaded ? user_image_name : QString(),
                                user_image_enabled_var->isChecked());
}

nlohmann::ordered_json NewCapCircleGenerator::design() const {
    // Taken through state() so that a design without a picture carries an empty name.
    const State now = state();
    return design_to_json(now.settings, now.user_image_name);
}

void NewCapCircleGenerator::put_design(const nlohmann::ordered_json& design) {
    // The JSON is read completely before the page is touched; on an error the current settings and
    // history stay as they are.
    const DesignRead read = design_from_json(design);
    if (!read.error.isEmpty()) return;  // the design bar has refused it already
    set_state({read.settings, read.user_image_name});
    undo_.record();
}

// ---- actions --------------------------------------------------------------------------------------

void NewCapCircleGenerator::_choose_color(QPushButton* button, const QString& caption, QString* setting) {
    const QColor chosen = QColorDialog::getColor(QColor(*setting), root, "Choose " + caption);
    // A cancelled dialog returns an invalid colour; leaving here keeps the old colour and adds no
    // undo step.
    if (!chosen.isValid()) return;
    *setting = chosen.name();  // "#rrggbb", lower case
    apply_color_button_style(button, *setting, caption);
    draw_pattern();
    undo_.record();
}

// The default state has no picture, so this drops the loaded one too. The history is kept and the
// reset is recorded as a step, which lets undo bring the earlier settings back.
void NewCapCircleGenerator::reset_to_defaults() {
    install_wheel_guard(root);
    set_state({});
    undo_.record();
}

// Leaves the "Show User Image" tick alone; an empty image is reported to the slot as not loaded
// whatever the tick says.
void NewCapCircleGenerator::clear_user_image() {
    user_image = Image();
    user_image_name.clear();
    draw_pattern();
    undo_.record();
}

void NewCapCircleGenerator::load_user_image() {
    const QString path =
        ask_open_file(root, "Open", "Image files (*.png *.jpg *.jpeg)", DialogPurpose::StripePicture);
    // The path is empty when the dialog was cancelled, and the current picture then stays.
    if (path.isEmpty()) return;
    _load_user_image_file(path);
}

void NewCapCircleGenerator::_load_user_image_file(const QString& path) {
    const ImageLoadResult loaded = load_image(path);
    if (!loaded.ok()) {
        // A failed load also drops the image loaded before.
        user_image = Image();
        user_image_name.clear();
        draw_pattern();
        // Redrawn and recorded before the message box, which blocks until it is closed, so the
        // page already shows the empty slot behind it and undo can restore the earlier picture.
        undo_.record();
        QMessageBox::critical(root, "Error", "Could not load image: " + loaded.error);
        return;
    }
    user_image = loaded.image;
    // Keeps the bare file name: "pictures/logo.png" is shown as "logo.png".
    user_image_name = QFileInfo(path).fileName();
    // Ticking the box would otherwise emit toggled, and its handler would draw and record in
    // addition to the two calls below. Blocked, one load gives one redraw and one undo step.
    user_image_enabled_var->blockSignals(true);
    user_image_enabled_var->setChecked(true);
    user_image_enabled_var->blockSignals(false);
    draw_pattern();
    undo_.record();
}

void NewCapCircleGenerator::create_mod() {
    GuiInteraction interaction(root);
    cap_circle::ModSteps steps;
    // Both callbacks capture the local interaction by reference, so they are valid only while this
    // method is running.
    steps.may_replace = [&](const QString& path) { return confirm_replace(interaction, path); };
    steps.created = [&](const QString& title, const QString& text, const QString& path) {
        show_package_made(interaction, title, text, path);
    };
    // The namespace has to be written out, because inside the class the plain name create_mod
    // finds this member function first. The settings are read at this moment, so the package
    // follows what the controls hold now.
    cap_circle::create_mod(current_settings(), application_folder(), QDir::currentPath(), interaction, steps);
}

}  // namespace tarrowind
