// Undo and redo of the tank icon builder: the design (columns, background, batch choices, configuration)
// is recorded after every user action; the icon on show is not part of a step, so stepping back through
// the design keeps the icon being judged.
#include <QSlider>

#include "app/common/undo_shortcuts.h"
#include "app/tabs/icons/tab_tank_icon_builder.h"

namespace tarrowind {

TankIconBuilderState TankIconBuilderTab::design_state() const {
    State s = state();
    s.image_path.clear();
    s.current_index = -1;
    return s;
}

void TankIconBuilderTab::user_action(const std::function<void()>& action) {
    // Whatever the action sets on the way (a configuration load moves every slider) is one step.
    const bool outer = !acting_;
    acting_ = true;
    action();
    if (!outer) return;
    acting_ = false;
    record_step();
}

void TankIconBuilderTab::record_step(int gesture) {
    if (acting_ || !history_ready_) return;
    history_.record(design_state(), gesture);
    show_undo_depth();
}

void TankIconBuilderTab::show_undo_depth() {
    frame->setToolTip(history_.depth_text());
}

// Every slider of the page: a drag (or a run of key presses on it) merges into one step under the
// slider's own key until it is released or another control takes a step.
void TankIconBuilderTab::install_history() {
    int key = 0;
    for (QSlider* slider : frame->findChildren<QSlider*>()) {
        const int gesture = ++key;
        connect(slider, &QSlider::valueChanged, this,
                [this, slider, gesture] { record_step(slider->isSliderDown() ? gesture : 0); });
        connect(slider, &QSlider::sliderReleased, this, [this] { history_.end_gesture(); });
    }
    install_undo_shortcuts(
        frame, [this] { undo(); }, [this] { redo(); });
    history_.reset(design_state());
    history_ready_ = true;
    show_undo_depth();
}

void TankIconBuilderTab::show_design(const State& design) {
    State s = design;
    s.image_path = _preview_file_path;
    s.current_index = current_index;
    acting_ = true;
    set_state(s);
    acting_ = false;
    show_undo_depth();
}

void TankIconBuilderTab::undo() {
    if (const std::optional<State> back = history_.undo()) show_design(*back);
}

void TankIconBuilderTab::redo() {
    if (const std::optional<State> again = history_.redo()) show_design(*again);
}

void TankIconBuilderTab::set_undo_history(const UndoHistory<State>& history) {
    history_ = history;
    show_undo_depth();
}

}  // namespace tarrowind
