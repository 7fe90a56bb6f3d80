// The premium and non-premium columns: preview canvas, navigation, mode menu with its preset buttons,
// gradient colour rows, filter sliders and post adjustments.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>

#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "app/tabs/icons/tab_tank_icon_builder_widgets.h"

namespace tarrowind {

using namespace tib;

// The two builders differ only in the flag they pass on. build_column uses it to choose captions
// and start values and to decide which set of members, p_ or np_, receives the new widgets.
QWidget* TankIconBuilderTab::_build_premium_column(QWidget* parent) {
    return build_column(parent, true);
}
QWidget* TankIconBuilderTab::_build_np_column(QWidget* parent) {
    return build_column(parent, false);
}

// Stacks the column from top to bottom and stores each control in the tab as soon as it exists. An
// assignment such as (premium ? a : b) = x works because both branches are members of the same
// type. The mode variable must hold its value before the call, since the menu reads it once here.
QWidget* TankIconBuilderTab::build_column(QWidget* parent, bool premium) {
    auto* col = new QWidget(parent);
    auto* box = new QVBoxLayout(col);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    auto* preview_group = new QGroupBox(premium ? "Premium" : "Non-Premium", col);
    auto* pbox = new QVBoxLayout(preview_group);
    pbox->setContentsMargins(4, 4, 4, 4);
    auto* canvas = new PreviewCanvas(preview_group);
    canvas->setFixedHeight(260);
    // The height is fixed but the width may shrink to almost nothing, so the canvas never dictates
    // how narrow the column can get.
    canvas->setMinimumWidth(10);
    canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    canvas->on_resize = [this] { _on_canvas_resize(); };
    pbox->addWidget(canvas);
    box->addWidget(preview_group);
    (premium ? p_preview_canvas : np_preview_canvas) = canvas;

    auto* nav = new QHBoxLayout;
    nav->setContentsMargins(4, 2, 4, 2);
    // The stretch comes before Prev and after Next, so Prev sits at the right edge of the premium
    // column and Next at the left edge of the other.
    if (premium) {
        prev_button = button("◀  Prev", col);
        connect(prev_button, &QPushButton::clicked, this, &TankIconBuilderTab::prev_image);
        nav->addStretch(1);
        nav->addWidget(prev_button);
    } else {
        next_button = button("Next  ▶", col);
        connect(next_button, &QPushButton::clicked, this, &TankIconBuilderTab::next_image);
        nav->addWidget(next_button);
        nav->addStretch(1);
    }
    box->addLayout(nav);

    auto* controls = new QGroupBox(col);
    auto* cbox = new QVBoxLayout(controls);
    cbox->setContentsMargins(4, 4, 4, 4);
    cbox->setSpacing(1);
    cbox->addWidget(new QLabel("Mode: Filters", controls));
    auto* menu = new QComboBox(controls);
    // The width hint follows the minimum length of 10 characters and not the longest entry, so a
    // long preset name does not widen the column.
    menu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    menu->setMinimumContentsLength(10);
    menu->setMaxVisibleItems(20);
    for (const QString& name : _all_modes()) menu->addItem(name);
    menu->setCurrentText(premium ? p_mode_var : np_mode_var);
    // The activated signal comes from a choice by the user only. Code that changes the menu, such
    // as show_menu_value, therefore does not set the mode a second time through this handler.
    connect(menu, &QComboBox::activated, this, [this, menu, premium](int index) {
        premium ? set_p_mode_var(menu->itemText(index)) : set_np_mode_var(menu->itemText(index));
    });
    cbox->addWidget(menu);
    (premium ? p_mode_menu : np_mode_menu) = menu;
    QPushButton* save = button("Save");
    QPushButton* update = button("Update");
    QPushButton* remove = button("Delete");
    connect(save, &QPushButton::clicked, this, [this, premium] { save_mode_preset_of(premium); });
    connect(update, &QPushButton::clicked, this, [this, premium] { update_mode_preset_of(premium); });
    connect(remove, &QPushButton::clicked, this, [this, premium] { delete_mode_preset_of(premium); });
    (premium ? p_save_btn : np_save_btn) = save;
    (premium ? p_update_btn : np_update_btn) = update;
    (premium ? p_delete_btn : np_delete_btn) = remove;
    cbox->addLayout(button_row({save, update, remove}, 2));

    auto* gradient = new QWidget(controls);
    auto* gbox = new QVBoxLayout(gradient);
    gbox->setContentsMargins(0, 0, 0, 0);
    gbox->setSpacing(0);
    if (premium) {
        gbox->addWidget(_make_colour_row(gradient, "Dark", p_dark_row, p_dark_color,
                                         &TankIconBuilderTab::_pick_p_dark, p_dark_swatch, p_dark_hex_lbl));
        gbox->addWidget(_make_colour_row(gradient, "Light", p_light_row, p_light_color,
                                         &TankIconBuilderTab::_pick_p_light, p_light_swatch,
                                         p_light_hex_lbl));
        p_gradient_frame = gradient;
    } else {
        gbox->addWidget(_make_colour_row(gradient, "Dark", np_dark_row, np_dark_color,
                                         &TankIconBuilderTab::_pick_np_dark, np_dark_swatch,
                                         np_dark_hex_lbl));
        gbox->addWidget(_make_colour_row(gradient, "Light", np_light_row, np_light_color,
                                         &TankIconBuilderTab::_pick_np_light, np_light_swatch,
                                         np_light_hex_lbl));
        np_gradient_frame = gradient;
    }
    cbox->addSpacing(4);
    cbox->addWidget(gradient);
    cbox->addSpacing(2);

    // Adds one row of cells with equal stretch. A lone cell gets an empty stretch of the same
    // weight beside it, so Sharpness takes about half the width and lines up with the cells above.
    auto pair = [&](std::vector<QWidget*> cells) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(4, 1, 4, 1);
        row->setSpacing(2);
        for (QWidget* c : cells) row->addWidget(c, 1);
        if (cells.size() == 1) row->addStretch(1);
        cbox->addLayout(row);
    };
    // Both columns start at the same strengths, the non-premium one too although its mode is "silver".
    const ColumnStrengths& initial = column_defaults(premium).strengths;
    // The column's own label and slider members, chosen once.
    const auto cell = [&](QLabel*& p_label, ValueSlider*& p_slider, QLabel*& np_label,
                          ValueSlider*& np_slider, const QString& name, int maximum, double value) {
        // The pointers are passed by reference all the way, so _slider_cell writes the new label
        // and slider straight into the members of the chosen column.
        return _slider_cell(controls, premium ? p_label : np_label, premium ? p_slider : np_slider, name, 0,
                            maximum, value);
    };
    pair({cell(p_intensity_label, p_intensity_slider, np_intensity_label, np_intensity_slider, "Intensity",
               200, initial.intensity),
          cell(p_brightness_label, p_brightness_slider, np_brightness_label, np_brightness_slider,
               "Brightness", 400, initial.brightness)});
    pair({cell(p_contrast_label, p_contrast_slider, np_contrast_label, np_contrast_slider, "Contrast", 400,
               initial.contrast),
          cell(p_saturation_label, p_saturation_slider, np_saturation_label, np_saturation_slider,
               "Saturation", 400, initial.saturation)});
    pair({cell(p_sharpness_label, p_sharpness_slider, np_sharpness_label, np_sharpness_slider, "Sharpness",
               400, initial.sharpness)});
    box->addWidget(controls);

    auto* adjustments = new QGroupBox("Image Adjustments", col);
    auto* abox = new QVBoxLayout(adjustments);
    abox->setContentsMargins(4, 4, 4, 4);
    abox->setSpacing(1);
    if (premium)
        _adj_slider_pairs(adjustments, abox,
                          {{"Brightness", &gold_adj_brightness},
                           {"Contrast", &gold_adj_contrast},
                           {"Saturation", &gold_adj_saturation},
                           {"Sharpness", &gold_adj_sharpness}});
    else
        _adj_slider_pairs(adjustments, abox,
                          {{"Brightness", &silver_adj_brightness},
                           {"Contrast", &silver_adj_contrast},
                           {"Saturation", &silver_adj_saturation},
                           {"Sharpness", &silver_adj_sharpness}});
    box->addWidget(adjustments);
    // Spare height collects below the last group, so the groups stay together at the top.
    box->addStretch(1);
    // At least 200 px, more if the colour rows need it.
    col->setMinimumWidth(std::max(200, col->minimumSizeHint().width()));
    return col;
}

// Builds a label above a slider and hands both back through the reference parameters. The strength
// is not copied into a variable of the tab: column_params reads it from the slider's position, so
// the slider itself is the stored value.
QWidget* TankIconBuilderTab::_slider_cell(QWidget* parent, QLabel*& attr_lbl, ValueSlider*& attr_sl,
                                          const QString& name, double from_, double to, double initial) {
    auto* cell = new QWidget(parent);
    cell->setMinimumWidth(40);
    // Ignored drops the width hint, so the row's stretch factors alone share out the space and a
    // label that grows by a digit does not move its neighbour.
    cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(cell);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    attr_lbl = new QLabel(cell);
    attr_sl = new ValueSlider(from_, to, initial, cell);
    attr_sl->setMinimumWidth(30);
    QLabel* label = attr_lbl;
    const QString prefix = name + " - ";
    // The callback is not set yet, so the first text has to be written here.
    _update_slider_label(label, initial, prefix);
    attr_sl->on_change = [this, label, prefix](double v) {
        _update_slider_label(label, v, prefix);
        _schedule_preview();
    };
    box->addWidget(attr_lbl);
    box->addWidget(attr_sl);
    return cell;
}

// Lays the items out two to a row: indexes 0 and 2 open a row, 1 and 3 join it. Unlike the
// strengths, these values live in the ints behind the pointers, which the callbacks and
// adj_controls keep, so the ints must outlive the sliders.
void TankIconBuilderTab::_adj_slider_pairs(QWidget* parent, QVBoxLayout* box,
                                           const std::vector<std::pair<QString, int*>>& items) {
    QHBoxLayout* row = nullptr;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i % 2 == 0) {
            row = new QHBoxLayout;
            row->setContentsMargins(4, 1, 4, 1);
            row->setSpacing(2);
            box->addLayout(row);
        }
        const auto& [name, var] = items[i];
        auto* cell = new QWidget(parent);
        cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        cell->setMinimumWidth(40);
        auto* cbox = new QVBoxLayout(cell);
        cbox->setContentsMargins(0, 0, 0, 0);
        cbox->setSpacing(0);
        auto* label = new QLabel(cell);
        auto* slider = new QSlider(Qt::Horizontal, cell);
        slider->setMinimumWidth(30);
        // The range has to come before the value. A new QSlider ends at 99 and would cut a start
        // value of 100 down to 99.
        slider->setRange(0, 200);
        slider->setValue(*var);
        _update_slider_label(label, *var, name + " - ");
        // Connected after the start value is set, so building the page schedules no preview. The
        // name and the pointer are captured by copy because the item list is gone once the
        // caller's statement ends.
        connect(slider, &QSlider::valueChanged, this, [this, label, name, var](int v) {
            *var = v;
            _update_slider_label(label, v, name + " - ");
            _schedule_preview();
        });
        cbox->addWidget(label);
        cbox->addWidget(slider);
        row->addWidget(cell, 1);
        // Lets _set_adj find the slider and label again from the address of the int.
        adj_controls.push_back({var, name, slider, label});
    }
}

// Takes a snapshot of the column by value, which a batch can use while the user goes on moving
// sliders. The column must have been built, since the slider pointers are followed without a
// check.
ColumnParams TankIconBuilderTab::column_params(bool premium) {
    Column c = column(premium);
    ColumnParams v;
    v.mode = c.mode_var;
    // The positions fill the fields in order: intensity, brightness, contrast, saturation,
    // sharpness. set_column_values writes in the same order, and changing only one of them would
    // swap values on a round trip.
    v.strengths = {c.sliders[0]->position(), c.sliders[1]->position(), c.sliders[2]->position(),
                   c.sliders[3]->position(), c.sliders[4]->position()};
    v.adjustments = {*c.adj[0], *c.adj[1], *c.adj[2], *c.adj[3]};
    v.dark = c.dark;
    v.light = c.light;
    return v;
}

// Writes everything column_params reads except the mode. A caller that also changes the mode must
// do so first, as _load_config_by_name does, because the mode's preset would otherwise overwrite
// these values.
void TankIconBuilderTab::set_column_values(bool premium, const ColumnParams& values) {
    Column c = column(premium);
    const ColumnStrengths& s = values.strengths;
    const double strengths[5] = {s.intensity, s.brightness, s.contrast, s.saturation, s.sharpness};
    for (int i = 0; i < 5; ++i) c.sliders[i]->set(strengths[i]);
    const ColumnAdjustments& a = values.adjustments;
    const int adjustments[4] = {a.brightness, a.contrast, a.saturation, a.sharpness};
    // Goes through _set_adj so that the int, the slider and the label change together.
    for (int i = 0; i < 4; ++i) _set_adj(*c.adj[i], adjustments[i]);
    c.dark = values.dark;
    c.light = values.light;
    _apply_colour_to_row(c.dark, c.dark_row);
    _apply_colour_to_row(c.light, c.light_row);
}

// Shows a value even if the menu does not list it. With entries A and B, the value X is appended
// at index 2 and marked; showing A afterwards removes X again.
void show_menu_value(QComboBox* menu, const QString& value) {
    // Extra entries carry this mark, so that the next value can take them away again.
    constexpr int EXTRA_ROLE = Qt::UserRole + 1;
    // Adding and removing entries can move the current index, which would otherwise be signalled
    // as a change.
    const QSignalBlocker block(menu);
    // Runs backwards because a removal shifts the entries after it. A marked entry that equals the
    // new value stays and is found below.
    for (int i = menu->count() - 1; i >= 0; --i)
        if (menu->itemData(i, EXTRA_ROLE).toBool() && menu->itemText(i) != value) menu->removeItem(i);
    if (value.isEmpty()) {
        menu->setCurrentIndex(-1);
        return;
    }
    // Case counts, so names that differ only in case remain separate entries.
    int index = menu->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        menu->addItem(value);
        index = menu->count() - 1;
        menu->setItemData(index, true, EXTRA_ROLE);
    }
    menu->setCurrentIndex(index);
}

// The address of var identifies the control, so the caller must pass the tab's own int and not a
// copy.
void TankIconBuilderTab::_set_adj(int& var, int value) {
    var = value;
    for (const AdjControl& c : adj_controls) {
        if (c.var != &var) continue;
        // With signals blocked, the slider's handler neither schedules a preview nor does the
        // history record a step. The label therefore has to be updated by hand.
        const QSignalBlocker block(c.slider);
        c.slider->setValue(value);
        _update_slider_label(c.label, value, c.name + " - ");
    }
}

}  // namespace tarrowind
