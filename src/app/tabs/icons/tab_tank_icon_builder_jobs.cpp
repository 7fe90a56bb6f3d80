// The four long jobs of the tank icon builder (extraction, vehicle data, icon package, batch export) on
// the threads of the JobRunner, their progress display and cancelling, and the two buttons that flash for
// a new user.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "app/common/gui_interaction.h"
#include "app/common/job_runner.h"
#include "app/common/theme_engine.h"
#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "app/tabs/icons/tab_tank_icon_builder_column.h"
#include "app/tabs/icons/tab_tank_icon_builder_shared.h"
#include "app/tabs/icons/tab_tank_icon_builder_toolbar.h"
#include "core/icons/vehicle_data.h"
#include "core/image/image_io.h"
#include "core/install/game_folder.h"
#include "core/support/progress_text.h"

namespace tarrowind {

void tib_post_to_ui(std::function<void()> fn) {
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
}

std::optional<QStringList>& tib_last_batch_written() {
    static std::optional<QStringList> files;  // UI thread only
    return files;
}

namespace {

void post_to_current(std::function<void(TankIconBuilderTab&)> fn) {
    tib_post_to_ui([fn = std::move(fn)] {
        if (TankIconBuilderTab* tab = TankIconBuilderTab::_current_tib_instance()) fn(*tab);
    });
}

// Passes every question on and keeps the folder the person picked.
class FolderKeepingInteraction : public Interaction {
  public:
    explicit FolderKeepingInteraction(Interaction& ui) : ui_(ui) {}
    std::optional<QString> picked;
    void message(Kind kind, const QString& title, const QString& text) override {
        ui_.message(kind, title, text);
    }
    bool ask_yes_no(const QString& title, const QString& text) override {
        return ui_.ask_yes_no(title, text);
    }
    std::optional<QString> ask_folder(const QString& title, const QString& start) override {
        picked = ui_.ask_folder(title, start);
        return picked;
    }
    std::optional<QString> ask_text(const QString& title, const QString& prompt,
                                    const QString& initial) override {
        return ui_.ask_text(title, prompt, initial);
    }
    int ask_choice(Kind kind, const QString& title, const QString& text,
                   const QStringList& buttons) override {
        return ui_.ask_choice(kind, title, text, buttons);
    }

  private:
    Interaction& ui_;
};

void post_to(const std::shared_ptr<QPointer<TankIconBuilderTab>>& self,
             std::function<void(TankIconBuilderTab&)> fn) {
    tib_post_to_ui([self, fn = std::move(fn)] {
        if (TankIconBuilderTab* tab = *self) fn(*tab);
    });
}

}  // namespace

IconProgressCallback TankIconBuilderTab::_make_progress_callback() {
    using Clock = std::chrono::steady_clock;
    // Called on one job thread only, so the start time needs no lock.
    auto start = std::make_shared<std::optional<Clock::time_point>>();
    return [start](int done, int total, const QString& name) {
        const Clock::time_point now = Clock::now();
        // The clock starts with the first report, so that report has an elapsed time of 0 and any
        // preparation before it is not counted.
        if (!*start) *start = now;
        const double elapsed = std::chrono::duration<double>(now - **start).count();
        const int pct = progress_percent(done, total);
        const QString label = tarrowind::progress_label(done, total, elapsed);
        const QString shown = shorten_file_name(name);
        // Only finished values travel to the UI thread; the callback itself touches no widget and
        // holds no tab, so it may outlive the tab that made it.
        post_to_current(
            [pct, label, shown](TankIconBuilderTab& tab) { tab.show_progress(pct, label, shown); });
    };
}

void TankIconBuilderTab::show_progress(int pct, const QString& label, const QString& file_name) {
    adopt_running_batch();
    shared_->show_progress(pct, label, file_name);
}

void TankIconBuilderTab::set_progress_busy(bool busy) {
    shared_->set_busy(busy);
}

// ---- extraction ------------------------------------------------------------------------------------

void TankIconBuilderTab::_extract_threaded() {
    set_progress_busy(true);
    shared_->show_status("Extracting PNGs…");
    ExtractionRequest request;
    request.app_dir = APP_BASE;
    // The one game folder, once known, is where the packages are looked for first.
    if (const QString game = find_game_folder(APP_BASE); !game.isEmpty())
        request.pkg_dir = game_packages_folder(game);
    request.progress = _make_progress_callback();
    request.on_complete = [](const QStringList& files) {
        post_to_current([files](TankIconBuilderTab& tab) { tab._on_extraction_done(files); });
    };
    auto wrote = std::make_shared<bool>(false);
    jobs_->start(
        "Extraction", interaction_,
        [request, wrote](Interaction& ui) {
            FolderKeepingInteraction asking(ui);
            *wrote = extract_from_pkgs(request, asking) > 0;
            // A packages folder picked for a working extraction names the game folder from then on.
            if (*wrote && asking.picked)
                post_to_current([app = request.app_dir, folder = *asking.picked](TankIconBuilderTab& tab) {
                    remember_packages_folder(app, folder, *tab.interaction_);
                });
        },
        [wrote](bool) {
            if (TankIconBuilderTab* tab = _current_tib_instance(); tab && !*wrote)
                tab->_on_extraction_empty();
        });
}

void TankIconBuilderTab::_on_extraction_done(const QStringList& files) {
    _stop_flash(toolbar_->extract_button());
    set_progress_busy(false);
    shared_->show_status("Ready");
    shared_->clear_file_name();
    if (files.isEmpty()) return;
    _load_default_image();
    offer_missing_icons(files);
}

// An extraction that wrote nothing (cancelled prompt, no or broken packages, a failure) has told the user
// why; the display goes back to idle instead of animating on.
void TankIconBuilderTab::_on_extraction_empty() {
    set_progress_busy(false);
    shared_->show_status("Ready");
    shared_->clear_file_name();
}

// ---- vehicle data ----------------------------------------------------------------------------------

void TankIconBuilderTab::_download_vehicle_json_threaded() {
    // Without an application identifier the download cannot work; offer the settings first.
    if (load_web_api_settings(APP_BASE).application_id.trimmed().isEmpty()) {
        edit_web_api_settings();
        if (load_web_api_settings(APP_BASE).application_id.trimmed().isEmpty()) return;
    }
    // The progress display shows the download, and its Cancel stops it; the outcome shows in the label.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    _download_cancel = cancel;
    set_progress_busy(true);
    shared_->show_status("Downloading vehicle.json…");
    shared_->clear_file_name();
    shared_->offer_cancel();
    jobs_->start(
        "Vehicle data download", interaction_,
        [app = APP_BASE, self = self_, cancel](Interaction& ui) {
            download_vehicle_json(
                app, ui,
                [self] { post_to(self, [](TankIconBuilderTab& tab) { tab._on_vehicle_json_done(); }); },
                cancel);
        },
        [self = self_, cancel](bool) {
            if (TankIconBuilderTab* tab = *self) tab->_on_download_ended(cancel);
        });
}

// The download's thread has ended. A batch started meanwhile owns the display, so only its end resets it.
void TankIconBuilderTab::_on_download_ended(const DownloadCancel& cancel) {
    if (_download_cancel != cancel) return;
    _download_cancel.reset();
    if (_cancel_event) return;
    set_progress_busy(false);
    shared_->show_status(cancel->load() ? "Cancelled" : "Ready");
    shared_->clear_file_name();
    shared_->withdraw_cancel();
}

void TankIconBuilderTab::_on_vehicle_json_done() {
    _stop_flash(toolbar_->vehicle_button());
    load_vehicle_data(APP_BASE, *interaction_);
    if (!_preview_file_path.isEmpty()) _update_info_labels(_preview_file_path);
}

// ---- batch export ----------------------------------------------------------------------------------

bool TankIconBuilderTab::_build_proxy() {
    // An open preview image is enough to go on. Otherwise the default image is loaded only to find
    // out whether it can be read; the loaded picture is not kept, and a failure is shown and stops
    // the batch before it starts.
    if (_preview_img) return true;
    const ImageLoadResult loaded = load_image(DEFAULT_IMAGE);
    if (loaded.ok()) return true;
    interaction_->error("Error", "Could not load default image: " + loaded.error);
    return false;
}

// The scale mode picks the variant and the save type picks the sizes: "hd" with "techtree" gives
// only TECH_TREE_HD_TARGET, while "standard" with "both" gives TECH_TREE_TARGET and
// CAROUSEL_TARGET. Any save type other than the two named ones counts as both.
QList<BatchTarget> TankIconBuilderTab::_target_folders_sizes() const {
    const bool hd = scale_mode_var == "hd";
    const BatchTarget tech = hd ? TECH_TREE_HD_TARGET : TECH_TREE_TARGET;
    const BatchTarget carousel = hd ? CAROUSEL_HD_TARGET : CAROUSEL_TARGET;
    if (save_type_format_var == "techtree") return {tech};
    if (save_type_format_var == "carousel") return {carousel};
    return {tech, carousel};
}

// The button fixes the size itself, so the save type choice is ignored and only the scale mode
// matters. The filters are the same empty ones that Save All passes.
void TankIconBuilderTab::_save_120x96_threaded() {
    start_batch_with({scale_mode_var == "hd" ? TECH_TREE_HD_TARGET : TECH_TREE_TARGET}, std::nullopt, {},
                     "Saving Tech Tree icons…");
}

void TankIconBuilderTab::_save_380x304_threaded() {
    start_batch_with({scale_mode_var == "hd" ? CAROUSEL_HD_TARGET : CAROUSEL_TARGET}, std::nullopt, {},
                     "Saving Carousel icons…");
}

void TankIconBuilderTab::_save_all_by_type_threaded(std::optional<bool> is_premium,
                                                    const QString& tank_type) {
    start_batch_with(_target_folders_sizes(), is_premium, tank_type, "Saving icons…");
}

// Asks the JobRunner instead of looking at _cancel_event, because a tab built during a batch has
// no flag of its own until it adopts the running one.
bool TankIconBuilderTab::batch_running() const {
    return jobs_->batch_cancel_flag() != nullptr;
}

void TankIconBuilderTab::start_batch_with(const QList<BatchTarget>& targets,
                                          std::optional<bool> premium_filter, const QString& type_filter,
                                          const QString& label_text,
                                          const std::optional<QStringList>& only_files) {
    if (batch_running()) {
        interaction_->warning("Batch Running",
                              "A batch save is already running.\nWait for it to finish or press Cancel.");
        return;
    }
    if (!_build_proxy()) return;

    // The request as the controls read now; the batch never looks at the tab again.
    BatchRequest request;
    request.app_dir = APP_BASE;
    request.targets.assign(targets.begin(), targets.end());
    request.premium_filter = premium_filter;
    request.type_filter = type_filter;
    request.only_files = only_files;
    request.premium = column_params(true);
    request.non_premium = column_params(false);
    request.background_mode = background_mode_var;
    const BackgroundSliders placement = shared_->placement();
    request.bg_scale = placement.scale;
    request.bg_rotate = placement.rotate;
    request.bg_x = placement.x;
    request.bg_y = placement.y;
    request.nation_set = selected_nation_folder_var;
    request.tier_set = selected_tier_folder_var;
    request.type_set = selected_type_folder_var;
    request.custom_background_path = custom_background_path;
    request.progress = _make_progress_callback();

    _cancel_event = jobs_->start_batch(
        interaction_, [request](Interaction& ui, const JobRunner::CancelFlag& cancel) mutable {
            request.cancel = cancel;
            const BatchResult result = save_all_process(request, ui);
            tib_post_to_ui([written = result.written] { tib_last_batch_written() = written; });
        });
    if (_cancel_event) _start_batch(label_text);
}

// Shows the batch as running: bar at 0, the job's label, Cancel enabled in the warning colour.
void TankIconBuilderTab::_start_batch(const QString& label_text) {
    shared_->show_progress(0, label_text, QString());
    shared_->offer_cancel();
}

void TankIconBuilderTab::_cancel_batch() {
    if (_cancel_event) *_cancel_event = true;
    if (_download_cancel) *_download_cancel = true;
    shared_->show_cancelling();
}

// A tab built while a batch runs (after a theme change) starts idle; once that batch's progress reaches it,
// it takes up the batch's cancel flag and offers Cancel, unless the batch is being cancelled already.
void TankIconBuilderTab::adopt_running_batch() {
    const JobRunner::CancelFlag running = jobs_->batch_cancel_flag();
    if (!running || running == _cancel_event || running->load()) return;
    _cancel_event = running;
    shared_->offer_cancel();
}

// Runs when the batch thread has ended, in every tab; only the tab that shows that batch resets its display.
void TankIconBuilderTab::_check_thread_completion(bool cancelled) {
    if (!_cancel_event) return;
    _cancel_event.reset();
    set_progress_busy(false);
    shared_->show_status(cancelled ? "Cancelled" : "Done");
    shared_->clear_file_name();
    shared_->withdraw_cancel();
}

// ---- flashing buttons ------------------------------------------------------------------------------

namespace {
// The style sheet replaces the whole previous one, so border and padding are repeated in both
// states; otherwise the button would change size as it flashes.
void set_flash_colours(QPushButton* button, bool lit) {
    const QString base =
        QString("QPushButton { border: 2px groove %1; padding: 3px 8px; ").arg(CURRENT.border);
    button->setStyleSheet(lit ? base + "background-color: #e07b00; color: white; }" : base + "}");
}
}  // namespace

// The phase starts as false and _do_flash inverts it first, so the button lights up at once. The
// timer is created once per button and reused when flashing starts again.
void TankIconBuilderTab::_start_flash(QPushButton* button) {
    FlashState& state = flash_[button];
    state.on = true;
    state.phase = false;
    if (!state.timer) {
        state.timer = new QTimer(this);
        state.timer->setSingleShot(true);
        connect(state.timer, &QTimer::timeout, this, [this, button] { _do_flash(button); });
    }
    _do_flash(button);
}

void TankIconBuilderTab::_do_flash(QPushButton* button) {
    FlashState& state = flash_[button];
    // A tick that arrives after flashing was switched off restores the unlit look and does not
    // start the timer again.
    if (!state.on) {
        set_flash_colours(button, false);
        return;
    }
    state.phase = !state.phase;
    set_flash_colours(button, state.phase);
    // Each tick starts the next one, which gives 600 ms lit and 600 ms unlit, a full cycle of 1.2
    // seconds.
    state.timer->start(600);
}

// May be called for a button that never flashed: the lookup then creates its entry, which has no
// timer yet, hence the check before stopping.
void TankIconBuilderTab::_stop_flash(QPushButton* button) {
    FlashState& state = flash_[button];
    state.on = false;
    state.phase = false;
    if (state.timer) state.timer->stop();
    set_flash_colours(button, false);
}

bool TankIconBuilderTab::flashing(QPushButton* button) const {
    // Uses find because the [] operator would add an entry and cannot be used in a const method.
    const auto it = flash_.find(button);
    return it != flash_.end() && it->on;
}

void TankIconBuilderTab::_check_startup_flash() {
    const QDir extracted(QDir(APP_BASE).filePath("images/extracted"));
    bool has_png = false;
    if (extracted.exists())
        for (const QString& name : extracted.entryList(QDir::Files))
            if (name.endsWith(".png", Qt::CaseInsensitive)) has_png = true;
    if (!has_png) _start_flash(toolbar_->extract_button());
    const QFileInfo vehicle(vehicle_json_path(APP_BASE));
    if (!vehicle.exists() || vehicle.size() <= 100) _start_flash(toolbar_->vehicle_button());
}

}  // namespace tarrowind
