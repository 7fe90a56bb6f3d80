/*
 * Watches a folder on a background thread and hands creations, deletions, moves and modifications
 * to a handler. start() fills a State shared with the worker thread, runs inotify,
 * ReadDirectoryChangesW or a comparison of snapshots on it, and returns once that backend is set
 * up or has failed. The worker passes its events through State::emit_event(), which holds the same
 * mutex that request_stop() takes, so stopping and reporting cannot overlap. request_stop() sets
 * the flag and wakes the worker; join() or the destructor then waits for the thread. The system
 * handles are closed by the worker after it has marked itself finished, because request_stop()
 * uses them until then.
 */
#include "core/support/folder_watcher.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#ifdef Q_OS_LINUX
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <set>
#endif

namespace tarrowind {

// Owned jointly by the watcher and its worker thread through shared_ptr, so the worker can finish
// its last steps whoever lets go first.
struct FolderWatcher::State {
    QString root;
    bool recursive = false;
    // Runs on the worker thread with `mutex` held. It must not call start(), request_stop(),
    // join() or is_running() of the same watcher: they take that lock too, and it is not
    // recursive.
    Handler handler;

    // Atomic because the worker's loops test it without the lock; it is still set under the lock,
    // so a wait on `cv` cannot miss the change.
    std::atomic<bool> stop{false};
    std::mutex mutex;  // guards ready, start_error, finished and every call of the handler
    std::condition_variable cv;
    bool ready = false;  // the backend is set up: changes from now on are reported
    // Read by start() once `ready` is set; empty means the backend works.
    QString start_error;
    // True until start() is about to launch a thread, and again once the worker has left its loop.
    // While it is false the wake-up handles below are still open.
    bool finished = true;
#ifdef Q_OS_LINUX
    // Both stay -1 under the polling backend, which request_stop() wakes through `cv` instead.
    int inotify_fd = -1;
    int wake_fd = -1;
#endif
#ifdef Q_OS_WIN
    HANDLE stop_event = nullptr;
#endif

    // Hands an event on unless a stop has been requested; request_stop() takes the same lock, so no
    // handler call can start after it returns.
    void emit_event(const Event& event) {
        std::lock_guard lock(mutex);
        if (!stop.load()) handler(event);
    }
    // Releases start(), which waits for `ready`. The error is stored under the same lock, so
    // start() sees both together.
    void mark_ready(const QString& error = {}) {
        std::lock_guard lock(mutex);
        ready = true;
        start_error = error;
        cv.notify_all();
    }
    // Lets join() return and tells request_stop() to leave the wake-up handles alone, so it has to
    // come before they are closed.
    void mark_finished() {
        std::lock_guard lock(mutex);
        finished = true;
        cv.notify_all();
    }
};

namespace {

using Event = FolderWatcher::Event;
using EventType = FolderWatcher::EventType;
using State = FolderWatcher::State;

// ---- polling backend ---------------------------------------------------------------------------

struct Entry {
    // What two snapshots compare. Folders keep size 0, and run_polling() ignores their changed
    // times, since a folder's time moves whenever an entry is added or removed in it.
    bool is_dir = false;
    qint64 size = 0;
    qint64 mtime = 0;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// Maps each path found under `root` to its state at this moment, hidden and system entries
// included. The map is sorted by path, so a folder is reported ahead of what lies in it.
std::map<QString, Entry> snapshot(const QString& root, bool recursive) {
    std::map<QString, Entry> result;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        result[info.filePath()] = {info.isDir(), info.isDir() ? 0 : info.size(),
                                   info.lastModified().toMSecsSinceEpoch()};
    }
    return result;
}

// Finds changes by comparing two snapshots taken about half a second apart. It has no way to
// recognise a move: renaming a.txt to b.txt comes out as Deleted a.txt, then Created b.txt. A file
// made and removed between two snapshots is not noticed at all.
void run_polling(std::shared_ptr<State> state) {
    // The baseline is taken before start() is released, so a change made right after start()
    // returns already differs from it.
    auto previous = snapshot(state->root, state->recursive);
    state->mark_ready();
    while (!state->stop.load()) {
        {
            // The lock lives in its own block because emit_event() below locks the same mutex.
            // While waiting it is released, so request_stop() can get in and cut the pause short.
            std::unique_lock lock(state->mutex);
            state->cv.wait_for(lock, std::chrono::milliseconds(500), [&] { return state->stop.load(); });
        }
        // Saves a whole walk of the tree when the pause ended because of a stop.
        if (state->stop.load()) break;
        auto current = snapshot(state->root, state->recursive);
        for (const auto& [path, entry] : previous) {
            if (!current.count(path)) state->emit_event({EventType::Deleted, path, {}, entry.is_dir});
        }
        for (const auto& [path, entry] : current) {
            const auto old = previous.find(path);
            if (old == previous.end()) {
                // Folders are reported when they appear or vanish; a path present in both
                // snapshots counts as modified if it is a file whose size or time differs.
                state->emit_event({EventType::Created, path, {}, entry.is_dir});
            } else if (!entry.is_dir && !(old->second == entry)) {
                state->emit_event({EventType::Modified, path, {}, false});
            }
        }
        previous = std::move(current);
    }
    state->mark_finished();
}

#ifdef Q_OS_LINUX
// ---- inotify backend ---------------------------------------------------------------------------

constexpr uint32_t WATCH_MASK = IN_CREATE | IN_DELETE | IN_MODIFY | IN_MOVED_FROM | IN_MOVED_TO |
                                IN_DELETE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

// Keeps a map from inotify watch descriptors to folder paths, because an event carries just the
// descriptor and a bare name. start() fills the map before the thread exists; from then on the
// worker alone uses it, so it needs no lock.
class InotifyLoop {
  public:
    explicit InotifyLoop(std::shared_ptr<State> state) : state_(std::move(state)) {}

    // Adds watches for `folder` and, when recursive, every folder below it. Returns an error text.
    QString add_tree(const QString& folder) {
        // A failure on `folder` itself ends the call: for the root it becomes the error of
        // start(). inotify does not look below a folder, hence one watch per sub-folder.
        QString error = add_watch(folder);
        if (!error.isEmpty() || !state_->recursive) return error;
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) add_watch(it.next());  // a sub-folder vanishing meanwhile is not an error
        return {};
    }

    // Sleeps without a time limit until inotify has events or request_stop() writes to wake_fd.
    // The wake-up is never read back, so it stays visible to poll() even if it came while events
    // were being handled.
    void run() {
        std::vector<char> buffer(64 * 1024);
        pollfd fds[2] = {{state_->inotify_fd, POLLIN, 0}, {state_->wake_fd, POLLIN, 0}};
        while (!state_->stop.load()) {
            if (poll(fds, 2, -1) < 0) {
                // A signal interrupted the wait; nothing is wrong with the descriptors.
                if (errno == EINTR) continue;
                break;
            }
            if (state_->stop.load() || (fds[1].revents & POLLIN)) break;
            if (!(fds[0].revents & POLLIN)) continue;
            read_and_dispatch(buffer);
            // A move's two halves normally arrive together; give a late second half a moment.
            if (!pending_moves_.empty()) {
                pollfd late = {state_->inotify_fd, POLLIN, 0};
                // The result of the second read does not matter: if the other half has not come
                // within 20 ms, the move counts as one out of the tree.
                if (poll(&late, 1, 20) > 0) read_and_dispatch(buffer);
                flush_unpaired_moves();
            }
        }
    }

  private:
    // The first half of a move, kept under the cookie that inotify puts on both halves.
    struct PendingMove {
        QString path;
        bool is_dir;
        int wd;
    };

    // For a folder that is watched already, inotify returns the same descriptor, so a repeated
    // call just refreshes the stored path.
    QString add_watch(const QString& folder) {
        const QByteArray native = QFile::encodeName(folder);
        const int wd = inotify_add_watch(state_->inotify_fd, native.constData(), WATCH_MASK);
        if (wd < 0) return QString::fromLocal8Bit(std::strerror(errno));
        paths_[wd] = folder;
        return {};
    }

    // A watch follows the folder and not its name, so without this a folder moved out of the tree
    // would go on reporting under its old path. The added '/' keeps /a/xy when /a/x is forgotten.
    void forget_tree(const QString& folder) {
        for (auto it = paths_.begin(); it != paths_.end();) {
            if (it->second == folder || it->second.startsWith(folder + '/')) {
                inotify_rm_watch(state_->inotify_fd, it->first);
                it = paths_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The watches stay valid through a rename; just their stored paths are rewritten. With /a/x
    // renamed to /a/y, the entry /a/x/sub keeps its part from position 4 on, "/sub", and becomes
    // /a/y/sub.
    void rename_tree(const QString& from, const QString& to) {
        for (auto& [wd, path] : paths_) {
            if (path == from)
                path = to;
            else if (path.startsWith(from + '/'))
                path = to + path.mid(from.size());
        }
    }

    // Takes one batch of events and turns them into calls of the handler. The descriptor is
    // non-blocking, so an empty queue ends here instead of hanging the thread.
    void read_and_dispatch(std::vector<char>& buffer) {
        const ssize_t n = read(state_->inotify_fd, buffer.data(), buffer.size());
        if (n <= 0) return;
        // Holds for this batch alone. Modifications of a, a, b, a give three events: a, b, a.
        QString last_modified;
        for (ssize_t offset = 0; offset < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            // Records vary in length: `len` counts the name with its padding zeros and is added to
            // the fixed header. With a `len` of 16 the next record starts 32 bytes on.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            // The kernel has dropped this watch, because the folder is gone or forget_tree()
            // removed it; in the second case the entry is already erased and this does nothing.
            if (ev->mask & IN_IGNORED) {
                paths_.erase(ev->wd);
                continue;
            }
            const auto dir = paths_.find(ev->wd);
            if (dir == paths_.end() || ev->len == 0) continue;  // events on the watched folder itself
            const QString path = dir->second + '/' + QFile::decodeName(ev->name);
            const bool is_dir = ev->mask & IN_ISDIR;
            if (!(ev->mask & IN_MODIFY)) last_modified.clear();

            if (ev->mask & IN_CREATE) {
                // The watch is set before the handler hears of the folder, so what the handler
                // itself creates in there is already noticed.
                if (is_dir && state_->recursive) add_tree(path);
                state_->emit_event({EventType::Created, path, {}, is_dir});
            } else if (ev->mask & IN_DELETE) {
                state_->emit_event({EventType::Deleted, path, {}, is_dir});
            } else if (ev->mask & IN_MODIFY) {
                // A large write arrives as a burst of modifications; one event per burst is enough.
                if (path != last_modified) state_->emit_event({EventType::Modified, path, {}, false});
                last_modified = path;
            } else if (ev->mask & IN_MOVED_FROM) {
                // Nothing is reported yet: whether this is a move or a deletion depends on a
                // second half with the same cookie.
                pending_moves_[ev->cookie] = {path, is_dir, ev->wd};
            } else if (ev->mask & IN_MOVED_TO) {
                const auto from = pending_moves_.find(ev->cookie);
                if (from != pending_moves_.end()) {
                    // Later events in this same batch may come from inside the renamed folder, so
                    // the paths have to be right before the loop goes on.
                    if (is_dir) rename_tree(from->second.path, path);
                    state_->emit_event({EventType::Moved, from->second.path, path, is_dir});
                    pending_moves_.erase(from);
                } else {
                    // Moved in from outside the watched tree.
                    if (is_dir && state_->recursive) add_tree(path);
                    state_->emit_event({EventType::Created, path, {}, is_dir});
                }
            }
        }
    }

    // A move whose destination lies outside the watched tree is a deletion as far as the tree goes.
    void flush_unpaired_moves() {
        for (const auto& [cookie, move] : pending_moves_) {
            if (move.is_dir) forget_tree(move.path);
            state_->emit_event({EventType::Deleted, move.path, {}, move.is_dir});
        }
        pending_moves_.clear();
    }

    std::shared_ptr<State> state_;
    std::map<int, QString> paths_;
    std::map<uint32_t, PendingMove> pending_moves_;
};
#endif

#ifdef Q_OS_WIN
// ---- ReadDirectoryChangesW backend -------------------------------------------------------------

QString system_error_text(DWORD code) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in `text`, hence
    // the cast and the LocalFree below. IGNORE_INSERTS leaves placeholders in the message as they
    // are, as there are no arguments for them.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // System messages end in a line break, which trimmed() removes. A code without a message
    // gives, for example, "System error 1234".
    QString result = n ? QString::fromWCharArray(text, static_cast<int>(n)).trimmed()
                       : QString("System error %1").arg(code);
    if (text) LocalFree(text);
    return result;
}

// One folder's watch. Each folder of the tree has its own, as with inotify: the names it reports are
// relative to that folder alone, so a renamed folder only needs its path updated.
struct FolderHandle {
    OVERLAPPED overlapped{};  // first member: the completion routine finds its watch through it
    class DirectoryWatch* owner = nullptr;
    HANDLE dir = INVALID_HANDLE_VALUE;
    QString path;
    // While true, the system may write to `overlapped` and `buffer`, so the object must neither
    // move nor be freed. Holding it by unique_ptr lets the maps change around it.
    bool pending = false;
    std::vector<DWORD> buffer = std::vector<DWORD>(4096);  // 16 KiB, DWORD-aligned as required
};

// Completion routines run on the thread that issued the read, and there just inside an alertable
// wait. So open(), run() and the destructor all belong on one thread, and the members need no
// lock.
class DirectoryWatch {
  public:
    explicit DirectoryWatch(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ~DirectoryWatch() {
        // Idle watches are closed at once; those with a read under way go to retired_. The loop
        // below then gives the cancelled reads about one second at most, 100 waits of 10 ms.
        for (auto& [key, watch] : watches_) retire(std::move(watch));
        watches_.clear();
        // Cancelled reads still call their completion routine, which must find its watch alive.
        for (int i = 0; i < 100 && !retired_.empty(); ++i) SleepEx(10, TRUE);
        // A read the system never completed keeps its buffer: leaked rather than written after release.
        for (auto& watch : retired_) watch.release();
    }
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    // Opens the folder (and, when recursive, every folder below it) and issues the first reads, from
    // which on the system records every change.
    QString open() {
        // The root's read is issued before the walk below, so a folder created during the walk is
        // still reported.
        const QString error = add_watch(state_->root);
        if (!error.isEmpty()) return error;
        QDirIterator it(state_->root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        state_->recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        while (it.hasNext()) {
            const QString folder = QDir::cleanPath(it.next());
            // Recorded even when not recursive: once an entry is deleted the disk can no longer
            // say whether it was a folder, so this set has to.
            folders_.insert(key(folder));
            if (state_->recursive) add_watch(folder);  // a folder vanishing meanwhile is not an error
        }
        return {};
    }

    // Returns when the stop event is signalled or the wait fails. The 50 ms limit applies only
    // while half of a rename is open.
    void run() {
        while (!state_->stop.load()) {
            // Completion routines run inside this wait. A rename's new name normally comes in the same
            // batch as its old one; a late one gets a moment before the old name counts as moved out.
            const DWORD result =
                WaitForSingleObjectEx(state_->stop_event, rename_from_.isEmpty() ? INFINITE : 50, TRUE);
            if (result == WAIT_IO_COMPLETION) continue;
            if (result == WAIT_TIMEOUT) {
                flush_unpaired_rename();
                continue;
            }
            break;
        }
    }

  private:
    static void CALLBACK on_completed(DWORD error, DWORD bytes, OVERLAPPED* overlapped) {
        auto* watch = reinterpret_cast<FolderHandle*>(overlapped);
        // Cleared before the result is handled, so that a new read can be issued or the handle
        // closed straight away.
        watch->pending = false;
        watch->owner->completed(watch, error, bytes);
    }

    static QString key(const QString& path) { return path.toLower(); }  // as Windows compares names

    QString add_watch(const QString& folder) {
        auto watch = std::make_unique<FolderHandle>();
        watch->owner = this;
        watch->path = folder;
        const std::wstring native = QDir::toNativeSeparators(folder).toStdWString();
        // BACKUP_SEMANTICS is what lets CreateFileW open a folder, OVERLAPPED makes the reads
        // asynchronous, and the sharing flags allow others to rename or delete the folder while it
        // is watched.
        watch->dir = CreateFileW(native.c_str(), FILE_LIST_DIRECTORY,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        if (watch->dir == INVALID_HANDLE_VALUE) return system_error_text(GetLastError());
        if (!issue_read(*watch)) {
            // Fetched before CloseHandle, which may replace the last error.
            const QString error = system_error_text(GetLastError());
            CloseHandle(watch->dir);
            return error;
        }
        watches_[key(folder)] = std::move(watch);
        return {};
    }

    // Each read delivers one batch, so completed() has to issue the next one. Changes made in
    // between are collected by the system for the open handle. The FALSE below limits the read to
    // this folder's own entries.
    bool issue_read(FolderHandle& watch) {
        constexpr DWORD FILTER = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                 FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
        watch.pending =
            ReadDirectoryChangesW(watch.dir, watch.buffer.data(),
                                  static_cast<DWORD>(watch.buffer.size() * sizeof(DWORD)), FALSE, FILTER,
                                  nullptr, &watch.overlapped, &DirectoryWatch::on_completed) != 0;
        return watch.pending;
    }

    // Stops a watch; it is kept until its cancelled read has completed.
    void retire(std::unique_ptr<FolderHandle> watch) {
        if (!watch->pending) {
            CloseHandle(watch->dir);
            return;
        }
        // Cancelling does not finish the read on the spot: its completion routine still runs
        // later, and completed() finds the watch in retired_ and frees it there.
        CancelIoEx(watch->dir, &watch->overlapped);
        retired_.push_back(std::move(watch));
    }

    void completed(FolderHandle* watch, DWORD error, DWORD bytes) {
        // For a retired watch this call means the system is done with its buffer. What the read
        // brought is dropped, since the folder is no longer followed.
        const auto retired =
            std::find_if(retired_.begin(), retired_.end(), [&](const auto& w) { return w.get() == watch; });
        if (retired != retired_.end()) {
            CloseHandle(watch->dir);
            retired_.erase(retired);
            return;
        }
        const QString watch_key = key(watch->path);
        if (error != ERROR_SUCCESS) {  // the folder went away
            auto it = watches_.find(watch_key);
            if (it != watches_.end()) {
                CloseHandle(it->second->dir);
                watches_.erase(it);
            }
            return;
        }
        dispatch(watch->path, watch->buffer, bytes);
        // The batch may have renamed or dropped this folder's watch; read on only if it is still kept.
        for (auto& [k, w] : watches_) {
            if (w.get() != watch) continue;
            if (!issue_read(*watch)) {
                CloseHandle(watch->dir);
                watches_.erase(k);
            }
            break;
        }
    }

    // Drops `path` and what lies below it; returns whether it was a known folder.
    bool forget_folders(const QString& path) {
        const QString k = key(path);
        // Erased apart from the range below, because a name such as "a-b" sorts between "a" and
        // "a/", so the folder and its contents need not be neighbours in the set.
        const bool was_folder = folders_.erase(k) > 0;
        for (auto it = folders_.lower_bound(k + '/'); it != folders_.end() && it->startsWith(k + '/');)
            it = folders_.erase(it);
        for (auto it = watches_.begin(); it != watches_.end();) {
            if (it->first == k || it->first.startsWith(k + '/')) {
                retire(std::move(it->second));
                it = watches_.erase(it);
            } else {
                ++it;
            }
        }
        return was_folder;
    }

    bool rename_folders(const QString& from, const QString& to) {
        const QString k = key(from);
        // Not a known folder, so a file was renamed: there are no paths to update, and the caller
        // reports is_dir as false.
        if (!folders_.count(k)) return false;
        const auto below = [&](const QString& other) { return other == k || other.startsWith(k + '/'); };
        std::vector<QString> moved;
        for (auto it = folders_.lower_bound(k); it != folders_.end() && below(*it);) {
            // For C:/t/Old renamed to C:/t/New, the entry c:/t/old/sub keeps "/sub" from position
            // 8 on and becomes c:/t/new/sub.
            moved.push_back(key(to) + it->mid(k.size()));
            it = folders_.erase(it);
        }
        folders_.insert(moved.begin(), moved.end());
        // Renamed watches are set aside and put back after the loop, so the walk does not meet
        // them again under their new keys. Their handles stay open, as they follow the folder
        // through the rename.
        std::vector<std::unique_ptr<FolderHandle>> renamed;
        for (auto it = watches_.begin(); it != watches_.end();) {
            if (!below(it->first)) {
                ++it;
                continue;
            }
            it->second->path = to + it->second->path.mid(from.size());
            renamed.push_back(std::move(it->second));
            it = watches_.erase(it);
        }
        for (auto& watch : renamed) watches_[key(watch->path)] = std::move(watch);
        return true;
    }

    // Reports a new entry and, for a folder, starts following it first. Folders found inside it
    // get watches but no Created event from here. An entry that has vanished again by now counts
    // as a file.
    void created(const QString& path) {
        const bool is_dir = QFileInfo(path).isDir();
        if (is_dir) {
            folders_.insert(key(path));
            if (state_->recursive) {
                add_watch(path);
                // What the folder brought along (a folder moved in, or files made before the watch).
                QDirIterator it(path, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                QDirIterator::Subdirectories);
                while (it.hasNext()) {
                    const QString folder = QDir::cleanPath(it.next());
                    folders_.insert(key(folder));
                    add_watch(folder);
                }
            }
        }
        state_->emit_event({EventType::Created, path, {}, is_dir});
    }

    // No new name came for the open rename, so the entry has left the tree and is reported as
    // deleted.
    void flush_unpaired_rename() {
        if (rename_from_.isEmpty()) return;
        const bool is_dir = forget_folders(rename_from_);
        state_->emit_event({EventType::Deleted, rename_from_, {}, is_dir});
        rename_from_.clear();
    }

    // Walks the chained records of one batch and reports them in order. An old name at the end of
    // a batch stays in rename_from_, and run() then allows it 50 ms.
    void dispatch(const QString& folder, const std::vector<DWORD>& buffer, DWORD bytes) {
        if (bytes == 0) return;  // the system's buffer overflowed and the changes were dropped
        const auto* base = reinterpret_cast<const char*>(buffer.data());
        QString last_modified;
        for (DWORD offset = 0;;) {
            const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(base + offset);
            // The name has no terminating zero and its length is given in bytes: 10 bytes are 5
            // characters.
            const QString name = QString::fromWCharArray(
                info->FileName, static_cast<int>(info->FileNameLength / sizeof(WCHAR)));
            const QString path = folder + '/' + name;
            if (info->Action != FILE_ACTION_MODIFIED) last_modified.clear();
            // A new name follows its old one directly; any other record shows that the open rename
            // has no partner, and its deletion is reported before this record.
            if (info->Action != FILE_ACTION_RENAMED_NEW_NAME) flush_unpaired_rename();

            switch (info->Action) {
                case FILE_ACTION_ADDED:
                    created(path);
                    break;
                case FILE_ACTION_REMOVED: {
                    const bool is_dir = forget_folders(path);
                    state_->emit_event({EventType::Deleted, path, {}, is_dir});
                    break;
                }
                case FILE_ACTION_MODIFIED:
                    // A folder "changes" whenever its entries do; like inotify, report files only. A large
                    // write arrives as a burst of modifications; one event per burst is enough.
                    if (folders_.count(key(path)) || path == last_modified) break;
                    state_->emit_event({EventType::Modified, path, {}, false});
                    last_modified = path;
                    break;
                case FILE_ACTION_RENAMED_OLD_NAME:
                    rename_from_ = path;
                    break;
                case FILE_ACTION_RENAMED_NEW_NAME:
                    if (rename_from_.isEmpty()) {
                        created(path);  // moved in from outside the watched tree
                    } else {
                        // Done before the event goes out; its result is also what tells the
                        // handler whether a folder or a file has moved.
                        const bool is_dir = rename_folders(rename_from_, path);
                        state_->emit_event({EventType::Moved, rename_from_, path, is_dir});
                        rename_from_.clear();
                    }
                    break;
                default:
                    break;
            }
            if (info->NextEntryOffset == 0) break;
            offset += info->NextEntryOffset;
        }
    }

    std::shared_ptr<State> state_;
    std::map<QString, std::unique_ptr<FolderHandle>> watches_;  // by lower-case path
    std::vector<std::unique_ptr<FolderHandle>> retired_;
    std::set<QString> folders_;  // the tree's folders, lower case
    // The old name of a rename still waiting for its new one; empty when none is open.
    QString rename_from_;
};

// The inner block destroys the watch, and with it waits for cancelled reads, before `finished` is
// set. If open() fails, start() gets the error and the thread still ends by the same path.
void run_directory_watch(std::shared_ptr<State> state) {
    {
        DirectoryWatch watch(state);
        const QString error = watch.open();
        state->mark_ready(error);
        if (error.isEmpty()) watch.run();
    }
    // Closed only after `finished` is set: request_stop() signals the event while it is not.
    state->mark_finished();
    CloseHandle(state->stop_event);
}
#endif

}  // namespace

FolderWatcher::FolderWatcher(Backend backend) : backend_(backend) {}

// Waits for the worker without a time limit, so the watcher must not be destroyed from within its
// own handler.
FolderWatcher::~FolderWatcher() {
    request_stop();
    if (thread_.joinable()) thread_.join();
}

// Returns an empty string on success, else an error text. After a failure state_ is left as it
// was. The handler may be called before this function has returned.
QString FolderWatcher::start(const QString& folder, bool recursive, Handler handler) {
    if (is_running()) return "The watcher is already running.";
    if (!QFileInfo(folder).isDir()) return QString("Folder '%1' does not exist.").arg(folder);
    // Assigning to a std::thread that is still joinable would end the program.
    if (thread_.joinable()) thread_.join();  // an earlier run, already asked to stop

    auto state = std::make_shared<State>();
    // Absolute and without a trailing slash, as the path comparisons in the backends append '/'
    // themselves.
    state->root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    state->recursive = recursive;
    state->handler = std::move(handler);
    state->finished = false;

    bool started = false;
#ifdef Q_OS_LINUX
    if (backend_ == Backend::Native) {
        state->inotify_fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (state->inotify_fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
        state->wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (state->wake_fd < 0) {
            close(state->inotify_fd);
            return QString::fromLocal8Bit(std::strerror(errno));
        }
        auto loop = std::make_shared<InotifyLoop>(state);
        // Run on the caller's thread, so a root that cannot be watched is reported without a
        // thread having been started.
        const QString error = loop->add_tree(state->root);
        if (!error.isEmpty()) {
            close(state->inotify_fd);
            close(state->wake_fd);
            return error;
        }
        thread_ = std::thread([state, loop] {
            state->mark_ready();  // the watches exist already
            loop->run();
            // Closed only after `finished` is set: request_stop() writes to wake_fd while it is not.
            state->mark_finished();
            close(state->inotify_fd);
            close(state->wake_fd);
        });
        started = true;
    }
#endif
#ifdef Q_OS_WIN
    if (backend_ == Backend::Native) {
        // Manual-reset and not signalled at first: once set it stays set, so a stop that comes
        // between two waits is not lost.
        state->stop_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!state->stop_event) return system_error_text(GetLastError());
        thread_ = std::thread(run_directory_watch, state);
        started = true;
    }
#endif
    // Reached for the polling backend, and for the native one on a platform that has none here.
    if (!started) thread_ = std::thread(run_polling, state);

    std::unique_lock lock(state->mutex);
    state->cv.wait(lock, [&] { return state->ready; });
    if (!state->start_error.isEmpty()) {
        const QString error = state->start_error;
        // The worker still needs this mutex to mark itself finished; joining with it held would
        // never end.
        lock.unlock();
        thread_.join();
        return error;
    }
    state_ = std::move(state);
    return {};
}

// Does not wait for the thread to end, but does wait for a handler call in progress, as that holds
// the lock. Calling it again, or before any start(), does nothing.
void FolderWatcher::request_stop() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    if (state_->stop.exchange(true)) return;
    state_->cv.notify_all();
    // From here on the worker may close its handles, so they must not be used. While it is false,
    // the lock held here keeps the worker from getting that far.
    if (state_->finished) return;
#ifdef Q_OS_LINUX
    if (state_->wake_fd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(state_->wake_fd, &one, sizeof one);
    }
#endif
#ifdef Q_OS_WIN
    if (state_->stop_event) SetEvent(state_->stop_event);
#endif
}

// Waits up to `timeout_ms` and returns false if the worker is still busy; it can then be called
// again. It does not ask for a stop itself, so request_stop() normally comes first. True if
// nothing was ever started.
bool FolderWatcher::join(int timeout_ms) {
    if (!state_) return true;
    {
        std::unique_lock lock(state_->mutex);
        if (!state_->cv.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                 [&] { return state_->finished; }))
            return false;
    }
    if (thread_.joinable()) thread_.join();  // it has finished its work; this only reaps it
    return true;
}

// False as soon as a stop is requested, even if the thread has not ended yet; start() may be
// called then and joins the old thread itself.
bool FolderWatcher::is_running() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return !state_->finished && !state_->stop.load();
}

QString FolderWatcher::event_type_name(EventType type) {
    switch (type) {
        case EventType::Created:
            return "created";
        case EventType::Deleted:
            return "deleted";
        case EventType::Moved:
            return "moved";
        case EventType::Modified:
            return "modified";
    }
    // Reached just for a value outside the enumerators above; the result is then an empty string.
    return {};
}

}  // namespace tarrowind
