// The two previews, the throttle that limits renders while a slider is dragged, opening, saving and
// stepping through icons, the watcher that reloads an icon changed on disk, and the start-up data.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <future>

#include "app/common/qt_image.h"
#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "app/tabs/icons/tab_tank_icon_builder_column.h"
#include "app/tabs/icons/tab_tank_icon_builder_ingame.h"
#include "app/tabs/icons/tab_tank_icon_builder_shared.h"
#include "app/tabs/icons/tab_tank_icon_builder_toolbar.h"
#include "core/icons/column_recolour.h"
#include "core/icons/image_processor.h"
#include "core/icons/vehicle_data.h"
#include "core/image/image_io.h"
#include "core/image/image_ops.h"
#include "core/support/file_names.h"

namespace tarrowind {

// ---- throttle --------------------------------------------------------------------------------------

namespace {
double seconds_since(std::chrono::steady_clock::time_point origin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}
}  // namespace

void TankIconBuilderTab::_schedule_preview() {
    if (previews_held_) return;
    // Seconds on a monotonic clock that starts above zero, so the first call always renders at once.
    const double now = seconds_since(clock_origin_) + 1.0;
    const double elapsed = now - _last_preview_time;
    _preview_after_id->stop();
    if (elapsed >= PREVIEW_INTERVAL) {
        _last_preview_time = now;
        update_preview();
        return;
    }
    _preview_after_id->start(std::max(1, static_cast<int>((PREVIEW_INTERVAL - elapsed) * 1000)));
}

void TankIconBuilderTab::_do_scheduled_preview() {
    _last_preview_time = seconds_since(clock_origin_) + 1.0;
    update_preview();
}

// ---- rendering -------------------------------------------------------------------------------------

// What each canvas shows and what it was drawn from. A render whose inputs equal those of the picture on
// show is skipped (a slider step changes one column only), the two columns that do change are rendered on
// two threads at once, and the custom background is decoded again only when its file changes.
struct TibPreviewState {
    // One column's render: everything the picture on its canvas depends on.
    struct Job {
        std::shared_ptr<const Image> source;
        RecolourParams params;
        BackgroundPtr background;
        BackgroundPlacement placement;
        int width = 0, height = 0;
    };
    struct Shown {
        std::optional<Job> job;
        QPixmap picture;
    };
    std::shared_ptr<const Image> source;  // a copy of the loaded icon, shared with the render threads
    Shown shown[2];                       // premium, non-premium
    QString shown_path;                   // the icon the in-game views were last given, and its index
    int shown_index = -1;
    QString custom_path;
    QDateTime custom_modified;
    qint64 custom_size = -1;
    BackgroundPtr custom;
};

namespace {

using PreviewJob = TibPreviewState::Job;

bool same_job(const PreviewJob& a, const PreviewJob& b) {
    const RecolourParams &p = a.params, &q = b.params;
    return a.source == b.source && a.background == b.background && a.width == b.width &&
           a.height == b.height && a.placement.scale == b.placement.scale &&
           a.placement.rotate == b.placement.rotate && a.placement.x_offset == b.placement.x_offset &&
           a.placement.y_offset == b.placement.y_offset && p.mode == q.mode && p.intensity == q.intensity &&
           p.brightness == q.brightness && p.contrast == q.contrast && p.saturation == q.saturation &&
           p.sharpness == q.sharpness && p.adj_brightness == q.adj_brightness &&
           p.adj_contrast == q.adj_contrast && p.adj_saturation == q.adj_saturation &&
           p.adj_sharpness == q.adj_sharpness && p.custom_dark == q.custom_dark &&
           p.custom_light == q.custom_light;
}

// The picture a canvas of cw x ch shows for `img`: its thumbnail centred on #3d3d3d.
Image framed(const Image& img, int cw, int ch) {
    const Image thumb = thumbnail(img, cw, ch);
    Image frame_img(cw, ch, Rgba{61, 61, 61, 255});
    paste(frame_img, thumb, (cw - thumb.width()) / 2, (ch - thumb.height()) / 2, alpha_channel(thumb));
    return frame_img;
}

// The column's full render and the canvas picture made from it.
struct Rendered {
    Image full;
    QImage picture;
};

// Runs on the UI thread or a render thread: reads only the job.
Rendered render_job(const PreviewJob& job) {
    Image full = apply_filter(*job.source, job.params, job.background, job.placement);
    QImage picture = to_qimage(framed(full, job.width, job.height));
    return {std::move(full), std::move(picture)};
}

}  // namespace

TibPreviewState& TankIconBuilderTab::preview_state() const {
    if (!preview_state_) preview_state_ = std::make_shared<TibPreviewState>();
    return *preview_state_;
}

std::shared_ptr<const Image> TankIconBuilderTab::background_for_preview() const {
    const BackgroundMode mode = background_mode_var;
    if (mode == BackgroundMode::Nation || mode == BackgroundMode::Tier || mode == BackgroundMode::Type) {
        if (_preview_file_path.isEmpty()) return nullptr;
        return background_for_vehicle(get_vehicle_info_by_filename(QFileInfo(_preview_file_path).fileName()));
    }
    return background_for_vehicle({});
}

// The background the batch gives a vehicle's icon under the mode in force.
std::shared_ptr<const Image> TankIconBuilderTab::background_for_vehicle(const VehicleRecord& record) const {
    const BackgroundMode mode = background_mode_var;
    if (mode == BackgroundMode::Nation || mode == BackgroundMode::Tier || mode == BackgroundMode::Type) {
        if (mode == BackgroundMode::Nation)
            return get_nation_background(record.nation, selected_nation_folder_var, NATION_FOLDERS_DIR);
        if (mode == BackgroundMode::Tier)
            return get_tier_background(record.tier.value_or(0), selected_tier_folder_var, TIER_FOLDERS_DIR);
        return get_type_background(record.type, selected_type_folder_var, TYPE_FOLDERS_DIR);
    }
    if (mode == BackgroundMode::User && !custom_background_path.isEmpty()) {
        // Read again whenever the file changes, so an edited picture shows at once; a broken one means none.
        TibPreviewState& state = preview_state();
        const QFileInfo file(custom_background_path);
        const QDateTime modified = file.lastModified();
        const qint64 size = file.exists() ? file.size() : -1;
        if (state.custom_path != custom_background_path || state.custom_modified != modified ||
            state.custom_size != size || !modified.isValid()) {
            ImageLoadResult loaded = load_image(custom_background_path);
            state.custom_path = custom_background_path;
            state.custom_modified = modified;
            state.custom_size = size;
            state.custom = loaded.ok() ? std::make_shared<const Image>(std::move(loaded.image)) : nullptr;
        }
        return state.custom;
    }
    return nullptr;
}

RecolourParams TankIconBuilderTab::variant_params(bool premium) const {
    return recolour_params(column_params(premium));
}

BackgroundPlacement TankIconBuilderTab::preview_placement() const {
    const BackgroundSliders sliders = shared_->placement();
    BackgroundPlacement placement;
    placement.scale = sliders.scale / 100;
    placement.rotate = sliders.rotate;
    placement.x_offset = std::trunc(sliders.x);
    placement.y_offset = std::trunc(sliders.y);
    return placement;
}

Image TankIconBuilderTab::render_for_ingame(bool premium, const QString& path) {
    const ImageLoadResult source = load_image(path);
    if (!source.ok()) return Image();
    const VehicleRecord record = get_vehicle_info_by_filename(QFileInfo(path).fileName());
    return apply_filter(source.image, variant_params(premium), background_for_vehicle(record),
                        preview_placement());
}

void TankIconBuilderTab::connect_ingame(bool premium) {
    column(premium).ingame()->set_renderer(
        [this, premium](const QString& path) { return render_for_ingame(premium, path); });
}

Image TankIconBuilderTab::render_variant(bool premium, bool with_background) {
    const RecolourParams params = variant_params(premium);
    if (!with_background) return apply_filter(*_preview_img, params);
    return apply_filter(*_preview_img, params, background_for_preview(), preview_placement());
}

void TankIconBuilderTab::update_preview() {
    if (!_preview_img || previews_held_) return;
    ++preview_renders;
    TibPreviewState& state = preview_state();
    if (!state.source || *state.source != *_preview_img)
        state.source = std::make_shared<const Image>(*_preview_img);
    const BackgroundPtr background = background_for_preview();
    // Without a background the placement changes nothing.
    const BackgroundPlacement placement = background ? preview_placement() : BackgroundPlacement{};
    PreviewCanvas* canvases[2] = {column(true).canvas(), column(false).canvas()};
    PreviewJob jobs[2];
    bool stale[2];
    for (int i = 0; i < 2; ++i) {
        const QSize size = canvas_picture_size(canvases[i]);
        jobs[i] = {state.source, variant_params(i == 0), background, placement, size.width(), size.height()};
        stale[i] = !state.shown[i].job || !same_job(*state.shown[i].job, jobs[i]);
    }
    // Both columns changed: the premium one renders on a thread of its own meanwhile, while the user can
    // see them (a hidden page, as at start, leaves the other processor to the rest of the program).
    std::future<Rendered> premium;
    if (stale[0] && stale[1] && canvases[0]->isVisible())
        premium = std::async(std::launch::async, render_job, jobs[0]);
    Rendered pictures[2];
    if (stale[1]) pictures[1] = render_job(jobs[1]);
    if (stale[0]) pictures[0] = premium.valid() ? premium.get() : render_job(jobs[0]);
    for (int i = 0; i < 2; ++i) {
        if (stale[i]) {
            state.shown[i] = {jobs[i], QPixmap::fromImage(pictures[i].picture)};
            TankIconIngameView* ingame = column(i == 0).ingame();
            ingame->set_source(pictures[i].full, _preview_file_path);
            // A change of the column or the background: the neighbours as well; a new icon: the folder.
            if (state.shown_path != _preview_file_path || state.shown_index != current_index)
                ingame->set_folder(filtered_files, current_index);
            else
                ingame->refresh_neighbours();
        }
        canvases[i]->show_picture(state.shown[i].picture);
    }
    state.shown_path = _preview_file_path;
    state.shown_index = current_index;
}

// Before the canvas has been laid out it has no real size yet; assume the carousel size.
QSize TankIconBuilderTab::canvas_picture_size(const PreviewCanvas* canvas) {
    const bool sized = canvas->laid_out();
    return {sized && canvas->width() > 1 ? canvas->width() : PREVIEW_W,
            sized && canvas->height() > 1 ? canvas->height() : PREVIEW_H};
}

void TankIconBuilderTab::_on_canvas_resize() {
    if (_preview_img) update_preview();
}

// ---- icons -----------------------------------------------------------------------------------------

void TankIconBuilderTab::_update_info_labels(const QString& file_path) {
    info_->show_vehicle(get_vehicle_info_by_filename(QFileInfo(file_path).fileName()));
}

void TankIconBuilderTab::open_file(const QString& path) {
    const QString chosen =
        path.isEmpty() ? dialogs.open_file("Open Tank Icon", "PNG files (*.png);;All files (*.*)") : path;
    if (chosen.isEmpty()) return;
    _load_image(chosen);
}

bool TankIconBuilderTab::_load_image(const QString& path) {
    ImageLoadResult loaded = load_image(path);
    if (!loaded.ok()) {
        interaction_->error("Error", "Could not open image:\n" + loaded.error);
        return false;
    }
    _preview_img = std::move(loaded.image);
    _preview_file_path = path;

    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    image_files.clear();
    for (const QFileInfo& f : folder.entryInfoList(QDir::Files | QDir::Hidden))
        if (f.suffix().compare("png", Qt::CaseInsensitive) == 0) image_files << f.absoluteFilePath();
    std::sort(image_files.begin(), image_files.end(),
              [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    filtered_files = image_files;
    const QString absolute = info.absoluteFilePath();
    current_index = 0;
    for (int i = 0; i < filtered_files.size(); ++i)
        if (filtered_files[i].compare(absolute, Qt::CaseInsensitive) == 0) {
            current_index = i;
            break;
        }

    _update_info_labels(path);
    update_preview();
    // Once more when the canvases have their final size.
    QTimer::singleShot(80, this, &TankIconBuilderTab::update_preview);
    _start_watchdog(folder.absolutePath(), path);
    return true;
}

void TankIconBuilderTab::save_file() {
    if (!_preview_img) {
        interaction_->warning("Warning", "No image loaded.");
        return;
    }
    const QString path = dialogs.save_file("Save Image", "PNG files (*.png);;All files (*.*)");
    if (path.isEmpty()) return;
    const QString error = save_png(render_variant(true, false), path);
    if (error.isEmpty())
        interaction_->info("Saved", "Image saved to:\n" + path);
    else
        interaction_->error("Error", "Failed to save:\n" + error);
}

// The path is copied out of the list: loading it replaces the list.
void TankIconBuilderTab::next_image() {
    if (filtered_files.isEmpty()) return;
    current_index = (current_index + 1) % filtered_files.size();
    const QString path = filtered_files[current_index];
    _load_image(path);
}

void TankIconBuilderTab::prev_image() {
    if (filtered_files.isEmpty()) return;
    const int n = static_cast<int>(filtered_files.size());
    current_index = ((current_index - 1) % n + n) % n;
    const QString path = filtered_files[current_index];
    _load_image(path);
}

// ---- watcher ---------------------------------------------------------------------------------------

void TankIconBuilderTab::_start_watchdog(const QString& folder, const QString& file_path) {
    _stop_watchdog();
    const QString target = QFileInfo(file_path).canonicalFilePath();
    if (target.isEmpty()) return;
    auto watcher = std::make_unique<FolderWatcher>();
    std::shared_ptr<QPointer<TankIconBuilderTab>> self = self_;
    // Runs on the watcher thread: it only hands the reload to the UI thread, where the tab is looked up.
    const QString failure = watcher->start(folder, false, [self, target](const FolderWatcher::Event& event) {
        if (event.is_directory) return;
        // Editors that save through a temporary file and a rename change the icon with a move onto it.
        const bool changed = event.type == FolderWatcher::EventType::Modified;
        const bool replaced = event.type == FolderWatcher::EventType::Moved;
        if (!changed && !replaced) return;
        if (!same_file_name(QFileInfo(changed ? event.src_path : event.dest_path).canonicalFilePath(),
                            target))
            return;
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                if (TankIconBuilderTab* tab = *self)
                    QTimer::singleShot(100, tab, &TankIconBuilderTab::_reload_current_image);
            },
            Qt::QueuedConnection);
    });
    if (!failure.isEmpty()) {
        console_line("File watcher not started: " + failure);
        return;
    }
    _observer = std::move(watcher);
}

void TankIconBuilderTab::_stop_watchdog() {
    if (!_observer) return;
    _observer->request_stop();
    _observer->join(1000);
    _observer.reset();
}

void TankIconBuilderTab::_reload_current_image() {
    if (!_preview_file_path.isEmpty()) _load_image(_preview_file_path);
}

// ---- start-up data ---------------------------------------------------------------------------------

void TankIconBuilderTab::_load_initial_data() {
    _refresh_config_dropdown();
    _rebuild_folder_menus();
    if (QFileInfo::exists(vehicle_json_path(APP_BASE))) load_vehicle_data(APP_BASE, *interaction_);
    _load_default_image();
}

void TankIconBuilderTab::_rebuild_folder_menus() {
    const std::pair<tib::SetKind, const QString*> kinds[] = {{tib::SetKind::Nation, &NATION_FOLDERS_DIR},
                                                             {tib::SetKind::Tier, &TIER_FOLDERS_DIR},
                                                             {tib::SetKind::Type, &TYPE_FOLDERS_DIR}};
    for (const auto& [kind, folder] : kinds) {
        const QStringList names = get_subfolders(*folder);
        QString& var = folder_var(kind);
        var = names.first() != NO_FOLDERS_FOUND ? names.first() : NO_FOLDERS_FOUND;
        shared_->fill_set_menu(kind, names, var);
    }
}

void TankIconBuilderTab::_load_default_image() {
    if (QFileInfo::exists(DEFAULT_IMAGE)) {
        _load_image(DEFAULT_IMAGE);
        return;
    }
    const QDir extracted(QDir(APP_BASE).filePath("images/extracted"));
    if (!extracted.exists()) return;
    QStringList pngs;
    for (const QFileInfo& f : extracted.entryInfoList(QDir::Files))
        if (f.suffix().compare("png", Qt::CaseInsensitive) == 0) pngs << f.absoluteFilePath();
    if (pngs.isEmpty()) return;
    std::sort(pngs.begin(), pngs.end());
    _load_image(pngs.first());
}

void TankIconBuilderTab::_restore_global_adj() {
    const ImageAdjustments adj = load_image_adjustments(APP_BASE, *interaction_);
    column(true).show_adjustments(adj.gold);
    column(false).show_adjustments(adj.silver);
}

}  // namespace tarrowind
