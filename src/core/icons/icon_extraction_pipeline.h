#pragma once
// Runs the per-icon work of the extraction (read, decode, double, encode) on several threads ahead of the
// caller, who takes the results strictly in order: files are then written and failures reported in the
// archive's order, so a later icon of the same name still replaces an earlier one. At most `window`
// results wait to be taken, which bounds the memory held.

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tarrowind {

struct PreparedIcon {
    QByteArray png;
    QString error;  // empty on success
};

class OrderedIconWork {
  public:
    using Prepare = std::function<PreparedIcon(size_t index)>;

    OrderedIconWork(size_t count, int threads, Prepare prepare);
    ~OrderedIconWork();  // stops handing out work and waits for the running items
    OrderedIconWork(const OrderedIconWork&) = delete;
    OrderedIconWork& operator=(const OrderedIconWork&) = delete;

    // Blocks until item `index` is ready; items must be taken as 0, 1, 2, ...
    PreparedIcon take(size_t index);

  private:
    void work();

    const size_t count_;
    const size_t window_;
    const Prepare prepare_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<PreparedIcon>> results_;
    size_t next_ = 0;   // first item not handed out
    size_t taken_ = 0;  // first item not taken
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tarrowind
