#include "app/common/job_runner.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tarrowind {

// What the runner and its job threads share: `closing` once shutdown has begun; `changed` is notified
// whenever a job ends, an answer arrives or shutdown begins.
struct JobRunner::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool closing = false;
};

struct JobRunner::Job {
    std::thread thread;
    bool ended = false;  // under Shared::mutex
    CancelFlag batch;    // set for the batch export
};

namespace {

QString reason_of(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("an unknown error");
    }
}

// The Interaction a job is given: each call is handed to the person's Interaction on the UI thread and
// the job waits for the answer. Once the runner is closing, nothing more is shown: a waiting job is
// released at once with the refusal, messages go to the console.
class JobInteraction : public Interaction {
  public:
    JobInteraction(std::shared_ptr<JobRunner::Shared> shared, std::shared_ptr<Interaction> target)
        : shared_(std::move(shared)), target_(std::move(target)) {}

    void message(Kind kind, const QString& title, const QString& text) override {
        const bool shown = ask<bool>(
            [=](Interaction& ui) {
                ui.message(kind, title, text);
                return true;
            },
            false);
        if (!shown) console_line(title + ": " + text);
    }
    bool ask_yes_no(const QString& title, const QString& text) override {
        return ask<bool>([=](Interaction& ui) { return ui.ask_yes_no(title, text); }, false);
    }
    std::optional<QString> ask_folder(const QString& title, const QString& start_folder) override {
        return ask<std::optional<QString>>(
            [=](Interaction& ui) { return ui.ask_folder(title, start_folder); }, std::nullopt);
    }
    std::optional<QString> ask_text(const QString& title, const QString& prompt,
                                    const QString& initial) override {
        return ask<std::optional<QString>>(
            [=](Interaction& ui) { return ui.ask_text(title, prompt, initial); }, std::nullopt);
    }

  private:
    template <typename T>
    T ask(std::function<T(Interaction&)> call, T refused) {
        if (QThread::currentThread() == qApp->thread()) return call(*target_);
        auto answer = std::make_shared<std::optional<T>>();
        {
            std::lock_guard lock(shared_->mutex);
            if (shared_->closing) return refused;
        }
        QMetaObject::invokeMethod(
            qApp,
            [shared = shared_, target = target_, call, answer, refused] {
                {
                    std::lock_guard lock(shared->mutex);
                    if (shared->closing) return;
                }
                // The job waits for an answer whatever happens here.
                std::optional<T> value;
                try {
                    value = call(*target);
                } catch (...) {
                    console_line("Error: " + reason_of(std::current_exception()));
                    value = refused;
                }
                std::lock_guard lock(shared->mutex);
                *answer = std::move(value);
                shared->changed.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(shared_->mutex);
        shared_->changed.wait(lock, [&] { return answer->has_value() || shared_->closing; });
        return answer->has_value() ? std::move(**answer) : refused;
    }

    std::shared_ptr<JobRunner::Shared> shared_;
    std::shared_ptr<Interaction> target_;
};

}  // namespace

JobRunner::JobRunner(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>()) {}

JobRunner::~JobRunner() {
    if (!shut_down_) shutdown(CLOSE_WAIT_MS);
    join_ended();
    if (jobs_.empty()) return;
    // A job that outlived the wait is left to end with the program; its thread and record are kept (never
    // freed) so that the thread still finds them when it ends.
    console_line(
        QString("%1 background job(s) still running were left to end with the program.").arg(jobs_.size()));
    static auto* abandoned = new std::vector<std::unique_ptr<Job>>;
    for (std::unique_ptr<Job>& job : jobs_) abandoned->push_back(std::move(job));
}

void JobRunner::start(const QString& name, std::shared_ptr<Interaction> ui, Work work,
                      std::function<void(bool)> done) {
    launch(name, std::move(ui), std::move(work), std::move(done), nullptr);
}

JobRunner::CancelFlag JobRunner::start_batch(std::shared_ptr<Interaction> ui, BatchWork work) {
    if (batch_cancel_ || shut_down_) return nullptr;
    CancelFlag flag = std::make_shared<std::atomic<bool>>(false);
    launch(
        "Batch save", std::move(ui),
        [work = std::move(work), flag](Interaction& job_ui) { work(job_ui, flag); }, {}, flag);
    batch_cancel_ = flag;
    return flag;
}

void JobRunner::launch(const QString& name, std::shared_ptr<Interaction> ui, Work work,
                       std::function<void(bool)> done, CancelFlag batch) {
    if (shut_down_) return;
    auto job = std::make_unique<Job>();
    Job* record = job.get();
    record->batch = std::move(batch);
    auto job_ui = std::make_shared<JobInteraction>(shared_, std::move(ui));
    record->thread = std::thread([this, shared = shared_, record, job_ui, name, work = std::move(work),
                                  done = std::move(done)] {
        bool threw = false;
        try {
            work(*job_ui);
        } catch (...) {
            threw = true;
            job_ui->error("Error", QString("%1 failed:\n%2").arg(name, reason_of(std::current_exception())));
        }
        std::lock_guard lock(shared->mutex);
        record->ended = true;
        shared->changed.notify_all();
        // Under the lock: once closing has begun the runner may go away, and nothing is posted to it.
        if (!shared->closing)
            QMetaObject::invokeMethod(
                this,
                [this, record, done, threw] {
                    reap(record);
                    if (done && !shut_down_) done(threw);
                },
                Qt::QueuedConnection);
    });
    jobs_.push_back(std::move(job));
}

// Joins the ended thread of `job` and forgets it; for the batch, clears the flag and tells the tabs.
void JobRunner::reap(Job* job) {
    const auto it = std::find_if(jobs_.begin(), jobs_.end(), [job](const auto& j) { return j.get() == job; });
    if (it == jobs_.end()) return;  // already joined by a shutdown
    std::unique_ptr<Job> owned = std::move(*it);
    jobs_.erase(it);
    owned->thread.join();
    if (!owned->batch) return;
    if (batch_cancel_ == owned->batch) batch_cancel_.reset();
    if (!shut_down_) emit batch_finished(owned->batch->load());
}

int JobRunner::running() const {
    std::lock_guard lock(shared_->mutex);
    int count = 0;
    for (const auto& job : jobs_) count += job->ended ? 0 : 1;
    return count;
}

bool JobRunner::shutdown(int timeout_ms) {
    shut_down_ = true;
    {
        std::unique_lock lock(shared_->mutex);
        shared_->closing = true;
        if (batch_cancel_) *batch_cancel_ = true;
        shared_->changed.notify_all();
        shared_->changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] {
            return std::all_of(jobs_.begin(), jobs_.end(), [](const auto& job) { return job->ended; });
        });
    }
    return join_ended();
}

bool JobRunner::join_ended() {
    std::vector<std::unique_ptr<Job>> ended;
    {
        std::lock_guard lock(shared_->mutex);
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            if ((*it)->ended) {
                ended.push_back(std::move(*it));
                it = jobs_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& job : ended) job->thread.join();
    if (batch_cancel_ && std::none_of(jobs_.begin(), jobs_.end(),
                                      [this](const auto& job) { return job->batch == batch_cancel_; }))
        batch_cancel_.reset();
    return jobs_.empty();
}

}  // namespace tarrowind
