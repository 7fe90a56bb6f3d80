// The two previews, the throttle that limits renders while a slider is dragged, opening, saving and
// stepping through icons, the watcher that reloads an icon changed on disk, and the start-up data.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/common/qt_image.h"
#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "core/image/image_io.h"
#include "core/image/image_ops.h"
#include "core/icons/image_processor.h"
#include "core/icons/vehicle_data.h"
#include "core/support/file_names.h"

namespace tarrowind {

// ---- throttle --------------------------------------------------------------------------------------

namespace {
double seconds_since(std::chrono::steady_clock::time_point origin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}
}  // namespace

void TankIconBuilderTab::_schedule_preview() {
    // Seconds on a monotonic clock that starts above zero, so the first call always renders at once.
    const double now = seconds_since(clock_origin_) + 1.0;
    const double elapsed = now - _last_preview_time;
    _preview_after_id->stop();
    if (elapsed >= _PREVIEW_INTERVAL) {
        _last_preview_time = now;
        update_preview();
        return;
    }
    _preview_after_id->start(std::max(1, static_cast<int>((_PREVIEW_INTERVAL - elapsed) * 1000)));
}

void TankIconBuilderTab::_do_scheduled_preview() {
    _last_preview_time = seconds_since(clock_origin_) + 1.0;
    update_preview();
}

// ---- rendering -------------------------------------------------------------------------------------

std::shared_ptr<const Image> TankIconBuilderTab::background_for_preview() const {
    const QString& mode = background_mode_var;
    if (mode == "nation" || mode == "tier" || mode == "type") {
        if (_preview_file_path.isEmpty()) return nullptr;
        const VehicleRecord record = get_vehicle_info_by_filename(QFileInfo(_preview_file_path).fileName());
        if (mode == "nation")
            return get_nation_background(record.nation, selected_nation_folder_var, NATION_FOLDERS_DIR);
        if (mode == "tier")
            return get_tier_background(record.tier.value_or(0), selected_tier_folder_var, TIER_FOLDERS_DIR);
        return get_type_background(record.type, selected_type_folder_var, TYPE_FOLDERS_DIR);
    }
    if (mode == "user" && !custom_background_path.isEmpty()) {
        // Decoded anew for every render, so an edited picture shows at once; a broken one means none.
        ImageLoadResult loaded = load_image(custom_background_path);
        if (!loaded.ok()) return nullptr;
        return std::make_shared<const Image>(std::move(loaded.image));
    }
    return nullptr;
}

Image TankIconBuilderTab::render_variant(bool premium, bool with_background) {
    Column c = column(premium);
    RecolourParams params;
    params.mode = c.mode_var;
    params.intensity = c.sliders[0]->position() / 100;
    params.brightness = c.sliders[1]->position() / 100;
    params.contrast = c.sliders[2]->position() / 100;
    params.saturation = c.sliders[3]->position() / 100;
    params.sharpness = c.sliders[4]->position() / 100;
    params.adj_brightness = *c.adj[0] / 100.0;
    params.adj_contrast = *c.adj[1] / 100.0;
    params.adj_saturation = *c.adj[2] / 100.0;
    params.adj_sharpness = *c.adj[3] / 100.0;
    params.custom_dark = c.dark;
    params.custom_light = c.light;
    if (!with_background) return apply_filter(*_preview_img, params);
    BackgroundPlacement placement;
    placement.scale = bg_scale_slider->position() / 100;
    placement.rotate = bg_rotate_slider->position();
    placement.x_offset = std::trunc(bg_x_slider->position());
    placement.y_offset = std::trunc(bg_y_slider->position());
    return apply_filter(*_preview_img, params, background_for_preview(), placement);
}

void TankIconBuilderTab::update_preview() {
    if (!_preview_img) return;
    ++preview_renders;
    const Image premium = render_variant(true, true);
    const Image non_premium = render_variant(false, true);
    _draw_canvas(p_preview_canvas, premium);
    _draw_canvas(np_preview_canvas, non_premium);
}

void TankIconBuilderTab::_draw_canvas(PreviewCanvas* canvas, const Image& img) {
    // Before the canvas has been laid out it has no real size yet; assume the carousel size.
    const bool sized = canvas->laid_out();
    const int cw = sized && canvas->width() > 1 ? canvas->width() : PREVIEW_W;
    const int ch = sized && canvas->height() > 1 ? canvas->height() : PREVIEW_H;
    const Image thumb = thumbnail(img, cw, ch);
    Image frame_img(cw, ch, Rgba{61, 61, 61, 255});
    paste(frame_img, thumb, (cw - thumb.width()) / 2, (ch - thumb.height()) / 2, alpha_channel(thumb));
    canvas->show_picture(to_pixmap(frame_img));
}

void TankIconBuilderTab::_on_canvas_resize() {
    if (_preview_img) update_preview();
}

// ---- icons -----------------------------------------------------------------------------------------

void TankIconBuilderTab::_update_info_labels(const QString& file_path) {
    const VehicleRecord record = get_vehicle_info_by_filename(QFileInfo(file_path).fileName());
    const auto or_dash = [](const QString& s) { return s.isEmpty() ? QStringLiteral("—") : s; };
    info_tank_label->setText("Tank:\n" + or_dash(record.short_name));
    info_nation_label->setText("Nation:\n" + or_dash(record.nation));
    info_tier_label->setText("Tier:\n" + (record.tier ? QString::number(*record.tier) : QStringLiteral("—")));
    info_type_label->setText("Type:\n" + or_dash(record.type));
    info_prem_label->setText(QString("Premium:\n") + (record.is_premium ? "Yes" : "No"));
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

void TankIconBuilderTab::next_image() {
    if (filtered_files.isEmpty()) return;
    current_index = (current_index + 1) % filtered_files.size();
    _load_image(filtered_files[current_index]);
}

void TankIconBuilderTab::prev_image() {
    if (filtered_files.isEmpty()) return;
    const int n = static_cast<int>(filtered_files.size());
    current_index = ((current_index - 1) % n + n) % n;
    _load_image(filtered_files[current_index]);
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
        if (!same_file_name(QFileInfo(changed ? event.src_path : event.dest_path).canonicalFilePath(), target))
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

void TankIconBuilderTab::fill_folder_menu(QComboBox* menu, QString& var, const QString& folder) {
    const QStringList names = get_subfolders(folder);
    const QSignalBlocker block(menu);
    menu->clear();
    menu->addItems(names);
    var = names.first() != NO_FOLDERS_FOUND ? names.first() : NO_FOLDERS_FOUND;
    menu->setCurrentText(var);
}

void TankIconBuilderTab::set_folder_var(QComboBox* menu, QString& var, const QString& name) {
    var = name;
    const QSignalBlocker block(menu);
    menu->setCurrentText(name);
}

void TankIconBuilderTab::_rebuild_folder_menus() {
    fill_folder_menu(nation_menu, selected_nation_folder_var, NATION_FOLDERS_DIR);
    fill_folder_menu(tier_menu, selected_tier_folder_var, TIER_FOLDERS_DIR);
    fill_folder_menu(type_menu, selected_type_folder_var, TYPE_FOLDERS_DIR);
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
    _set_adj(gold_adj_brightness, adj.gold.brightness);
    _set_adj(gold_adj_contrast, adj.gold.contrast);
    _set_adj(gold_adj_saturation, adj.gold.saturation);
    _set_adj(gold_adj_sharpness, adj.gold.sharpness);
    _set_adj(silver_adj_brightness, adj.silver.brightness);
    _set_adj(silver_adj_contrast, adj.silver.contrast);
    _set_adj(silver_adj_saturation, adj.silver.saturation);
    _set_adj(silver_adj_sharpness, adj.silver.sharpness);
}

}  // namespace tarrowind
