/*
 * Turns the extracted icons into finished PNG files with one collecting thread and a pool of
 * rendering threads. The collecting thread checks the request, loads the vehicle data, selects the
 * icons and makes the folders, and only then starts the pool. Workers claim icons by a shared
 * counter, render and save each one at every target size, and queue an outcome. The collecting
 * thread takes the outcomes one by one, adds them to the result and is the only one to talk to the
 * user. Inputs and icon list must stay unchanged and alive until the workers are joined.
 */
#include "core/icons/batch_export.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "core/icons/column_recolour.h"
#include "core/icons/image_processor.h"
#include "core/icons/vehicle_data.h"
#include "core/image/image_io.h"
#include "core/image/image_ops.h"
#include "core/support/allocator_tuning.h"
#include "core/support/folder_access.h"

namespace tarrowind {

// Fastest compression: a batch writes thousands of icons, and level 1 keeps them within a few per cent of
// the default size.
constexpr int BATCH_PNG_LEVEL = 1;

namespace {

struct SelectedIcon {
    QString name;
    QString path;
    VehicleRecord vehicle;
};

// What a worker hands back for one icon. Outcomes arrive in finishing order, so the index is what
// ties one to its entry in the selected icons.
struct TaskOutcome {
    size_t index = 0;
    int written = 0;
    QStringList files;  // below res/
    QString error;      // empty on success
};

// What every rendering task reads and nobody writes while the pool runs.
struct SharedInputs {
    // Held by reference, so the caller's request has to outlive the pool; the other members are
    // prepared once, before any worker starts.
    const BatchRequest& request;
    RecolourParams premium, non_premium;
    BackgroundPlacement placement;
    BackgroundPtr user_background;
    QString res_dir;
};

// A request without a flag can't be cancelled.
bool cancelled(const BatchRequest& request) {
    return request.cancel && request.cancel->load();
}

// User mode comes first because its picture applies to vehicles without data too. The other modes
// choose by a vehicle property, so an icon with an empty record gets no background; a missing tier
// is looked up as 0.
BackgroundPtr background_for(const SharedInputs& in, const VehicleRecord& vehicle) {
    const BatchRequest& r = in.request;
    if (r.background_mode == BackgroundMode::User) return in.user_background;
    if (vehicle.empty()) return nullptr;
    switch (r.background_mode) {
        case BackgroundMode::Nation:
            return get_nation_background(vehicle.nation, r.nation_set, nation_backgrounds_dir(r.app_dir));
        case BackgroundMode::Tier:
            return get_tier_background(vehicle.tier.value_or(0), r.tier_set, tier_backgrounds_dir(r.app_dir));
        case BackgroundMode::Type:
            return get_type_background(vehicle.type, r.type_set, type_backgrounds_dir(r.app_dir));
        case BackgroundMode::None:
        case BackgroundMode::User:
            break;
    }
    return nullptr;
}

// Renders the icon once and derives every target size from that picture. The first failure ends
// the icon, but files saved before it stay on disk and stay listed in the outcome. An icon claimed
// after cancellation returns an empty outcome without an error.
TaskOutcome render_icon(const SharedInputs& in, const SelectedIcon& icon, size_t index) {
    TaskOutcome out{index, 0, {}, {}};
    if (cancelled(in.request)) return out;
    const ImageLoadResult source = load_image(icon.path);
    if (!source.ok()) {
        out.error = source.error;
        return out;
    }
    const BackgroundPtr background = background_for(in, icon.vehicle);
    const RecolourParams& params = icon.vehicle.is_premium ? in.premium : in.non_premium;
    // The shared background lets the filter prepare its scaled and rotated form once per batch.
    const Image rendered = apply_filter(source.image, params, background, in.placement);
    // The sizes other than the rendered one share one premultiplied form of the picture; a resize to the
    // same size changes nothing, so the HD carousel size skips it.
    const auto same_size = [&](const BatchTarget& t) {
        return rendered.width() == t.width && rendered.height() == t.height;
    };
    std::vector<std::pair<int, int>> sizes;
    for (const BatchTarget& target : in.request.targets)
        if (!same_size(target)) sizes.push_back({target.width, target.height});
    const std::vector<Image> resized = resize_lanczos_each(rendered, sizes);
    // Advances only for targets that needed a resize, so it has to follow the order in which sizes
    // was filled. With a 760x608 picture and targets 120x96, 760x608 and 380x304, the first takes
    // resized[0], the second the picture itself and the third resized[1].
    size_t next_resized = 0;
    for (const BatchTarget& target : in.request.targets) {
        const QString folder = QDir(in.res_dir).filePath(target.folder);
        // The batch thread made the folders before the pool started (workers making the same folders at
        // once fail on Windows); one removed since is made again.
        if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
            out.error = "cannot create the folder " + QDir::toNativeSeparators(folder);
            return out;
        }
        const Image& picture = same_size(target) ? rendered : resized[next_resized++];
        const QString error =
            save_png(picture, QDir(folder).filePath(icon.name), BATCH_PNG_LEVEL, WriteFlush::ToSystem);
        if (!error.isEmpty()) {
            out.error = error;
            return out;
        }
        ++out.written;
        // Target folders may end in a slash; cleanPath folds the double one, so "x120x96/" and
        // "a.png" give "x120x96/a.png".
        out.files << QDir::cleanPath(target.folder + "/" + icon.name);
    }
    return out;
}

// A fixed set of threads taking tasks in submission order and handing back outcomes as they finish.
// Withdrawing stops the hand-out of tasks that have not started; running ones complete.
class RenderPool {
  public:
    // The threads start in the constructor body, after all members are initialised, because work()
    // uses the mutex, the queue and the counters at once.
    RenderPool(const SharedInputs& in, const std::vector<SelectedIcon>& icons, int threads)
        : in_(in), icons_(icons) {
        for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
    }
    // Joining here covers every way out of the caller, exceptions included: destroying a thread
    // that is still joinable would end the program.
    ~RenderPool() { withdraw_and_wait(); }

    // Blocks until an outcome is queued. Call it at most once per icon and not after withdrawing,
    // or it can wait for an outcome that no worker will deliver.
    TaskOutcome next_finished() {
        std::unique_lock lock(mutex_);
        finished_cv_.wait(lock, [this] { return !finished_.empty(); });
        TaskOutcome outcome = std::move(finished_.front());
        finished_.pop_front();
        return outcome;
    }

    // Waits for the icons in progress, so it can take as long as the slowest of them. The joinable
    // check lets the destructor call it again after a cancelled batch.
    void withdraw_and_wait() {
        withdrawn_ = true;
        for (std::thread& t : workers_)
            if (t.joinable()) t.join();
    }

  private:
    void work() {
        for (;;) {
            if (withdrawn_) return;
            // The atomic increment gives each index to exactly one worker. At the end each worker
            // may draw one index past the list, which makes it leave.
            const size_t index = next_++;
            if (index >= icons_.size()) return;
            TaskOutcome outcome;
            try {
                outcome = render_icon(in_, icons_[index], index);
            } catch (const std::exception& e) {
                // A standard exception becomes an ordinary failed outcome. Left uncaught it would
                // end the program, and the collector counts on one outcome per icon.
                outcome = {index, 0, {}, QString::fromLocal8Bit(e.what())};
            }
            // The lock is taken only to queue the outcome, so rendering and saving run in
            // parallel.
            std::lock_guard lock(mutex_);
            finished_.push_back(std::move(outcome));
            finished_cv_.notify_one();
        }
    }

    const SharedInputs& in_;
    const std::vector<SelectedIcon>& icons_;
    // The two atomics are used without the mutex, which guards finished_ alone.
    std::atomic<size_t> next_{0};
    std::atomic<bool> withdrawn_{false};
    std::mutex mutex_;
    std::condition_variable finished_cv_;
    std::deque<TaskOutcome> finished_;
    std::vector<std::thread> workers_;
};

// Every .png (any letter case) of the folder, hidden ones too, sorted by the lower-cased name.
QStringList list_icons(const QString& folder) {
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (name.endsWith(".png", Qt::CaseInsensitive)) names << name;
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    return names;
}

// An icon must pass every filter that is set. A present but empty only_files selects nothing,
// while an absent one lets all names through; both sides are lower-cased, so "A.PNG" matches
// "a.png".
std::vector<SelectedIcon> select_icons(const BatchRequest& request, const QString& folder,
                                       const QStringList& names) {
    const auto table = vehicle_data();
    QSet<QString> only;
    if (request.only_files)
        for (const QString& file : *request.only_files) only.insert(QFileInfo(file).fileName().toLower());
    std::vector<SelectedIcon> selected;
    for (const QString& name : names) {
        if (request.only_files && !only.contains(name.toLower())) continue;
        VehicleRecord vehicle = get_vehicle_info_by_filename(*table, name);
        if (request.premium_filter && vehicle.is_premium != *request.premium_filter) continue;
        if (!request.type_filter.isEmpty() && vehicle.type != request.type_filter) continue;
        selected.push_back({name, QDir(folder).filePath(name), std::move(vehicle)});
    }
    return selected;
}

}  // namespace

// Must run to its end on one thread, since all calls to ui and progress are made from here. Each
// check before started is set returns a result with zero counts after at most a message.
BatchResult save_all_process(const BatchRequest& request, Interaction& ui) {
    BatchResult result;
    if (!may_write_into(request.app_dir, ui)) return result;
    keep_image_memory_for_reuse();
    load_vehicle_data(request.app_dir, ui);
    if (vehicle_data()->empty()) {
        ui.error("Error", "Vehicle data not available. Aborting save all.");
        return result;
    }
    const QString res_dir = QDir(request.app_dir).filePath("res");
    QDir().mkpath(res_dir);

    // Inputs and icons are declared before the pool and so destroyed after it, which keeps the
    // workers' references valid. The scale arrives in per cent: 100 becomes a factor of 1.0.
    SharedInputs inputs{request,
                        recolour_params(request.premium),
                        recolour_params(request.non_premium),
                        {request.bg_scale / 100.0, request.bg_rotate, request.bg_x, request.bg_y},
                        nullptr,
                        res_dir};
    if (request.background_mode == BackgroundMode::User && !request.custom_background_path.isEmpty()) {
        // A custom background that cannot be read is dropped; the icons are rendered without it.
        ImageLoadResult custom = load_image(request.custom_background_path);
        if (custom.ok()) inputs.user_background = std::make_shared<const Image>(std::move(custom.image));
    }

    const QString folder = extracted_dir(request.app_dir);
    const QString shown_folder = QDir::toNativeSeparators(folder);
    if (!QFileInfo(folder).isDir()) {
        ui.warning("Warning",
                   QString("Extracted images folder does not exist:\n%1\n\nPlease run 'Extract PNGs' first.")
                       .arg(shown_folder));
        return result;
    }
    const QStringList names = list_icons(folder);
    if (names.isEmpty()) {
        ui.warning("Warning", QString("No images found in %1.").arg(shown_folder));
        return result;
    }
    const std::vector<SelectedIcon> icons = select_icons(request, folder, names);
    result.started = true;
    result.total = static_cast<int>(icons.size());

    if (!icons.empty()) {
        // No more threads than icons: with 8 allowed and 3 icons selected, 3 start.
        const int threads = std::min(request.threads > 0 ? request.threads : batch_pool_size(), result.total);
        for (const BatchTarget& target : request.targets)
            QDir().mkpath(QDir(res_dir).filePath(target.folder));
        RenderPool pool(inputs, icons, threads);
        for (int collected = 0; collected < result.total; ++collected) {
            const TaskOutcome outcome = pool.next_finished();
            // Checked before the outcome is counted, so done, saved and written cover only what
            // was collected before the cancellation was noticed. The pool is joined before the
            // user is told.
            if (cancelled(request)) {
                result.cancelled = true;
                pool.withdraw_and_wait();
                break;
            }
            ++result.done;
            const SelectedIcon& icon = icons[outcome.index];
            result.written << outcome.files;  // a task that failed half-way has still written these
            if (outcome.error.isEmpty())
                result.saved += outcome.written;
            else
                result.errors << icon.name + ": " + outcome.error;
            if (request.progress) request.progress(result.done, result.total, icon.name);
        }
    }

    if (result.cancelled) {
        ui.info("Cancelled", QString("Cancelled after %1 image(s) saved.").arg(result.saved));
        return result;
    }
    // The message shows the first ten errors; the result keeps them all.
    if (!result.errors.isEmpty())
        ui.warning("Errors", QString("%1 image(s) failed:\n").arg(result.errors.size()) +
                                 result.errors.mid(0, 10).join('\n'));
    ui.info("Success", QString("Processed %1 images successfully.").arg(result.saved));
    return result;
}

}  // namespace tarrowind
