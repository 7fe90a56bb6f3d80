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

#include "core/icons/batch_export.h"
#include "core/icons/icon_extraction.h"
#include "core/icons/image_processor.h"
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

    // ---- the two columns
    // A column as its controls read now: mode, the five strength sliders, the four adjustments, the colours.
    ColumnParams column_params(bool premium);
    // Shows a column's strengths, adjustments and colours on its controls (not its mode: writing the mode
    // variable applies the mode's preset).
    void set_column_values(bool premium, const ColumnParams& values);

    // ---- modes and colour rows
    QStringList _all_modes() const;
    void _apply_mode_preset(const QString& mode_name, bool premium);
    void set_p_mode_var(const QString& name);  // a write: applies the mode and re-renders
    void set_np_mode_var(const QString& name);
    void _save_p_mode_preset() { save_mode_preset_of(true); }
    void _update_p_mode_preset() { update_mode_preset_of(true); }
    void _delete_p_mode_preset() { delete_mode_preset_of(true); }
    void _save_np_mode_preset() { save_mode_preset_of(false); }
    void _update_np_mode_preset() { update_mode_preset_of(false); }
    void _delete_np_mode_preset() { delete_mode_preset_of(false); }
    void _rebuild_mode_menus();
    static QString _rgb_hex(int r, int g, int b);
    void _pick_p_dark();
    void _pick_p_light();
    void _pick_np_dark();
    void _pick_np_light();

    // ---- layout helpers used from code
    void set_background_mode(const QString& mode);  // a write of background_mode_var
    void _handle_background_mode_change();
    void _update_background_ui();
    void _choose_custom_background();
    void _open_type_creator();
    void _set_adj(int& var, int value);  // writes an adjustment value and shows it on its slider

    // ---- preview, navigation, start-up data
    void _schedule_preview();
    void _do_scheduled_preview();
    void update_preview();
    void _draw_canvas(PreviewCanvas* canvas, const Image& img);
    void _on_canvas_resize();
    void _update_info_labels(const QString& file_path);
    void open_file(const QString& path = {});
    bool _load_image(const QString& path);
    void save_file();
    void next_image();
    void prev_image();
    void _reload_current_image();
    void _start_watchdog(const QString& folder, const QString& file_path);
    void _load_initial_data();
    void _rebuild_folder_menus();
    void _load_default_image();
    void _restore_global_adj();
    // One column's variant as the preview renders it, with or without the background.
    Image render_variant(bool premium, bool with_background);
    // What the canvases show and what it was rendered from (defined with the rendering).
    struct PreviewState;

    // ---- configurations
    ConfigSettings _cfg_args();
    void _save_cfg();
    void _update_cfg();
    void _delete_cfg();
    void _refresh_config_dropdown();
    void set_current_config_var(const QString& name);  // a write: loads that configuration
    void _load_config_by_name(const QString& name);

    // ---- long jobs
    void _extract_threaded();
    void _download_vehicle_json_threaded();
    void _create_wotmod_threaded();
    void _save_120x96_threaded();
    void _save_380x304_threaded();
    void _save_all_by_type_threaded(std::optional<bool> is_premium, const QString& tank_type);
    void _cancel_batch();
    bool batch_running() const;
    IconProgressCallback _make_progress_callback();
    void _start_flash(QPushButton* button);
    void _stop_flash(QPushButton* button);
    bool flashing(QPushButton* button) const;
    void _check_startup_flash();
    void _on_extraction_done(const QStringList& files);
    void _on_extraction_empty();
    void _check_thread_completion(bool cancelled);
    void _on_vehicle_json_done();
    void _on_wotmod_done(const QString& name, const QString& error);
    void show_progress(int pct, const QString& label, const QString& file_name);
    void edit_web_api_settings();

    // ---- fields
    QWidget* frame;
    QPointer<QWidget> _root;
    QString APP_BASE, DEFAULT_IMAGE, NATION_FOLDERS_DIR, TIER_FOLDERS_DIR, TYPE_FOLDERS_DIR;
    static constexpr double PREVIEW_INTERVAL = 0.06;
    static constexpr int PREVIEW_W = 380, PREVIEW_H = 304;

    Rgb p_dark_color = PREMIUM_COLUMN_DEFAULTS.dark, p_light_color = PREMIUM_COLUMN_DEFAULTS.light;
    Rgb np_dark_color = NON_PREMIUM_COLUMN_DEFAULTS.dark, np_light_color = NON_PREMIUM_COLUMN_DEFAULTS.light;
    std::optional<Image> _preview_img;
    QString _preview_file_path;
    QTimer* _preview_after_id = nullptr;  // the pending catch-up render (single-shot, inactive when none)
    double _last_preview_time = 0;
    int preview_renders = 0;  // renders shown so far
    QStringList image_files, filtered_files;
    int current_index = -1;
    QString custom_background_path;
    std::unique_ptr<FolderWatcher> _observer;
    std::shared_ptr<std::atomic<bool>> _cancel_event;
    ModePresets _mode_presets;

    QString p_mode_var = PREMIUM_COLUMN_DEFAULTS.mode, np_mode_var = NON_PREMIUM_COLUMN_DEFAULTS.mode;
    QString background_mode_var = QStringLiteral("none");
    QString current_config_var;
    QString selected_nation_folder_var, selected_tier_folder_var, selected_type_folder_var;
    QString scale_mode_var = QStringLiteral("standard");
    QString save_type_format_var = QStringLiteral("both");
    int gold_adj_brightness = 100, gold_adj_contrast = 100, gold_adj_saturation = 100,
        gold_adj_sharpness = 100;
    int silver_adj_brightness = 100, silver_adj_contrast = 100, silver_adj_saturation = 100,
        silver_adj_sharpness = 100;

    // ---- widgets
    QPushButton *btn_open = nullptr, *btn_save = nullptr, *_btn_extract = nullptr, *_btn_vehicle = nullptr,
                *btn_web_api = nullptr, *btn_wotmod = nullptr, *btn_type_creator = nullptr;
    QComboBox* config_menu = nullptr;
    QPushButton *cfg_save_btn = nullptr, *cfg_update_btn = nullptr, *cfg_delete_btn = nullptr;
    QButtonGroup* background_group = nullptr;
    QLabel *nation_label = nullptr, *tier_label = nullptr, *type_label = nullptr, *custom_bg_label = nullptr;
    QComboBox *nation_menu = nullptr, *tier_menu = nullptr, *type_menu = nullptr;
    QPushButton* custom_bg_button = nullptr;
    QWidget* _bg_right_frame = nullptr;
    ValueSlider *bg_scale_slider = nullptr, *bg_rotate_slider = nullptr, *bg_x_slider = nullptr,
                *bg_y_slider = nullptr;
    QLabel *bg_scale_label = nullptr, *bg_rotate_label = nullptr, *bg_x_label = nullptr,
           *bg_y_label = nullptr;
    QButtonGroup *scale_mode_group = nullptr, *save_type_group = nullptr;
    QMap<QString, QPushButton*> batch_buttons;  // by caption
    QProgressBar* progress_bar = nullptr;
    QLabel *progress_label = nullptr, *file_processing_label = nullptr;
    QPushButton* _cancel_btn = nullptr;

    PreviewCanvas *p_preview_canvas = nullptr, *np_preview_canvas = nullptr;
    QPushButton *prev_button = nullptr, *next_button = nullptr;
    QComboBox *p_mode_menu = nullptr, *np_mode_menu = nullptr;
    QPushButton *p_save_btn = nullptr, *p_update_btn = nullptr, *p_delete_btn = nullptr;
    QPushButton *np_save_btn = nullptr, *np_update_btn = nullptr, *np_delete_btn = nullptr;
    QWidget *p_gradient_frame = nullptr, *np_gradient_frame = nullptr;
    ValueSlider *p_intensity_slider = nullptr, *p_brightness_slider = nullptr, *p_contrast_slider = nullptr,
                *p_saturation_slider = nullptr, *p_sharpness_slider = nullptr;
    QLabel *p_intensity_label = nullptr, *p_brightness_label = nullptr, *p_contrast_label = nullptr,
           *p_saturation_label = nullptr, *p_sharpness_label = nullptr;
    ValueSlider *np_intensity_slider = nullptr, *np_brightness_slider = nullptr,
                *np_contrast_slider = nullptr, *np_saturation_slider = nullptr,
                *np_sharpness_slider = nullptr;
    QLabel *np_intensity_label = nullptr, *np_brightness_label = nullptr, *np_contrast_label = nullptr,
           *np_saturation_label = nullptr, *np_sharpness_label = nullptr;
    QLabel *info_tank_label = nullptr, *info_nation_label = nullptr, *info_tier_label = nullptr,
           *info_type_label = nullptr, *info_prem_label = nullptr;

    // One colour row: its three entries, swatch, hex label and the colour state it edits.
    struct ColourRow {
        QLineEdit *r = nullptr, *g = nullptr, *b = nullptr;
        QLabel *swatch = nullptr, *hex_lbl = nullptr;
        QPushButton* pick = nullptr;
        Rgb* color = nullptr;
    };
    ColourRow p_dark_row, p_light_row, np_dark_row, np_light_row;
    QLabel *p_dark_swatch = nullptr, *p_dark_hex_lbl = nullptr, *p_light_swatch = nullptr,
           *p_light_hex_lbl = nullptr, *np_dark_swatch = nullptr, *np_dark_hex_lbl = nullptr,
           *np_light_swatch = nullptr, *np_light_hex_lbl = nullptr;
    void _on_rgb_entry(ColourRow& row);
    void _apply_colour_to_row(const Rgb& color, ColourRow& row);

    // One post-adjustment slider bound to its value.
    struct AdjControl {
        int* var = nullptr;
        QString name;
        QSlider* slider = nullptr;
        QLabel* label = nullptr;
    };
    std::vector<AdjControl> adj_controls;

  private:
    // One column's state and widgets, by reference.
    struct Column {
        QString& mode_var;
        QComboBox* mode_menu;
        std::array<ValueSlider*, 5> sliders;
        std::array<int*, 4> adj;
        Rgb& dark;
        Rgb& light;
        ColourRow& dark_row;
        ColourRow& light_row;
    };
    Column column(bool premium);

    void _create_vars();
    void _setup_ui();
    void _build_icon_builder_tab(QWidget* parent);
    QWidget* _build_toolbar(QWidget* parent);
    QWidget* _build_shared_panel(QWidget* parent);
    QWidget* _build_background_group(QWidget* parent);
    QWidget* _build_batch_group(QWidget* parent);
    QWidget* _build_batch_progress(QWidget* parent);
    QWidget* _build_premium_column(QWidget* parent);
    QWidget* _build_info_column(QWidget* parent);
    QWidget* _build_np_column(QWidget* parent);
    QWidget* build_column(QWidget* parent, bool premium);
    void _attach_tooltips();
    QWidget* _slider_cell(QWidget* parent, QLabel*& attr_lbl, ValueSlider*& attr_sl, const QString& name,
                          double from_, double to, double initial);
    ValueSlider* _mk_bg_sl(QVBoxLayout* box, QLabel*& attr_lbl, const QString& name, double from_, double to,
                           double initial);
    void _adj_slider_pairs(QWidget* parent, QVBoxLayout* box,
                           const std::vector<std::pair<QString, int*>>& items);
    static void _update_slider_label(QLabel* label, double value, const QString& prefix);
    QWidget* _make_colour_row(QWidget* parent, const QString& label_text, ColourRow& row, Rgb& color,
                              void (TankIconBuilderTab::*pick_cmd)(), QLabel*& swatch_attr,
                              QLabel*& hex_lbl_attr);
    void pick_colour_for(ColourRow& row, const QString& title);
    void save_mode_preset_of(bool premium);
    void update_mode_preset_of(bool premium);
    void delete_mode_preset_of(bool premium);
    void fill_folder_menu(QComboBox* menu, QString& var, const QString& folder);
    void set_folder_var(QComboBox* menu, QString& var, const QString& name);
    std::shared_ptr<const Image> background_for_preview() const;
    RecolourParams variant_params(bool premium);
    BackgroundPlacement preview_placement() const;
    static QSize canvas_picture_size(const PreviewCanvas* canvas);
    PreviewState& preview_state() const;
    mutable std::shared_ptr<PreviewState> preview_state_;

    // Jobs.
    QList<BatchTarget> _target_folders_sizes() const;
    bool _build_proxy();
    void start_batch_with(const QList<BatchTarget>& targets, std::optional<bool> premium_filter,
                          const QString& type_filter, const QString& label_text);
    void _start_batch(const QString& label_text);
    void adopt_running_batch();
    void offer_cancel();
    void set_progress_busy(bool busy);
    void _do_flash(QPushButton* button);

    struct FlashState {
        bool on = false, phase = false;
        QTimer* timer = nullptr;
    };
    QMap<QPushButton*, FlashState> flash_;
    std::shared_ptr<Interaction> interaction_;
    std::unique_ptr<JobRunner> own_jobs_;  // only for a tab built without the window's runner
    JobRunner* jobs_ = nullptr;
    std::shared_ptr<QPointer<TankIconBuilderTab>> self_;  // read on the UI thread only
    QPointer<QWidget> page_guard_;
    std::chrono::steady_clock::time_point clock_origin_;
    bool mode_watches_ = false;  // mode writes apply nothing until construction has attached the watches
    bool config_watch_ = false;
};

}  // namespace tarrowind
