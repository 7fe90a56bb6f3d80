// The runner of the window's long jobs: dialogs of a job shown on the UI thread, an escaping exception
// shown as an error box, one batch at a time, and a shutdown that cancels, releases waiting jobs and waits
// a bounded time.

#include <QtTest>
#include <atomic>
#include <thread>

#include "app/common/job_runner.h"

using namespace tarrowind;

namespace {

// Records every call with the thread it came on.
class RecordingPerson : public Interaction {
  public:
    // Messages are stored as "title: text" and questions as "title?"; the folder and text prompts
    // leave no entry.
    QStringList texts;
    // Turns false at the first call from another thread and stays false, so one check at the end
    // covers the calls before it.
    bool all_on_ui_thread = true;
    bool yes = true;
    void message(Kind, const QString& title, const QString& text) override {
        note();
        texts << title + ": " + text;
    }
    bool ask_yes_no(const QString& title, const QString&) override {
        note();
        texts << title + "?";
        return yes;
    }
    // The comma operator runs note() first and then yields the fixed answer.
    std::optional<QString> ask_folder(const QString&, const QString&) override { return note(), "folder"; }
    std::optional<QString> ask_text(const QString&, const QString&, const QString&) override {
        return note(), "text";
    }

  private:
    void note() { all_on_ui_thread = all_on_ui_thread && QThread::currentThread() == qApp->thread(); }
};

// Blocks a job until the test opens it.
struct Gate {
    // Atomic because the test's thread sets it while the job's thread polls it.
    std::atomic<bool> open{false};
    void wait() const {
        while (!open.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

}  // namespace

class TestJobRunner : public QObject {
    Q_OBJECT
  private slots:
    // Runs three jobs: one that ends normally, one that throws a std::exception and one that
    // throws an int. The locals captured by reference are read only after the QTRY_ checks have
    // seen the jobs end.
    void dialogsOnTheUiThreadAndFailuresAsErrorBoxes() {
        JobRunner jobs;
        auto person = std::make_shared<RecordingPerson>();
        std::optional<bool> answer;
        std::optional<QString> folder;
        QList<bool> done;
        jobs.start(
            "Extraction", person,
            [&](Interaction& ui) {
                answer = ui.ask_yes_no("Overwrite", "Overwrite?");
                folder = ui.ask_folder("Folder", {});
                ui.info("Done", "finished");
            },
            [&](bool threw) { done << threw; });
        jobs.start(
            "Icon package", person, [](Interaction&) { throw std::runtime_error("disk on fire"); },
            [&](bool threw) { done << threw; });
        // Passes no end callback, so `done` stops at two entries; waiting for running() to reach 0
        // covers this job's end.
        jobs.start("Vehicle data download", person, [](Interaction&) { throw 42; });
        QTRY_COMPARE(done.size(), 2);
        QTRY_COMPARE(jobs.running(), 0);
        QCOMPARE(answer, std::optional<bool>(true));
        QCOMPARE(folder, std::optional<QString>("folder"));
        QVERIFY(person->all_on_ui_thread);
        QVERIFY(person->texts.contains("Done: finished"));
        QVERIFY(person->texts.contains("Error: Icon package failed:\ndisk on fire"));
        QVERIFY(person->texts.contains("Error: Vehicle data download failed:\nan unknown error"));
        // Extraction reports false and Icon package reports true, which makes exactly one true.
        QCOMPARE(std::count(done.begin(), done.end(), true), 1);
    }

    void oneBatchAtATimeAndItsFlagUntilItEnds() {
        JobRunner jobs;
        auto person = std::make_shared<RecordingPerson>();
        QList<bool> finished;
        connect(&jobs, &JobRunner::batch_finished, this, [&](bool cancelled) { finished << cancelled; });
        // The returned flag is shared with the job, which spins until the test sets it. That keeps
        // the batch running during the checks below.
        const JobRunner::CancelFlag flag =
            jobs.start_batch(person, [](Interaction&, const JobRunner::CancelFlag& cancel) {
                while (!cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        QVERIFY(flag);
        QCOMPARE(jobs.batch_cancel_flag(), flag);
        // While a batch runs, a second start is refused with an empty flag.
        QVERIFY(!jobs.start_batch(person, [](Interaction&, const JobRunner::CancelFlag&) {}));
        *flag = true;
        QTRY_COMPARE(finished, QList<bool>{true});
        QVERIFY(!jobs.batch_cancel_flag());
        QVERIFY(jobs.start_batch(person, [](Interaction&, const JobRunner::CancelFlag&) {}));
        // Nobody set the second batch's flag, so its end is reported as not cancelled.
        QTRY_COMPARE(finished, (QList<bool>{true, false}));
    }

    void shutdownCancelsReleasesWaitingJobsAndWaitsBoundedly() {
        JobRunner jobs;
        auto person = std::make_shared<RecordingPerson>();
        std::optional<bool> answer;
        std::atomic<bool> asking{false};
        jobs.start("Extraction", person, [&](Interaction& ui) {
            // Set just before the question, so the shutdown below cannot come before the job has
            // started.
            asking = true;
            answer = ui.ask_yes_no("Overwrite", "Overwrite?");  // nobody answers: the UI thread is closing
        });
        JobRunner::CancelFlag flag =
            jobs.start_batch(person, [](Interaction& ui, const JobRunner::CancelFlag& cancel) {
                while (!cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ui.info("Cancelled", "Cancelled after 0 image(s) saved.");
            });
        while (!asking.load()) std::this_thread::yield();  // without handling events: nobody answers
        QVERIFY(jobs.shutdown(10000));
        // The person would have answered yes, so a false answer can only come from the shutdown
        // releasing the job.
        QCOMPARE(answer, std::optional<bool>(false));
        QVERIFY(flag->load());
        QCoreApplication::processEvents();  // the question posted before the shutdown is dropped
        // Neither the question nor the batch's closing message reached the person.
        QVERIFY2(person->texts.isEmpty(), qPrintable(person->texts.join(" | ")));
        bool started = false;
        // After a shutdown a new job is neither run nor counted.
        jobs.start("Extraction", person, [&](Interaction&) { started = true; });
        QVERIFY(!jobs.start_batch(person, [](Interaction&, const JobRunner::CancelFlag&) {}));
        QCOMPARE(jobs.running(), 0);
        QVERIFY(!started);

        // A job that does not end in time is waited for no longer than asked.
        JobRunner slow;
        Gate gate;
        slow.start("Vehicle data download", person, [&](Interaction&) { gate.wait(); });
        QElapsedTimer clock;
        clock.start();
        // The gate is closed, so the 50 ms run out and the job still counts as running. The 5000
        // ms bound leaves room for a slow machine.
        QVERIFY(!slow.shutdown(50));
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(slow.running(), 1);
        // The job uses `gate` by reference, so it has to end before this function does; the second
        // shutdown waits for that.
        gate.open = true;
        QVERIFY(slow.shutdown(10000));
    }
};

QTEST_MAIN(TestJobRunner)
#include "test_job_runner.moc"
