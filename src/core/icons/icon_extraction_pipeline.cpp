/*
 * Worker threads fetch indexes from a shared counter and put each result in its own slot, while
 * the caller empties the slots in order. One mutex guards the counters and slots, and one
 * condition variable wakes both sides.
 */
#include "core/icons/icon_extraction_pipeline.h"

#include <algorithm>
#include <exception>

namespace tarrowind {

OrderedIconWork::OrderedIconWork(size_t count, int threads, Prepare prepare)
    : count_(count),
      window_(2 * static_cast<size_t>(std::max(1, threads))),
      prepare_(std::move(prepare)),
      results_(count) {
    // No more threads than items: 3 items with 8 threads start 3, and no items start none.
    const size_t started = std::min(count, static_cast<size_t>(std::max(1, threads)));
    for (size_t i = 0; i < started; ++i) threads_.emplace_back([this] { work(); });
}

OrderedIconWork::~OrderedIconWork() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void OrderedIconWork::work() {
    for (;;) {
        size_t index = 0;
        {
            std::unique_lock lock(mutex_);
            // With 4 threads the window is 8, so item 8 waits until item 0 is taken.
            changed_.wait(lock, [this] { return stopping_ || next_ >= count_ || next_ < taken_ + window_; });
            if (stopping_ || next_ >= count_) return;
            index = next_++;
        }
        PreparedIcon result;
        try {
            // Runs without the lock, so items are prepared in parallel.
            result = prepare_(index);
        } catch (const std::exception& e) {
            result.error = QString::fromLocal8Bit(e.what());
        }
        {
            std::lock_guard lock(mutex_);
            results_[index] = std::move(result);
        }
        changed_.notify_all();
    }
}

PreparedIcon OrderedIconWork::take(size_t index) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return results_[index].has_value(); });
    PreparedIcon result = std::move(*results_[index]);
    results_[index].reset();
    taken_ = index + 1;
    lock.unlock();
    changed_.notify_all();
    return result;
}

}  // namespace tarrowind
