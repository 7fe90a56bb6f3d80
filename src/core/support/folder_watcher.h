#pragma once
// Watches a folder (optionally with its sub-folders) on a thread of its own and reports typed events:
// created, deleted, moved (with the old and the new path) and modified, each saying whether it concerns a
// folder. The native backend is inotify on Linux and ReadDirectoryChangesW on Windows; both report a
// rename inside the watched tree as one move, a move into the tree as a creation and a move out of it as
// a deletion, and neither reports changes of a folder's own timestamps. Elsewhere, or when asked for, a
// polling backend compares listings twice a second (it cannot recognise moves and reports them as a
// deletion and a creation).
//
// Threads: start(), request_stop(), join() and is_running() are called from one owning thread (the UI
// thread); the handler is called on the watcher's thread and must only hand the event on. The thread is
// never detached: the destructor requests a stop and joins it, which the stop signal makes prompt.

#include <QString>
#include <functional>
#include <memory>
#include <thread>

namespace tarrowind {

class FolderWatcher {
  public:
    enum class EventType { Created, Deleted, Moved, Modified };
    enum class Backend { Native, Polling };

    struct Event {
        EventType type = EventType::Modified;
        QString src_path;   // for a move: the old path
        QString dest_path;  // for a move: the new path; empty otherwise
        bool is_directory = false;
    };
    using Handler = std::function<void(const Event&)>;

    explicit FolderWatcher(Backend backend = Backend::Native);
    ~FolderWatcher();  // requests a stop and joins the thread
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // Starts watching and returns once the watcher is ready: every change made after it returns is
    // reported. Returns an empty string on success, otherwise the reason it could not start.
    QString start(const QString& folder, bool recursive, Handler handler);
    void request_stop();
    // Waits at most `timeout_ms` for the thread to end and returns whether it did. A thread still running
    // afterwards never calls the handler again; the destructor joins it.
    bool join(int timeout_ms);
    bool is_running() const;

    static QString event_type_name(EventType type);  // "created", "deleted", "moved", "modified"

    struct State;

  private:
    Backend backend_;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace tarrowind
