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
    const bool outer = !undo_.applying();
    {
        const auto held = undo_.hold();
        action();
    }
    if (outer) undo_.record();
}

// Every slider of the page: a drag (or a run of key presses on it) merges into one step under the
// slider's own key until it is released or another control takes a step.
void TankIconBuilderTab::install_history() {
    int key = 0;
    for (QSlider* slider : frame->findChildren<QSlider*>()) {
        const int gesture = ++key;
        connect(slider, &QSlider::valueChanged, this,
                [this, slider, gesture] { undo_.record(slider->isSliderDown() ? gesture : 0); });
        undo_.end_gesture_on_release(slider, this);
    }
    install_undo_shortcuts(
        frame, [this] { undo(); }, [this] { redo(); });
    undo_.start();
}

// The icon on show stays: only the design steps back.
void TankIconBuilderTab::show_design(const State& design) {
    State s = design;
    s.image_path = _preview_file_path;
    s.current_index = current_index;
    set_state(s);
}

}  // namespace tarrowind
