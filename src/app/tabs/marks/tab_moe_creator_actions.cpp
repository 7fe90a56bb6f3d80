// The MOE creator's handlers: propagation to the active marks, rendering onto the canvases, colour and
// picture choices, reset, the DDS set export and the debounced 3D barrel preview.

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/common/app_folder.h"
#include "app/common/file_dialogs.h"
#include "app/common/outcome_dialogs.h"
#include "app/common/picture_slot.h"
#include "app/common/qt_image.h"
#include "app/tabs/marks/tab_moe_creator.h"
#include "core/marks/barrel_render.h"
#include "core/marks/dds_set_export.h"
#include "core/marks/mark_design.h"
#include "core/marks/mark_renderer.h"

namespace tarrowind {

namespace {

// An effect ticked at intensity 0 would show nothing: the intensity moves to this first.
constexpr int EFFECT_START_INTENSITY = 50;

// The "use" box of each picture field.
const QMap<QString, QString>& picture_use_fields() {
    static const QMap<QString, QString> fields = {{"stripe_image_path", "use_stripe_image"},
                                                  {"shape_image_path", "enable_image"},
                                                  {"bg_image_path", "use_bg_image"},
                                                  {"texture_image_path", "apply_dirt_effect"},
                                                  {"wear_texture_path", "apply_wear_effect_var"}};
    return fields;
}

// Ties an effect's tick box to its intensity slider. A field that is not listed yields an empty
// string, which on_box_toggled takes to mean that there is no intensity to raise.
const QMap<QString, QString>& effect_intensities() {
    static const QMap<QString, QString> fields = {{"apply_dirt_effect", "dirt_intensity"},
                                                  {"apply_wear_effect_var", "wear_intensity"}};
    return fields;
}

}  // namespace

// Stores first and draws second, so a failed render cuts short only the drawing. With levels 1 and
// 3 active and level 1 failing, both hold the new value, but level 3's canvas and the barrel wait
// for a later redraw. `controls` takes the value even when no level is active, because the widgets
// are filled from it.
void ImagePreviewGenerator::_propagate(const QString& key, const MarkSettings::Value& value) {
    controls.set(key, value);
    for (int idx = 1; idx <= 3; ++idx)
        if (_mark_active[idx - 1]) _mark_settings[idx - 1].set(key, value);
    for (int idx = 1; idx <= 3; ++idx)
        if (_mark_active[idx - 1] && !_render_mark(idx)) return;  // later canvases keep their pictures
    _schedule_3d_refresh();
}

// Draws inactive levels too, since set_state may have replaced the settings of any level. The
// barrel refresh is scheduled only when all three have rendered.
void ImagePreviewGenerator::_redraw_all() {
    for (int idx = 1; idx <= 3; ++idx)
        if (!_render_mark(idx)) return;
    _schedule_3d_refresh();
}

bool ImagePreviewGenerator::_render_mark(int idx) {
    const MarkSettings& s = _mark_settings[idx - 1];
    const MarkRenderResult mark = create_image_with_effects(idx, s);
    if (!mark.ok()) {
        console_line(QString("Error rendering mark %1: %2").arg(idx).arg(mark.error));
        return false;
    }
    // Only the canvas gets the composed picture; the barrel is wrapped with the bare mark.image in
    // _render_3d_cylinder.
    _draw_to_canvas(idx, _compose_for_display(mark.image, s));
    return true;
}

void ImagePreviewGenerator::_draw_to_canvas(int idx, const Image& picture) {
    _mark_canvases[idx - 1]->setPixmap(to_pixmap(picture));
}

// Draws nothing: the level keeps its settings and its picture, and only _propagate skips it while
// it is off. Switching it on again does not bring in the edits made meanwhile.
void ImagePreviewGenerator::_toggle_mark(int idx) {
    _mark_active[idx - 1] = !_mark_active[idx - 1];
    show_active(idx);
    undo_.record();
}

// Writes straight into one level, past _propagate and `controls`, so the position changes even on
// an inactive level. idx must be 1 or 2, because there are only two position groups.
void ImagePreviewGenerator::_set_position(int idx) {
    QAbstractButton* checked = _mark_position_groups[idx - 1]->checkedButton();
    if (!checked) return;
    _mark_settings[idx - 1].stripe_position = checked->property("value").toString();
    if (_render_mark(idx)) _schedule_3d_refresh();
    undo_.record();
}

// The dialog opens on the last colour entered, which can differ from the colour of a level that
// was inactive at the time. Cancelling returns an invalid QColor and changes nothing.
void ImagePreviewGenerator::_pick_color(const QString& attr, const QString& label) {
    const QString current = std::get<QString>(*controls.get(attr));
    const QColor chosen = QColorDialog::getColor(QColor(current), root, "Choose " + label);
    if (chosen.isValid()) _set_color(attr, chosen.name());
}

void ImagePreviewGenerator::_set_color(const QString& attr, const QString& hex_color) {
    controls.set(attr, hex_color);
    _apply_button_style(color_buttons[attr], hex_color, color_captions_[attr]);
    _propagate(attr, hex_color);
    undo_.record();
}

void ImagePreviewGenerator::choose_picture(const QString& attr) {
    const PictureDialog dialog = picture_dialogs_[attr];
    const QString path = ask_open_file(root, dialog.title, dialog.filter, dialog.purpose);
    // An empty path means no file was chosen: nothing is stored and no undo step arises.
    if (!path.isEmpty()) _set_picture(attr, path);
}

void ImagePreviewGenerator::_set_picture(const QString& attr, const QString& path) {
    _propagate(attr, path);
    // The slots are filled from `controls`, so this has to follow _propagate, and the undo step
    // comes last to take in the finished state.
    show_pictures();
    undo_.record();
}

// Clears only the path; the tick of the field's use box is not touched here.
void ImagePreviewGenerator::clear_picture(const QString& attr) {
    // The background path is a plain text; the other four are absent when unset.
    _propagate(attr, attr == "bg_image_path" ? MarkSettings::Value(QString()) : MarkSettings::Value());
    show_pictures();
    undo_.record();
}

void ImagePreviewGenerator::show_pictures() {
    for (auto [field, slot] : picture_slots.asKeyValueRange()) {
        const MarkSettings::Value path = controls.get(field, QString());
        // An unset path holds no QString, so get_if gives null and the slot is shown an empty
        // path.
        const QString* text = std::get_if<QString>(&path);
        slot->show_picture(text ? *text : QString(),
                           std::get<bool>(*controls.get(picture_use_fields().value(field))));
    }
}

void ImagePreviewGenerator::on_slider_moved(const QString& field, int value, bool dragging) {
    if (QSpinBox* box = value_boxes.value(field)) {
        // The box only mirrors the slider here; unblocked, its change signal would announce the
        // same edit a second time.
        const QSignalBlocker block(box);
        box->setValue(value);
    }
    _propagate(field, value);
    // The key is the field's index plus one, because 0 stands for a step outside a drag. Dragging
    // the field at index 0 records under 1, the one at index 4 under 5, so drags of two different
    // sliders never share a key.
    undo_.record(dragging ? int(MarkSettings::field_names().indexOf(field)) + 1 : 0);
}

void ImagePreviewGenerator::on_box_toggled(const QString& field, bool on) {
    const QString intensity = effect_intensities().value(field);
    // The test for an empty name has to come before sliders[intensity]: operator[] on a QMap would
    // insert a null slider under an empty key.
    if (on && !intensity.isEmpty() && sliders[intensity]->value() == 0) {
        const QSignalBlocker block(sliders[intensity]);
        sliders[intensity]->setValue(EFFECT_START_INTENSITY);
        const QSignalBlocker block_box(value_boxes[intensity]);
        value_boxes[intensity]->setValue(EFFECT_START_INTENSITY);
        // Ticking apply_dirt_effect with its slider at 0 stores dirt_intensity 50 in the active
        // levels and then the tick itself. The single record() at the end makes both one undo
        // step.
        _propagate(intensity, EFFECT_START_INTENSITY);
    }
    _propagate(field, on);
    show_pictures();
    undo_.record();
}

void ImagePreviewGenerator::choose_stripe_image() {
    choose_picture("stripe_image_path");
}
void ImagePreviewGenerator::choose_texture_image() {
    choose_picture("texture_image_path");
}
void ImagePreviewGenerator::choose_shape_image() {
    choose_picture("shape_image_path");
}
void ImagePreviewGenerator::choose_bg_image() {
    choose_picture("bg_image_path");
}
void ImagePreviewGenerator::choose_wear_texture() {
    choose_picture("wear_texture_path");
}

// Fills the widgets with their signals blocked, so that showing values is not taken for editing
// them. The map keys must name fields of the matching type (int for sliders, bool for boxes, text
// for colours), otherwise std::get throws.
void ImagePreviewGenerator::show_controls(const MarkSettings& values) {
    for (auto it = sliders.begin(); it != sliders.end(); ++it) {
        const int value = std::get<int>(*values.get(it.key()));
        const QSignalBlocker block(it.value());
        it.value()->setValue(value);
        const QSignalBlocker block_box(value_boxes[it.key()]);
        value_boxes[it.key()]->setValue(value);
    }
    for (auto it = check_boxes.begin(); it != check_boxes.end(); ++it) {
        const QSignalBlocker block(it.value());
        it.value()->setChecked(std::get<bool>(*values.get(it.key())));
    }
    const QSignalBlocker block(shape_menu);
    shape_menu->setCurrentText(values.shape_type);
    for (auto it = color_buttons.begin(); it != color_buttons.end(); ++it)
        _apply_button_style(it.value(), std::get<QString>(*values.get(it.key())), color_captions_[it.key()]);
    show_pictures();
}

void ImagePreviewGenerator::show_barrel_choice() {
    _3d_mark_buttons[_3d_mark_var - 1]->setChecked(true);
    const QSignalBlocker block(_3d_thickness_slider);  // the slider's steps would round the thickness
    // The slider counts thousandths, so 0.6 becomes 600. Rounding keeps a product that falls just
    // short of a whole number from losing a step in the cast.
    _3d_thickness_slider->setValue(static_cast<int>(std::lround(_3d_thickness_var * 1000)));
    const QSignalBlocker block_box(_3d_thickness_box);
    _3d_thickness_box->setValue(_3d_thickness_var);
}

// The values are matched by position and must follow the member order of MoeCreatorState.
ImagePreviewGenerator::State ImagePreviewGenerator::state() const {
    return {_mark_settings, _mark_active, controls, _3d_mark_var, _3d_thickness_var};
}

// Takes over all the data before touching a widget, since the show functions and the redraw read
// the members. It records no undo step itself, because undo and redo come through here as well.
void ImagePreviewGenerator::set_state(const State& state) {
    _mark_settings = state.marks;
    _mark_active = state.active;
    controls = state.controls;
    // Both index and scale the barrel render: out of range they are brought into range.
    _3d_mark_var = std::clamp(state.barrel_mark, 1, 3);
    _3d_thickness_var = std::clamp(state.barrel_thickness, BARREL_MIN_THICKNESS, BARREL_MAX_THICKNESS);
    show_controls(controls);
    for (int idx = 1; idx <= 3; ++idx) show_active(idx);
    // Level 3 has no position selector; a level without a stored position passes an empty text.
    for (int idx = 1; idx <= 2; ++idx)
        select_position(idx, _mark_settings[idx - 1].stripe_position.value_or(""));
    show_barrel_choice();
    _redraw_all();
}

// The active flags and the barrel's choices stay as they are.
void ImagePreviewGenerator::reset_to_defaults() {
    State defaults = state();
    // Plain MarkSettings would not do for the levels: default_marks() also gives levels 1 and 2
    // their positions, "middle" and "left_middle".
    defaults.marks = MoeCreatorState::default_marks();
    defaults.controls = MarkSettings{};
    set_state(defaults);
}

// Holds the three levels only; active flags, control values and barrel choices are not part of a
// design.
nlohmann::ordered_json ImagePreviewGenerator::design() const {
    return moe_design_to_json(application_folder(), _mark_settings);
}

void ImagePreviewGenerator::put_design(const nlohmann::ordered_json& design) {
    const MoeDesignRead read = moe_design_from_json(application_folder(), design);
    if (!read.error.isEmpty()) return;  // the design bar has refused it already
    // Starting from the current state keeps the active flags and the barrel's choices, which a
    // design does not carry.
    State next = state();
    next.marks = read.marks;
    // The controls show the largest level's values: it carries every stripe.
    next.controls = read.marks[2];
    set_state(next);
    undo_.record();
}

void ImagePreviewGenerator::create_dds_set() {
    Interaction& ui = *interaction_;
    // The qualified name picks the free function; unqualified, the call would find this member.
    // All three levels are handed over whatever their active flags say. The lambda refers to
    // *interaction_, which must stay in place during the call.
    tarrowind::create_dds_set(application_folder(), _mark_settings, ui, on_dds_set_created,
                              [&ui](const QString& path) { return confirm_replace(ui, path); });
}

void ImagePreviewGenerator::_schedule_3d_refresh() {
    // The canvas pointer marks the barrel frame as ready, so the timer must exist by the time the
    // canvas is set.
    if (!_3d_canvas) return;   // the page is still being built
    _3d_refresh_job->start();  // restarting drops the pending refresh
}

void ImagePreviewGenerator::_refresh_3d_preview() {
    // A direct call also cancels a pending refresh, which would only render the same thing again.
    // If rendering fails, the former picture and the count stay.
    _3d_refresh_job->stop();
    const std::optional<Image> picture = _render_3d_cylinder(_3d_mark_var, _3d_thickness_var);
    if (!picture) return;
    _3d_img_ref = *picture;
    _3d_canvas->setPixmap(to_pixmap(_3d_img_ref));
    ++_3d_refresh_count;
}

// Renders the level afresh from its settings instead of reading its canvas. mark_idx must be 1..3,
// which set_state ensures by clamping.
std::optional<Image> ImagePreviewGenerator::_render_3d_cylinder(int mark_idx, double thickness) const {
    const MarkRenderResult mark = create_image_with_effects(mark_idx, _mark_settings[mark_idx - 1]);
    if (!mark.ok()) {
        console_line(QString("Error rendering the 3D preview of mark %1: %2").arg(mark_idx).arg(mark.error));
        return std::nullopt;
    }
    return render_barrel(mark.image, thickness);
}

}  // namespace tarrowind
