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

namespace tarrowind {

struct FolderWatcher::State {
    QString root;
    bool recursive = false;
    Handler handler;

    std::atomic<bool> stop{false};
    std::mutex mutex;  // guards finished and every call of the handler
    std::condition_variable finished_cv;
    bool finished = true;
#ifdef Q_OS_LINUX
    int inotify_fd = -1;
    int wake_fd = -1;
#endif

    // Hands an event on unless a stop has been requested; request_stop() takes the same lock, so no
    // handler call can start after it returns.
    void emit_event(const Event& event) {
        std::lock_guard lock(mutex);
        if (!stop.load()) handler(event);
    }
    void mark_finished() {
        std::lock_guard lock(mutex);
        finished = true;
        finished_cv.notify_all();
    }
};

namespace {

using Event = FolderWatcher::Event;
using EventType = FolderWatcher::EventType;
using State = FolderWatcher::State;

// ---- polling backend ---------------------------------------------------------------------------

struct Entry {
    bool is_dir = false;
    qint64 size = 0;
    qint64 mtime = 0;
    friend bool operator==(const Entry&, const Entry&) = default;
};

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

void run_polling(std::shared_ptr<State> state) {
    auto previous = snapshot(state->root, state->recursive);
    while (!state->stop.load()) {
        {
            std::unique_lock lock(state->mutex);
            state->finished_cv.wait_for(lock, std::chrono::milliseconds(500), [&] { return state->stop.load(); });
        }
        if (state->stop.load()) break;
        auto current = snapshot(state->root, state->recursive);
        for (const auto& [path, entry] : previous) {
            if (!current.count(path)) state->emit_event({EventType::Deleted, path, {}, entry.is_dir});
        }
        for (const auto& [path, entry] : current) {
            const auto old = previous.find(path);
            if (old == previous.end()) {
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

class InotifyLoop {
public:
    explicit InotifyLoop(std::shared_ptr<State> state) : state_(std::move(state)) {}

    // Adds watches for `folder` and, when recursive, every folder below it. Returns an error text.
    QString add_tree(const QString& folder) {
        QString error = add_watch(folder);
        if (!error.isEmpty() || !state_->recursive) return error;
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) add_watch(it.next());  // a sub-folder vanishing meanwhile is not an error
        return {};
    }

    void run() {
        std::vector<char> buffer(64 * 1024);
        pollfd fds[2] = {{state_->inotify_fd, POLLIN, 0}, {state_->wake_fd, POLLIN, 0}};
        while (!state_->stop.load()) {
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (state_->stop.load() || (fds[1].revents & POLLIN)) break;
            if (!(fds[0].revents & POLLIN)) continue;
            read_and_dispatch(buffer);
            // A move's two halves normally arrive together; give a late second half a moment.
            if (!pending_moves_.empty()) {
                pollfd late = {state_->inotify_fd, POLLIN, 0};
                if (poll(&late, 1, 20) > 0) read_and_dispatch(buffer);
                flush_unpaired_moves();
            }
        }
    }

private:
    struct PendingMove {
        QString path;
        bool is_dir;
        int wd;
    };

    QString add_watch(const QString& folder) {
        const QByteArray native = QFile::encodeName(folder);
        const int wd = inotify_add_watch(state_->inotify_fd, native.constData(), WATCH_MASK);
        if (wd < 0) return QString::fromLocal8Bit(std::strerror(errno));
        paths_[wd] = folder;
        return {};
    }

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

    void rename_tree(const QString& from, const QString& to) {
        for (auto& [wd, path] : paths_) {
            if (path == from) path = to;
            else if (path.startsWith(from + '/')) path = to + path.mid(from.size());
        }
    }

    void read_and_dispatch(std::vector<char>& buffer) {
        const ssize_t n = read(state_->inotify_fd, buffer.data(), buffer.size());
        if (n <= 0) return;
        QString last_modified;
        for (ssize_t offset = 0; offset < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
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
                if (is_dir && state_->recursive) add_tree(path);
                state_->emit_event({EventType::Created, path, {}, is_dir});
            } else if (ev->mask & IN_DELETE) {
                state_->emit_event({EventType::Deleted, path, {}, is_dir});
            } else if (ev->mask & IN_MODIFY) {
                // A large write arrives as a burst of modifications; one event per burst is enough.
                if (path != last_modified) state_->emit_event({EventType::Modified, path, {}, false});
                last_modified = path;
            } else if (ev->mask & IN_MOVED_FROM) {
                pending_moves_[ev->cookie] = {path, is_dir, ev->wd};
            } else if (ev->mask & IN_MOVED_TO) {
                const auto from = pending_moves_.find(ev->cookie);
                if (from != pending_moves_.end()) {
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

}  // namespace

FolderWatcher::FolderWatcher(Backend backend) : backend_(backend) {}

FolderWatcher::~FolderWatcher() { request_stop(); }

QString FolderWatcher::start(const QString& folder, bool recursive, Handler handler) {
    if (is_running()) return "The watcher is already running.";
    if (!QFileInfo(folder).isDir()) return QString("Folder '%1' does not exist.").arg(folder);

    auto state = std::make_shared<State>();
    state->root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    state->recursive = recursive;
    state->handler = std::move(handler);
    state->finished = false;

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
        const QString error = loop->add_tree(state->root);
        if (!error.isEmpty()) {
            close(state->inotify_fd);
            close(state->wake_fd);
            return error;
        }
        std::thread([state, loop] {
            loop->run();
            // Closed only after `finished` is set: request_stop() writes to wake_fd while it is not.
            state->mark_finished();
            close(state->inotify_fd);
            close(state->wake_fd);
        }).detach();
        state_ = std::move(state);
        return {};
    }
#endif
    std::thread(run_polling, state).detach();
    state_ = std::move(state);
    return {};
}

void FolderWatcher::request_stop() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    if (state_->stop.exchange(true)) return;
    state_->finished_cv.notify_all();
#ifdef Q_OS_LINUX
    if (state_->wake_fd >= 0 && !state_->finished) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(state_->wake_fd, &one, sizeof one);
    }
#endif
}

bool FolderWatcher::join(int timeout_ms) {
    if (!state_) return true;
    std::unique_lock lock(state_->mutex);
    return state_->finished_cv.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                        [&] { return state_->finished; });
}

bool FolderWatcher::is_running() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return !state_->finished && !state_->stop.load();
}

QString FolderWatcher::event_type_name(EventType type) {
    switch (type) {
        case EventType::Created: return "created";
        case EventType::Deleted: return "deleted";
        case EventType::Moved: return "moved";
        case EventType::Modified: return "modified";
    }
    return {};
}

}  // namespace tarrowind
