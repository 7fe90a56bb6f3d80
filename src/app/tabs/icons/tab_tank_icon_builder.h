#pragma once
// The "Tank Icon Builder" page: one tank icon recoloured twice side by side (premium and non-premium
// column, each with its colour mode, gradient colours, five filter sliders and four post adjustments) over
// a shared background, saved configurations and mode presets, and the four long jobs (extraction, vehicle
// data download, icon package, batch export) that run on the threads of a JobRunner.
//
// Threads: everything here runs on the UI thread. Workers hand progress and results to the UI thread
// through qApp; progress and extraction results go to the tab that is live when they arrive
// (`_current_tib_instance`), so a tab rebuilt by a theme change receives them, and with the first progress
// of a running batch the rebuilt tab takes up its cancel flag. Timers and posted work use the tab as their
// context or a guarded pointer, so nothing reaches a tab that has been destroyed.
//
// The page is built from panels (tab_tank_icon_builder_*.h): the toolbar, the shared panel, one column
// panel for each of the two columns and the info column. They own the widgets; the tab wires them.

#include <QColor>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSlider>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "app/common/tab_undo.h"
#include "app/tabs/icons/tab_tank_icon_builder_state.h"
#include "core/icons/batch_export.h"
#include "core/icons/icon_extraction.h"
#include "core/icons/image_processor.h"
#include "core/icons/vehicle_data.h"
#include "core/image/image.h"
#include "core/settings/column_params.h"
#include "core/settings/file_manager.h"
#include "core/support/folder_watcher.h"
#include "core/support/interaction.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QVBoxLayout;

namespace tarrowind {

class JobRunner;
struct TibPreviewState;
namespace tib {
class ColumnPanel;
class InfoColumn;
class SharedPanel;
class Toolbar;
enum class SetKind;
}  // namespace tib

// A horizontal slider whose position is a real number: the toolkit's slider counts whole steps, so it
// moves in hundredths and keeps the exact value set from code.
class ValueSlider : public QSlider {
  public:
    ValueSlider(double from, double to, double initial, QWidget* parent);
    double position() const { return position_; }
    // Clamps to the range, moves the knob and reports the change.
    void set(double value);
    double from() const { return from_; }
    double to() const { return to_; }
    std::function<void(double)> on_change;

  private:
    double from_, to_, position_;
};

// A plain canvas that shows one picture at its top-left corner and reports its size changes.
class PreviewCanvas : public QWidget {
  public:
    explicit PreviewCanvas(QWidget* parent);
    void show_picture(const QPixmap& picture);
    const QPixmap& picture() const { return photo_; }
    // Whether the canvas has been shown with its laid-out size (its size before that means nothing).
    bool laid_out() const { return laid_out_; }
    std::function<void()> on_resize;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QPixmap photo_;  // kept so the picture stays on show
    bool laid_out_ = false;
};

// Shows `value` as the menu's text: selects its entry, or, when the menu has none, adds it as an extra
// entry and selects that (an extra entry added earlier for another value goes). An empty value shows an
// empty text. The menu then always reads the value in force, as a menu over its variable does, also for a
// configuration that names a mode preset or a background set that no longer exists.
void show_menu_value(QComboBox* menu, const QString& value);

// The dialogs the tab opens itself; tests replace them.
struct TibDialogs {
    std::function<QString(const QString& title, const QString& filter)> open_file;
    std::function<QString(const QString& title, const QString& filter)> save_file;
    std::function<std::optional<QColor>(const QColor& initial, const QString& title)> pick_colour;
    std::function<std::optional<WebApiSettings>(const WebApiSettings& current)> edit_web_api;
    std::function<void()> open_type_creator;
};

// Runs `fn` on the UI thread at its next turn.
void tib_post_to_ui(std::function<void()> fn);
// The files below res/ that the last batch of this run wrote (whichever tab started it); none before
// the first batch. UI thread only.
std::optional<QStringList>& tib_last_batch_written();
// The icon package made this run (whichever tab made it); none before the first. UI thread only.
std::optional<QString>& tib_last_package_made();

class TankIconBuilderTab : public QObject {
    Q_OBJECT
  public:
    // The long jobs run on `jobs` (the main window's runner, which outlives the tab); a tab built without
    // one keeps a runner of its own.
    explicit TankIconBuilderTab(QWidget* page, JobRunner* jobs = nullptr);
    ~TankIconBuilderTab() override;

    // The tab that background jobs report to (the most recently built one), or null.
    static TankIconBuilderTab* _current_tib_instance();

    // Qt::Key_Right steps to the next image of the folder, Qt::Key_Left to the previous one.
    void handle_key(int qt_key);
    // Stops the icon folder watcher, waiting at most one second for its thread.
    void _stop_watchdog();

    // Message boxes and questions (also those of the worker threads) go through this.
    void set_interaction(std::shared_ptr<Interaction> interaction);
    TibDialogs dialogs;

    // Everything the user has set or chosen here. Giving a state back shows it on every control (the
    // modes as named, without applying their presets), opens its icon and redraws the previews once.
    using State = TankIconBuilderState;
    State state() const;
    void set_state(const State& state);

    // Every user action is one step (a slider drag one, a configuration load one); Ctrl+Z undoes,
    // Ctrl+Shift+Z and Ctrl+Y redo. The icon on show is not part of a step. The depth shows in the page's
    // tooltip.
    const UndoHistory<State>& undo_history() const { return undo_.history(); }
    void set_undo_history(const UndoHistory<State>& history) { undo_.set_history(history); }
    void undo() { undo_.undo(); }
    void redo() { undo_.redo(); }

    // ---- the two columns
    // A column as its controls read now: mode, the five strength sliders, the four adjustments, the colours.
    ColumnParams column_params(bool premium) const;
    // Shows a column's strengths, adjustments and colours on its controls (not its mode: writing the mode
    // variable applies the mode's preset).
    void set_column_values(bool premium, const ColumnParams& values);

    // ---- modes and colours
    QStringList _all_modes() const;
    void set_p_mode_var(const QString& name);  // a write: applies the mode and re-renders
    void set_np_mode_var(const QString& name);
    void _save_p_mode_preset() { save_mode_preset_of(true); }
    void _update_p_mode_preset() { update_mode_preset_of(true); }
    void _delete_p_mode_preset() { delete_mode_preset_of(true); }
    void _save_np_mode_preset() { save_mode_preset_of(false); }
    void _update_np_mode_preset() { update_mode_preset_of(false); }
    void _delete_np_mode_preset() { delete_mode_preset_of(false); }
    static QString _rgb_hex(int r, int g, int b);
    void _pick_p_dark() { pick_colour_for(true, true, "Pick Premium Dark Color"); }
    void _pick_p_light() { pick_colour_for(true, false, "Pick Premium Light Color"); }
    void _pick_np_dark() { pick_colour_for(false, true, "Pick Non-Premium Dark Color"); }
    void _pick_np_light() { pick_colour_for(false, false, "Pick Non-Premium Light Color"); }

    // ---- background
    void set_background_mode(BackgroundMode mode);  // a write of background_mode_var
    void _choose_custom_background();
    // The custom background picture, as chosen in its dialog or dropped on its slot; empty changes nothing.
    void set_custom_background(const QString& path);
    void _open_type_creator();

    // ---- preview and navigation
    void update_preview();
    void open_file(const QString& path = {});
    bool _load_image(const QString& path);
    void save_file();
    void next_image();
    void prev_image();
    void _rebuild_folder_menus();
    // One column's variant as the preview renders it, with or without the background.
    Image render_variant(bool premium, bool with_background);

    // ---- configurations
    void _save_cfg();
    void _update_cfg();
    void _delete_cfg();
    void set_current_config_var(const QString& name);  // a write: loads that configuration

    // ---- long jobs
    void _extract_threaded();
    void _download_vehicle_json_threaded();
    void _create_wotmod_threaded();
    // Deletes res/ after asking.
    void clear_res_folder();
    void _save_120x96_threaded();
    void _save_380x304_threaded();
    void _save_all_by_type_threaded(std::optional<bool> is_premium, const QString& tank_type);
    void _cancel_batch();
    bool batch_running() const;
    IconProgressCallback _make_progress_callback();
    void show_progress(int pct, const QString& label, const QString& file_name);
    void edit_web_api_settings();

  private:
    friend struct TibTestAccess;

    void _create_vars();
    void _setup_ui();
    void _build_icon_builder_tab(QWidget* parent);
    QWidget* _build_premium_column(QWidget* parent);
    QWidget* _build_info_column(QWidget* parent);
    QWidget* _build_np_column(QWidget* parent);
    void connect_column(tib::ColumnPanel& panel);
    void connect_panels();
    void accept_drops();
    void _attach_tooltips();
    tib::ColumnPanel& column(bool premium) const;

    // Undo history.
    State design_state() const;
    void user_action(const std::function<void()>& action);
    void install_history();
    void show_design(const State& design);

    // Modes.
    void set_mode_var(bool premium, const QString& name);
    void _apply_mode_preset(const QString& mode_name, bool premium);
    void _rebuild_mode_menus();
    void save_mode_preset_of(bool premium);
    void update_mode_preset_of(bool premium);
    void delete_mode_preset_of(bool premium);
    void pick_colour_for(bool premium, bool dark, const QString& title);

    // Background.
    void _handle_background_mode_change();
    void _update_background_ui();
    void set_folder_var(tib::SetKind kind, const QString& name);
    QString& folder_var(tib::SetKind kind);
    std::shared_ptr<const Image> background_for_preview() const;
    std::shared_ptr<const Image> background_for_vehicle(const VehicleRecord& record) const;
    // A file of the folder as the batch renders it with this column and its background.
    Image render_for_ingame(bool premium, const QString& path);
    void connect_ingame(bool premium);
    BackgroundPlacement preview_placement() const;

    // Preview, navigation, start-up data.
    void _schedule_preview();
    void _do_scheduled_preview();
    void _on_canvas_resize();
    void _update_info_labels(const QString& file_path);
    void clear_image();
    void _reload_current_image();
    void _start_watchdog(const QString& folder, const QString& file_path);
    void _load_initial_data();
    void _load_default_image();
    void _restore_global_adj();
    RecolourParams variant_params(bool premium) const;
    static QSize canvas_picture_size(const PreviewCanvas* canvas);
    TibPreviewState& preview_state() const;

    // Configurations.
    ConfigSettings _cfg_args() const;
    void _refresh_config_dropdown();
    void _load_config_by_name(const QString& name);

    // Jobs.
    QList<BatchTarget> _target_folders_sizes() const;
    bool _build_proxy();
    void start_batch_with(const QList<BatchTarget>& targets, std::optional<bool> premium_filter,
                          const QString& type_filter, const QString& label_text,
                          const std::optional<QStringList>& only_files = std::nullopt);
    QString last_icon_package() const;
    void offer_missing_icons(const QStringList& extracted);
    void _start_batch(const QString& label_text);
    void adopt_running_batch();
    void set_progress_busy(bool busy);
    void _on_extraction_done(const QStringList& files);
    void _on_extraction_empty();
    void _check_thread_completion(bool cancelled);
    void _on_vehicle_json_done();
    void _on_download_ended(const DownloadCancel& cancel);
    void _on_wotmod_done(const QString& name, const QString& error);
    std::optional<QStringList> icons_to_leave_out();
    std::optional<QString> ask_package_name();
    void _check_startup_flash();
    void _start_flash(QPushButton* button);
    void _stop_flash(QPushButton* button);
    void _do_flash(QPushButton* button);
    bool flashing(QPushButton* button) const;

    static constexpr double PREVIEW_INTERVAL = 0.06;
    static constexpr int PREVIEW_W = 380, PREVIEW_H = 304;

    QWidget* frame;
    QPointer<QWidget> _root;
    QString APP_BASE, DEFAULT_IMAGE, NATION_FOLDERS_DIR, TIER_FOLDERS_DIR, TYPE_FOLDERS_DIR;

    // The panels hold the widgets; the columns also hold their values.
    std::unique_ptr<tib::Toolbar> toolbar_;
    std::unique_ptr<tib::SharedPanel> shared_;
    std::unique_ptr<tib::ColumnPanel> premium_column_, np_column_;
    std::unique_ptr<tib::InfoColumn> info_;

    // The shared values in force.
    BackgroundMode background_mode_var = BackgroundMode::None;
    QString current_config_var;
    QString selected_nation_folder_var, selected_tier_folder_var, selected_type_folder_var;
    QString custom_background_path;
    QString scale_mode_var = QStringLiteral("standard");
    QString save_type_format_var = QStringLiteral("both");
    ColumnAdjustments initial_gold_adj_, initial_silver_adj_;  // the global adjustments read at start

    std::optional<Image> _preview_img;
    QString _preview_file_path;
    QStringList image_files, filtered_files;
    int current_index = -1;
    QTimer* _preview_after_id = nullptr;  // the pending catch-up render (single-shot, inactive when none)
    double _last_preview_time = 0;
    int preview_renders = 0;      // renders shown so far
    bool previews_held_ = false;  // while a state is given back, its parts render nothing
    mutable std::shared_ptr<TibPreviewState> preview_state_;
    std::unique_ptr<FolderWatcher> _observer;
    std::shared_ptr<std::atomic<bool>> _cancel_event;
    DownloadCancel _download_cancel;  // the running download's, set by Cancel like the batch's flag
    ModePresets _mode_presets;

    struct FlashState {
        bool on = false, phase = false;
        QTimer* timer = nullptr;
    };
    QMap<QPushButton*, FlashState> flash_;
    std::shared_ptr<Interaction> interaction_;
    std::unique_ptr<JobRunner> own_jobs_;  // only for a tab built without the window's runner
    JobRunner* jobs_ = nullptr;
    std::shared_ptr<QPointer<TankIconBuilderTab>> self_;  // read on the UI thread only
    std::chrono::steady_clock::time_point clock_origin_;
    bool mode_watches_ = false;  // mode writes apply nothing until construction has attached the watches
    bool config_watch_ = false;
    // Started once the page shows its start-up state. Held off through an action or a state being put in
    // place: their inner changes are no steps.
    TabUndo<State> undo_{[this] { return design_state(); }, [this](const State& s) { show_design(s); },
                         [this](const QString& depth) { frame->setToolTip(depth); }};
};

}  // namespace tarrowind
