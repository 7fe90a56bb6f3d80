#pragma once
// Undo and redo over a tab's state value. The tab records its whole state after each user action; undo
// hands back the state before the last step, redo the one after. The steps of one gesture (every position
// of a slider drag, every keystroke of one number) carry the same gesture key and merge into one step until
// the gesture ends, so one drag is one step. UI thread only.

#include <QString>
#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

namespace tarrowind {

template <class State>
class UndoHistory {
  public:
    static constexpr std::size_t DEFAULT_LIMIT = 100;

    explicit UndoHistory(State initial = {}, std::size_t limit = DEFAULT_LIMIT)
        : current_(std::move(initial)), limit_(limit < 1 ? 1 : limit) {}

    // Starts again from `state` with no steps (a fresh tab, or a state put in place from outside).
    void reset(State state) {
        current_ = std::move(state);
        undo_.clear();
        redo_.clear();
        gesture_ = 0;
    }

    // The state after a user action. A state equal to the current one is no step. A non-zero `gesture`
    // equal to that of the previous record, with the gesture still open, replaces that step's result
    // instead of adding one. Any new step drops what could be redone.
    void record(const State& now, int gesture = 0) {
        if (now == current_) return;
        if (gesture != 0 && gesture == gesture_ && !undo_.empty()) {
            current_ = now;
            redo_.clear();
            return;
        }
        undo_.push_back(std::move(current_));
        if (undo_.size() > limit_) undo_.pop_front();
        current_ = now;
        redo_.clear();
        gesture_ = gesture;
    }

    // Closes the open gesture: the next record starts a step of its own.
    void end_gesture() { gesture_ = 0; }

    // The state to show after undoing the last step, or nothing when there is none.
    std::optional<State> undo() {
        if (undo_.empty()) return std::nullopt;
        redo_.push_back(std::move(current_));
        current_ = std::move(undo_.back());
        undo_.pop_back();
        gesture_ = 0;
        return current_;
    }

    std::optional<State> redo() {
        if (redo_.empty()) return std::nullopt;
        undo_.push_back(std::move(current_));
        current_ = std::move(redo_.back());
        redo_.pop_back();
        gesture_ = 0;
        return current_;
    }

    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    std::size_t undo_depth() const { return undo_.size(); }
    std::size_t redo_depth() const { return redo_.size(); }
    const State& current() const { return current_; }

    // "Undo: 3 steps · Redo: 1 step", for a tooltip or a status line.
    QString depth_text() const {
        const auto steps = [](std::size_t n) {
            return QString("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("step") : QStringLiteral("steps"));
        };
        return QString::fromUtf8("Undo: %1 \u00b7 Redo: %2").arg(steps(undo_.size()), steps(redo_.size()));
    }

    friend bool operator==(const UndoHistory& a, const UndoHistory& b) {
        return a.current_ == b.current_ && a.undo_ == b.undo_ && a.redo_ == b.redo_;
    }

  private:
    State current_;
    std::deque<State> undo_, redo_;
    std::size_t limit_;
    int gesture_ = 0;
};

}  // namespace tarrowind
