#pragma once
// The undo plumbing a tab shares with every other: an UndoHistory fed from the tab's state, states put
// back through the tab while recording is held off (so the widgets moving under an undo are no steps),
// and the depth shown wherever the tab shows it. UI thread only.

#include <QObject>
#include <QSlider>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "app/common/undo_history.h"

namespace tarrowind {

template <class State>
class TabUndo {
  public:
    using Take = std::function<State()>;
    using Put = std::function<void(const State&)>;
    using ShowDepth = std::function<void(const QString&)>;

    // Holds recording off while it lives; holds nest.
    class [[nodiscard]] Hold {
      public:
        explicit Hold(TabUndo& owner) : owner_(owner) { ++owner_.held_; }
        ~Hold() { --owner_.held_; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

      private:
        TabUndo& owner_;
    };

    TabUndo(Take take, Put put, ShowDepth show_depth)
        : take_(std::move(take)), put_(std::move(put)), show_depth_(std::move(show_depth)) {}

    // Starts the history from the tab's state as it is now. Nothing is recorded before: the tab is
    // still setting up its start-up state.
    void start() {
        history_.reset(take_());
        started_ = true;
        show_depth();
    }

    // The tab's state after a user action; `gesture` merges the steps of one drag (see UndoHistory).
    void record(int gesture = 0) {
        if (!started_ || held_ > 0) return;
        history_.record(take_(), gesture);
        show_depth();
    }

    void end_gesture() { history_.end_gesture(); }

    // A release of `slider` closes its drag; `context` is the tab, so the connection ends with it.
    void end_gesture_on_release(QSlider* slider, QObject* context) {
        QObject::connect(slider, &QSlider::sliderReleased, context, [this] { end_gesture(); });
    }

    void undo() { put_back(history_.undo()); }
    void redo() { put_back(history_.redo()); }

    const UndoHistory<State>& history() const { return history_; }
    void set_history(const UndoHistory<State>& history) {
        history_ = history;
        show_depth();
    }

    Hold hold() { return Hold(*this); }
    // True while a state is being put in place (or the tab holds recording off).
    bool applying() const { return held_ > 0; }

  private:
    void put_back(const std::optional<State>& state) {
        if (state) {
            const Hold held(*this);
            put_(*state);
        }
        show_depth();
    }
    void show_depth() { show_depth_(history_.depth_text()); }

    Take take_;
    Put put_;
    ShowDepth show_depth_;
    UndoHistory<State> history_;
    int held_ = 0;
    bool started_ = false;
};

}  // namespace tarrowind
