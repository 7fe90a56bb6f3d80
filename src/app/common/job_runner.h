#pragma once
// The window's long jobs on threads that the runner owns and joins: each job gets a thread of its own,
// talks to the person through an Interaction whose dialogs are shown on the UI thread while the job waits,
// and has an exception that escapes it caught at the thread's edge and shown as an error box. One batch
// export runs at a time; its cancel flag lives here, so it outlasts the tab that started it (a theme change
// rebuilds the tabs but keeps the runner). Shutting down cancels the batch, answers every pending or later
// question with "no" or "cancelled", and waits a bounded time for the threads.
//
// Threads: every member is called on the UI thread; the jobs run on their own threads.

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "core/support/interaction.h"

namespace tarrowind {

class JobRunner : public QObject {
    Q_OBJECT
  public:
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;
    using Work = std::function<void(Interaction& ui)>;
    using BatchWork = std::function<void(Interaction& ui, const CancelFlag& cancel)>;

    explicit JobRunner(QObject* parent = nullptr);
    // Shuts down (waiting at most CLOSE_WAIT_MS) unless that has been done.
    ~JobRunner() override;

    // How long closing the window waits for running jobs.
    static constexpr int CLOSE_WAIT_MS = 2000;

    // Runs `work` on a thread of its own; the Interaction it is given hands everything to `ui` on the UI
    // thread. An exception escaping `work` is shown through `ui` as "Error", "{name} failed:\n{reason}".
    // Afterwards `done(threw)` runs on the UI thread, unless the runner has shut down meanwhile.
    void start(const QString& name, std::shared_ptr<Interaction> ui, Work work,
               std::function<void(bool threw)> done = {});

    // Starts the batch export with a fresh cancel flag and returns that flag; while a batch runs, starts
    // nothing and returns null. `batch_finished` is emitted when its thread has ended.
    CancelFlag start_batch(std::shared_ptr<Interaction> ui, BatchWork work);
    // The cancel flag of the batch that runs now, or null.
    CancelFlag batch_cancel_flag() const { return batch_cancel_; }

    // Job threads that have not ended yet.
    int running() const;

    // Sets the batch's cancel flag, stops showing dialogs to the jobs (their questions are answered "no" or
    // "cancelled", their messages go to the console) and waits at most `timeout_ms` for every job thread,
    // joining those that ended. Returns whether all ended. Nothing can be started afterwards.
    bool shutdown(int timeout_ms);

    // Internal: the state shared with the job threads, and one job's record.
    struct Shared;
    struct Job;

  signals:
    // The batch thread has ended; `cancelled` tells whether its cancel flag was set.
    void batch_finished(bool cancelled);

  private:
    void launch(const QString& name, std::shared_ptr<Interaction> ui, Work work,
                std::function<void(bool threw)> done, CancelFlag batch);
    void reap(Job* job);
    bool join_ended();

    std::shared_ptr<Shared> shared_;
    std::vector<std::unique_ptr<Job>> jobs_;
    CancelFlag batch_cancel_;
    bool shut_down_ = false;
};

}  // namespace tarrowind
