#pragma once
// Watches a folder (optionally with its sub-folders) on a thread of its own and reports typed events:
// created, deleted, moved (with the old and the new path) and modified, each saying whether it concerns a
// folder. On Linux the events come from inotify; elsewhere, or when asked for, a polling backend compares
// listings twice a second (it cannot recognise moves and reports them as a deletion and a creation).
//
// Threads: start(), request_stop(), join() and is_running() are called from one owning thread (the UI
// thread); the handler is called on the watcher's thread and must only hand the event on.

#include <QString>
#include <functional>
#include <memory>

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
    ~FolderWatcher();  // requests a stop and abandons a thread that does not end at once
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // Starts watching; returns an empty string on success, otherwise the reason it could not start.
    QString start(const QString& folder, bool recursive, Handler handler);
    void request_stop();
    // Waits at most `timeout_ms` for the thread to end; a thread still running afterwards is abandoned
    // (it ends by itself shortly and never calls the handler again). Returns whether it ended in time.
    bool join(int timeout_ms);
    bool is_running() const;

    static QString event_type_name(EventType type);  // "created", "deleted", "moved", "modified"

    struct State;

private:
    Backend backend_;
    std::shared_ptr<State> state_;
};

}  // namespace tarrowind
