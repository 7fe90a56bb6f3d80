// One column of the tank icon builder page: its widgets, its values and the colour rows' entries.
#include "app/tabs/icons/tab_tank_icon_builder_column.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "app/tabs/icons/tab_tank_icon_builder_ingame.h"
#include "app/tabs/icons/tab_tank_icon_builder_widgets.h"

namespace tarrowind::tib {

// Cuts towards zero instead of rounding, so 99.9 reads "99". A null label is skipped. Both slider
// kinds use it: the filter sliders pass their double, the adjustment sliders an int that widens
// without loss.
void update_slider_label(QLabel* label, double value, const QString& prefix) {
    if (label) label->setText(prefix + QString::number(static_cast<long long>(std::trunc(value))));
}

// Builds the widgets from top to bottom under one widget, which `parent` owns through Qt. The
// panel itself gets no QObject parent here, so its lifetime is separate from that of its widgets,
// and its widget members are plain non-owning pointers apart from the QPointer `root_`.
ColumnPanel::ColumnPanel(QWidget* parent, bool premium, const QStringList& modes, const ColumnParams& initial)
    : premium_(premium), mode_(initial.mode) {
    // Both colours have to be in place before the rows are built further down, because
    // _make_colour_row reads `row.color` to fill its entries and swatch.
    dark_.color = initial.dark;
    light_.color = initial.light;
    auto* col = new QWidget(parent);
    // As a QPointer, `root_` turns null when Qt deletes the widget. The destructor uses that to
    // tell whether the children still exist.
    root_ = col;
    auto* box = new QVBoxLayout(col);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    auto* preview_group = new QGroupBox(premium ? "Premium" : "Non-Premium", col);
    auto* pbox = new QVBoxLayout(preview_group);
    pbox->setContentsMargins(4, 4, 4, 4);
    canvas_ = new PreviewCanvas(preview_group);
    canvas_->setFixedHeight(260);
    canvas_->setMinimumWidth(10);
    canvas_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A plain callback, not a Qt connection, so Qt does not drop it when the panel goes; the
    // destructor clears it by hand.
    canvas_->on_resize = [this] { emit canvas_resized(); };
    pbox->addWidget(canvas_);
    box->addWidget(preview_group);

    auto* nav = new QHBoxLayout;
    nav->setContentsMargins(4, 2, 4, 2);
    step_button_ = button(premium ? "◀  Prev" : "Next  ▶", col);
    connect(step_button_, &QPushButton::clicked, this, &ColumnPanel::step_clicked);
    auto* ingame_toggle = button("In &game", col);
    ingame_toggle->setObjectName("ingame_toggle");
    ingame_toggle->setCheckable(true);
    // The two columns mirror each other: the premium one has its step button at the right edge and
    // the toggle at the left, the other one the reverse.
    if (premium) {
        nav->addWidget(ingame_toggle);
        nav->addStretch(1);
        nav->addWidget(step_button_);
    } else {
        nav->addWidget(step_button_);
        nav->addStretch(1);
        nav->addWidget(ingame_toggle);
    }
    box->addLayout(nav);

    // The view is wider than a column at its real sizes; it scrolls sideways instead of widening the page.
    auto* ingame_area = new QScrollArea(col);
    ingame_area->setObjectName("ingame_area");
    ingame_area->setFrameShape(QFrame::NoFrame);
    ingame_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ingame_area->setWidgetResizable(false);
    ingame_ = new TankIconIngameView(ingame_area);
    ingame_area->setWidget(ingame_);
    ingame_area->setMinimumWidth(10);
    ingame_area->setVisible(false);
    // The area does not resize its widget, so the view is first brought to its own size and the
    // area's height then follows it. Room for the horizontal scroll bar is included whether or not
    // it shows: a view 80 px high with a 14 px bar gives 94. Otherwise the bar would cover the
    // bottom of the view, which cannot scroll vertically. The pointers are captured by value
    // because the lambda runs after the constructor has returned.
    const auto fit_height = [ingame_area, this] {
        ingame_->adjustSize();
        ingame_area->setFixedHeight(ingame_->sizeHint().height() +
                                    ingame_area->horizontalScrollBar()->sizeHint().height());
    };
    connect(ingame_, &TankIconIngameView::resized, this, fit_height);
    connect(ingame_toggle, &QPushButton::toggled, ingame_area, [ingame_area, fit_height](bool on) {
        ingame_area->setVisible(on);
        if (on) fit_height();
    });
    box->addWidget(ingame_area);

    auto* controls = new QGroupBox(col);
    auto* cbox = new QVBoxLayout(controls);
    cbox->setContentsMargins(4, 4, 4, 4);
    cbox->setSpacing(1);
    cbox->addWidget(new QLabel("Mode: Filters", controls));
    mode_menu_ = new QComboBox(controls);
    mode_menu_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    mode_menu_->setMinimumContentsLength(10);
    mode_menu_->setMaxVisibleItems(20);
    for (const QString& name : modes) mode_menu_->addItem(name);
    mode_menu_->setCurrentText(mode_);
    // `activated` fires for the user's choice but not for changes made from code, so filling the
    // menu or showing a mode reports nothing. The handler leaves `mode_` alone; the new mode takes
    // force in the panel when show_mode is called.
    connect(mode_menu_, &QComboBox::activated, this,
            [this](int index) { emit mode_chosen(mode_menu_->itemText(index)); });
    cbox->addWidget(mode_menu_);
    save_btn_ = button("Save");
    update_btn_ = button("Update");
    delete_btn_ = button("Delete");
    connect(save_btn_, &QPushButton::clicked, this, &ColumnPanel::save_preset_clicked);
    connect(update_btn_, &QPushButton::clicked, this, &ColumnPanel::update_preset_clicked);
    connect(delete_btn_, &QPushButton::clicked, this, &ColumnPanel::delete_preset_clicked);
    cbox->addLayout(button_row({save_btn_, update_btn_, delete_btn_}, 2));

    gradient_frame_ = new QWidget(controls);
    auto* gbox = new QVBoxLayout(gradient_frame_);
    gbox->setContentsMargins(0, 0, 0, 0);
    gbox->setSpacing(0);
    // The flag has to match the row, since pick_clicked hands it out and set_colour and colour()
    // use it to find the row again: true is `dark_`, false is `light_`.
    gbox->addWidget(_make_colour_row(gradient_frame_, "Dark", dark_, true));
    gbox->addWidget(_make_colour_row(gradient_frame_, "Light", light_, false));
    cbox->addSpacing(4);
    cbox->addWidget(gradient_frame_);
    cbox->addSpacing(2);

    // Cells share a row equally. A single cell gets an empty stretch of the same weight beside it,
    // so Sharpness takes half the width like the paired sliders.
    auto pair = [&](std::vector<QWidget*> cells) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(4, 1, 4, 1);
        row->setSpacing(2);
        for (QWidget* c : cells) row->addWidget(c, 1);
        if (cells.size() == 1) row->addStretch(1);
        cbox->addLayout(row);
    };
    const ColumnStrengths& s = initial.strengths;
    // The indices 0 to 4 are the slots in `sliders_`. params() and show_values() rely on this
    // order, so a change here has to be made there too.
    pair({_slider_cell(controls, 0, "Intensity", 200, s.intensity),
          _slider_cell(controls, 1, "Brightness", 400, s.brightness)});
    pair({_slider_cell(controls, 2, "Contrast", 400, s.contrast),
          _slider_cell(controls, 3, "Saturation", 400, s.saturation)});
    pair({_slider_cell(controls, 4, "Sharpness", 400, s.sharpness)});
    box->addWidget(controls);

    auto* adjustments = new QGroupBox("Image Adjustments", col);
    auto* abox = new QVBoxLayout(adjustments);
    abox->setContentsMargins(4, 4, 4, 4);
    abox->setSpacing(1);
    _adj_slider_pairs(adjustments, abox, initial.adjustments);
    box->addWidget(adjustments);
    box->addStretch(1);
    // At least 200 px, more if the colour rows need it.
    col->setMinimumWidth(std::max(200, col->minimumSizeHint().width()));
}

// The page's widgets outlive the panel until the page is cleared; their callbacks must not reach it.
ColumnPanel::~ColumnPanel() {
    // With the root gone, its child sliders and canvas are gone as well, and the raw pointers to
    // them must not be touched.
    if (!root_) return;
    for (ValueSlider* slider : sliders_) slider->on_change = nullptr;
    canvas_->on_resize = nullptr;
}

// Builds a caption with a slider below it and files both under `index`, which must be 0 to 4 as it
// is not checked. The panel keeps no copy of the value: params() asks the slider for its position.
QWidget* ColumnPanel::_slider_cell(QWidget* parent, int index, const QString& name, double to,
                                   double initial) {
    auto* cell = new QWidget(parent);
    cell->setMinimumWidth(40);
    // Ignoring the width hint leaves the cell's width to the row's stretch, so a caption growing
    // from "99" to "100" does not shift the layout.
    cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(cell);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    QLabel* label = new QLabel(cell);
    auto* slider = new ValueSlider(0, to, initial, cell);
    slider->setMinimumWidth(30);
    const QString prefix = name + " - ";
    update_slider_label(label, initial, prefix);
    // `label` and `prefix` are copied because the callback outlives this call. The caption is
    // updated before values_moved goes out.
    slider->on_change = [this, label, prefix](double v) {
        update_slider_label(label, v, prefix);
        emit values_moved();
    };
    box->addWidget(label);
    box->addWidget(slider);
    slider_labels_[index] = label;
    sliders_[index] = slider;
    return cell;
}

// The order of `items` sets the slots in `adjustments_` and `adjustment_values_`, which params()
// and show_adjustments() read by the same positions.
void ColumnPanel::_adj_slider_pairs(QWidget* parent, QVBoxLayout* box, const ColumnAdjustments& initial) {
    const std::array<std::pair<QString, int>, 4> items{{{"Brightness", initial.brightness},
                                                        {"Contrast", initial.contrast},
                                                        {"Saturation", initial.saturation},
                                                        {"Sharpness", initial.sharpness}}};
    QHBoxLayout* row = nullptr;
    for (size_t i = 0; i < items.size(); ++i) {
        // Each even index opens a new row: items 0 and 1 share the first, 2 and 3 the second.
        if (i % 2 == 0) {
            row = new QHBoxLayout;
            row->setContentsMargins(4, 1, 4, 1);
            row->setSpacing(2);
            box->addLayout(row);
        }
        const auto& [name, value] = items[i];
        auto* cell = new QWidget(parent);
        cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        cell->setMinimumWidth(40);
        auto* cbox = new QVBoxLayout(cell);
        cbox->setContentsMargins(0, 0, 0, 0);
        cbox->setSpacing(0);
        auto* label = new QLabel(cell);
        auto* slider = new QSlider(Qt::Horizontal, cell);
        slider->setMinimumWidth(30);
        slider->setRange(0, 200);
        // Set before the signal is connected, so building the column emits no values_moved.
        slider->setValue(value);
        // The number is stored as given, while the slider clamps to 0 to 200. An initial 250 puts
        // the handle at 200, yet the caption and params() keep 250 until the slider is moved.
        adjustment_values_[i] = value;
        update_slider_label(label, value, name + " - ");
        connect(slider, &QSlider::valueChanged, this, [this, label, name, i](int v) {
            adjustment_values_[i] = v;
            update_slider_label(label, v, name + " - ");
            emit values_moved();
        });
        cbox->addWidget(label);
        cbox->addWidget(slider);
        row->addWidget(cell, 1);
        adjustments_[i] = {name, slider, label};
    }
}

// Gathers from different sources: strengths from the slider positions, adjustments from the stored
// numbers, mode and colours from the panel's fields. Strengths and adjustments are filled by
// position, so their order matters.
ColumnParams ColumnPanel::params() const {
    ColumnParams v;
    v.mode = mode_;
    v.strengths = {sliders_[0]->position(), sliders_[1]->position(), sliders_[2]->position(),
                   sliders_[3]->position(), sliders_[4]->position()};
    const std::array<int, 4>& a = adjustment_values_;
    v.adjustments = {a[0], a[1], a[2], a[3]};
    v.dark = dark_.color;
    v.light = light_.color;
    return v;
}

void ColumnPanel::show_values(const ColumnParams& values) {
    const ColumnStrengths& s = values.strengths;
    // Same order as the slots given to _slider_cell in the constructor.
    const double strengths[5] = {s.intensity, s.brightness, s.contrast, s.saturation, s.sharpness};
    for (int i = 0; i < 5; ++i) sliders_[i]->set(strengths[i]);
    show_adjustments(values.adjustments);
    set_colour(true, values.dark);
    set_colour(false, values.light);
}

void ColumnPanel::show_adjustments(const ColumnAdjustments& values) {
    const int adjustments[4] = {values.brightness, values.contrast, values.saturation, values.sharpness};
    for (int i = 0; i < 4; ++i) {
        adjustment_values_[i] = adjustments[i];
        const AdjControl& c = adjustments_[i];
        // Without the block, the valueChanged handler would emit values_moved and replace the
        // stored number with the clamped one, 250 becoming 200. As the handler stays silent, the
        // number and the caption are set here directly.
        const QSignalBlocker block(c.slider);
        c.slider->setValue(adjustments[i]);
        update_slider_label(c.label, adjustments[i], c.name + " - ");
    }
}

// Emits no mode_chosen, so a receiver of that signal can call this without starting a loop.
void ColumnPanel::show_mode(const QString& name) {
    mode_ = name;
    // A name that is no mode (a deleted preset named by a configuration) is still the mode in force.
    show_menu_value(mode_menu_, name);
}

void ColumnPanel::set_mode_names(const QStringList& names) {
    {
        // Clearing and refilling move the current index, which must not be reported as a change.
        // Clearing also drops an extra entry added for an unlisted mode; the call after this block
        // adds it again if `names` still lacks `mode_`.
        const QSignalBlocker block(mode_menu_);
        mode_menu_->clear();
        mode_menu_->addItems(names);
    }
    show_menu_value(mode_menu_, mode_);
}

// Stores the colour and redraws the row. Setting an entry's text from code does not raise
// editingFinished, so colour_typed is not emitted.
void ColumnPanel::set_colour(bool dark, const Rgb& color) {
    ColourRow& row = dark ? dark_ : light_;
    row.color = color;
    _apply_colour_to_row(color, row);
}

// ---- colour rows -----------------------------------------------------------------------------------

namespace {
void show_swatch(QLabel* swatch, QLabel* hex_lbl, const QString& hex) {
    swatch->setStyleSheet(QString("QLabel { background-color: %1; border: 1px solid #000000; }").arg(hex));
    hex_lbl->setText(hex);
}
}  // namespace

// Fills the widget pointers of `row` and captures `row` by reference in the entry handlers. It
// must therefore live as long as the panel, as the members `dark_` and `light_` do.
QWidget* ColumnPanel::_make_colour_row(QWidget* parent, const QString& label_text, ColourRow& row,
                                       bool dark) {
    auto* w = new QWidget(parent);
    auto* box = new QHBoxLayout(w);
    box->setContentsMargins(4, 2, 4, 2);
    box->setSpacing(1);
    const int ch = w->fontMetrics().averageCharWidth();
    auto* caption = new QLabel(label_text + ":", w);
    // Both rows size their caption for "Light:", the longer word, so that the swatches line up
    // below each other.
    caption->setFixedWidth(caption->fontMetrics().horizontalAdvance("Light:") + 2);
    box->addWidget(caption);
    row.swatch = new QLabel(w);
    row.swatch->setFixedWidth(ch * 3);
    row.hex_lbl = new QLabel(w);
    // The hex text never shrinks; the entries give way first in a narrow column.
    row.hex_lbl->setMinimumWidth(w->fontMetrics().horizontalAdvance("#dddddd") + 1);
    box->addWidget(row.swatch);
    box->addWidget(row.hex_lbl);
    // Addresses of the row's pointers, so that the loop can store each new entry in `r`, `g` or
    // `b`.
    QLineEdit** entries[3] = {&row.r, &row.g, &row.b};
    const int values[3] = {row.color.r, row.color.g, row.color.b};
    for (int i = 0; i < 3; ++i) {
        auto* entry = new QLineEdit(QString::number(values[i]), w);
        entry->setMinimumWidth(w->fontMetrics().horizontalAdvance("000") +
                               14);  // three digits, padding, margins
        entry->setMaximumWidth(ch * 4 + 10);
        entry->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Return and leaving the field both take the typed numbers over.
        connect(entry, &QLineEdit::editingFinished, this, [this, &row] { _on_rgb_entry(row); });
        box->addWidget(entry);
        *entries[i] = entry;
    }
    row.pick = new QPushButton("Pick", w);
    row.pick->setStyleSheet(
        "QPushButton { padding: 4px 4px; }");  // slimmer than other buttons, fits narrow columns
    // Only reports which colour is wanted. The row stays as it is until set_colour brings the
    // result.
    connect(row.pick, &QPushButton::clicked, this, [this, dark] { emit pick_clicked(dark); });
    box->addWidget(row.pick);
    box->addStretch(1);
    show_swatch(row.swatch, row.hex_lbl, TankIconBuilderTab::_rgb_hex(row.color.r, row.color.g, row.color.b));
    return w;
}

// Parses the three entries before storing anything, so one empty or non-numeric field leaves the
// colour and swatch unchanged. Numbers out of range are clamped: 300, -5, 12 is stored as 255, 0,
// 12. There is no comparison with the old colour, so pressing Return on unchanged numbers emits
// colour_typed again.
void ColumnPanel::_on_rgb_entry(ColourRow& row) {
    int parts[3];
    QLineEdit* entries[3] = {row.r, row.g, row.b};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int v = entries[i]->text().trimmed().toInt(&ok);
        if (!ok) return;  // not a whole number: silently ignored
        parts[i] = std::clamp(v, 0, 255);
    }
    row.color = {parts[0], parts[1], parts[2]};
    show_swatch(row.swatch, row.hex_lbl, TankIconBuilderTab::_rgb_hex(parts[0], parts[1], parts[2]));
    emit colour_typed();
}

// Updates the widgets only; set_colour stores `row.color` before calling this.
void ColumnPanel::_apply_colour_to_row(const Rgb& color, ColourRow& row) {
    row.r->setText(QString::number(color.r));
    row.g->setText(QString::number(color.g));
    row.b->setText(QString::number(color.b));
    show_swatch(row.swatch, row.hex_lbl, TankIconBuilderTab::_rgb_hex(color.r, color.g, color.b));
}

}  // namespace tarrowind::tib

namespace tarrowind {

// Shows `value` even when the menu does not list it, by appending a marked entry. With items A and
// B, showing X gives A, B, X; showing A afterwards removes X and selects A. Signals stay blocked
// throughout, so callers see no index change.
void show_menu_value(QComboBox* menu, const QString& value) {
    // Extra entries carry this mark, so that the next value can take them away again.
    constexpr int EXTRA_ROLE = Qt::UserRole + 1;
    const QSignalBlocker block(menu);
    // Runs backwards because removing an item shifts the ones after it. A marked entry that
    // already equals `value` is kept and found again below.
    for (int i = menu->count() - 1; i >= 0; --i)
        if (menu->itemData(i, EXTRA_ROLE).toBool() && menu->itemText(i) != value) menu->removeItem(i);
    // An empty value clears the selection instead of adding a blank entry.
    if (value.isEmpty()) {
        menu->setCurrentIndex(-1);
        return;
    }
    // The match is on the whole text and on case, so "night" does not select "Night" but gets an
    // entry of its own.
    int index = menu->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        menu->addItem(value);
        index = menu->count() - 1;
        menu->setItemData(index, true, EXTRA_ROLE);
    }
    menu->setCurrentIndex(index);
}

}  // namespace tarrowind
