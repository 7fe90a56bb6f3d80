/*
 * Sets up and takes down the tab's shared state and defines the two small widgets it draws with.
 * ValueSlider turns whole toolkit steps into real numbers and reports through on_change, while
 * PreviewCanvas holds back resize reports until it has been shown. The constructor wires dialogs
 * and the preview timer, fills the variables, builds the widgets and then loads the initial data.
 * The destructor cuts the widgets' callbacks, because the page can outlive the tab.
 */
#include "app/tabs/icons/tab_tank_icon_builder.h"

#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>
#include <cmath>

#include "app/common/app_folder.h"
#include "app/common/file_dialogs.h"
#include "app/common/gui_interaction.h"
#include "app/common/job_runner.h"
#include "app/tabs/icons/icon_type_creator.h"
#include "app/tabs/icons/web_api_dialog.h"
#include "core/icons/image_processor.h"

namespace tarrowind {

namespace {
// The live tab; read and written on the UI thread only.
QPointer<TankIconBuilderTab> current_instance;
// One unit of value is 100 slider steps, so a range of 0 to 400 becomes 0 to 40000 on the
// toolkit's slider.
constexpr int SLIDER_STEPS_PER_UNIT = 100;
}  // namespace

// ---- ValueSlider -----------------------------------------------------------------------------------

ValueSlider::ValueSlider(double from, double to, double initial, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), from_(from), to_(to), position_(std::clamp(initial, from, to)) {
    setRange(static_cast<int>(std::lround(from * SLIDER_STEPS_PER_UNIT)),
             static_cast<int>(std::lround(to * SLIDER_STEPS_PER_UNIT)));
    setSingleStep(SLIDER_STEPS_PER_UNIT);
    setPageStep(10 * SLIDER_STEPS_PER_UNIT);
    setValue(static_cast<int>(std::lround(position_ * SLIDER_STEPS_PER_UNIT)));
    connect(this, &QSlider::valueChanged, this, [this](int steps) {
        // A move of the knob replaces the exact value with the step value: 3334 steps give 33.34.
        position_ = static_cast<double>(steps) / SLIDER_STEPS_PER_UNIT;
        if (on_change) on_change(position_);
    });
}

void ValueSlider::set(double value) {
    position_ = std::clamp(value, from_, to_);
    {
        const QSignalBlocker block(this);
        setValue(static_cast<int>(std::lround(position_ * SLIDER_STEPS_PER_UNIT)));
    }
    if (on_change) on_change(position_);
}

// ---- PreviewCanvas ---------------------------------------------------------------------------------

PreviewCanvas::PreviewCanvas(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor("#3d3d3d"));
    setPalette(pal);
    setStyleSheet("background-color: #3d3d3d;");
    setAttribute(Qt::WA_StyledBackground, true);
}

void PreviewCanvas::show_picture(const QPixmap& picture) {
    photo_ = picture;
    update();
}

void PreviewCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor("#3d3d3d"));
    if (!photo_.isNull()) painter.drawPixmap(0, 0, photo_);
}

// Sizes seen before the first show are not reported, since showEvent reports once for all of them.
void PreviewCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (laid_out_ && on_resize && event->size() != event->oldSize()) on_resize();
}

// The first show comes with the laid-out size: whatever was drawn for the assumed size is drawn again.
void PreviewCanvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (laid_out_) return;
    laid_out_ = true;
    if (on_resize) on_resize();
}

// ---- the tab ---------------------------------------------------------------------------------------

TankIconBuilderTab* TankIconBuilderTab::_current_tib_instance() {
    // A guarded pointer: it reads null once the live tab is destroyed, and the destruction of an
    // older tab leaves a newer one in place.
    return current_instance.data();
}

TankIconBuilderTab::TankIconBuilderTab(QWidget* page, JobRunner* jobs)
    : frame(page), clock_origin_(std::chrono::steady_clock::now()) {
    if (!jobs) {
        own_jobs_ = std::make_unique<JobRunner>();
        jobs = own_jobs_.get();
    }
    jobs_ = jobs;
    connect(jobs_, &JobRunner::batch_finished, this, &TankIconBuilderTab::_check_thread_completion);
    _root = page ? page->window() : nullptr;
    page_guard_ = page;
    APP_BASE = application_folder();
    DEFAULT_IMAGE = QDir(APP_BASE).filePath("images/extracted/it34_toro.png");
    NATION_FOLDERS_DIR = nation_backgrounds_dir(APP_BASE);
    TIER_FOLDERS_DIR = tier_backgrounds_dir(APP_BASE);
    TYPE_FOLDERS_DIR = type_backgrounds_dir(APP_BASE);
    interaction_ = std::make_shared<GuiInteraction>(page);
    self_ = std::make_shared<QPointer<TankIconBuilderTab>>(this);
    current_instance = this;

    // These callbacks read _root and _preview_file_path when they run, so they follow the icon
    // open at that moment.
    dialogs.open_file = [this](const QString& title, const QString& filter) {
        return ask_open_file(_root, title, filter);
    };
    dialogs.save_file = [this](const QString& title, const QString& filter) {
        // Proposes the open icon's own file name.
        return ask_save_file(_root, title, filter, QFileInfo(_preview_file_path).fileName(), "png");
    };
    dialogs.pick_colour = [this](const QColor& initial, const QString& title) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, _root, title);
        if (!chosen.isValid()) return std::nullopt;
        return chosen;
    };
    dialogs.edit_web_api = [this](const WebApiSettings& current) {
        return ask_web_api_settings(_root, current);
    };
    dialogs.open_type_creator = [this] { open_type_creator(_root ? _root.data() : frame); };

    _preview_after_id = new QTimer(this);
    _preview_after_id->setSingleShot(true);
    connect(_preview_after_id, &QTimer::timeout, this, &TankIconBuilderTab::_do_scheduled_preview);

    _mode_presets = load_mode_presets(APP_BASE, *interaction_);
    // The variables come first because the column builder starts its menus and sliders from them.
    // Until _setup_ui has run, column() hands out null sliders, so no column values can be shown
    // before that.
    _create_vars();
    _setup_ui();
    mode_watches_ = true;
    _load_initial_data();
    _restore_global_adj();
    // With the tab as context, the call is dropped if the tab is gone within the half second.
    QTimer::singleShot(500, this, &TankIconBuilderTab::_check_startup_flash);
}

TankIconBuilderTab::~TankIconBuilderTab() {
    _stop_watchdog();
    *self_ = nullptr;
    // A runner of the tab's own ends its jobs before the tab's fields go.
    if (own_jobs_) own_jobs_->shutdown(JobRunner::CLOSE_WAIT_MS);
    // The page's widgets outlive the tab until the page is cleared; their callbacks must not reach it.
    if (page_guard_) {
        // on_change is a plain function holding the tab's address, and Qt does not cut it as it
        // does a connection with a context object. A new slider with such a callback belongs in
        // this list. Once the page is deleted these pointers dangle, hence the guard.
        for (ValueSlider* slider :
             {p_intensity_slider, p_brightness_slider, p_contrast_slider, p_saturation_slider,
              p_sharpness_slider, np_intensity_slider, np_brightness_slider, np_contrast_slider,
              np_saturation_slider, np_sharpness_slider, bg_scale_slider, bg_rotate_slider, bg_x_slider,
              bg_y_slider})
            slider->on_change = nullptr;
        p_preview_canvas->on_resize = nullptr;
        np_preview_canvas->on_resize = nullptr;
    }
}

void TankIconBuilderTab::set_interaction(std::shared_ptr<Interaction> interaction) {
    interaction_ = std::move(interaction);
}

void TankIconBuilderTab::_create_vars() {
    p_mode_var = "gold";
    np_mode_var = "silver";
    background_mode_var = "none";
    current_config_var.clear();
    selected_nation_folder_var.clear();
    selected_tier_folder_var.clear();
    selected_type_folder_var.clear();
    scale_mode_var = "standard";
    save_type_format_var = "both";
    // Assigned straight to the fields, as no slider exists yet; _adj_slider_pairs later reads them
    // for its starting positions.
    const ImageAdjustments adj = load_image_adjustments(APP_BASE, *interaction_);
    gold_adj_brightness = adj.gold.brightness;
    gold_adj_contrast = adj.gold.contrast;
    gold_adj_saturation = adj.gold.saturation;
    gold_adj_sharpness = adj.gold.sharpness;
    silver_adj_brightness = adj.silver.brightness;
    silver_adj_contrast = adj.silver.contrast;
    silver_adj_saturation = adj.silver.saturation;
    silver_adj_sharpness = adj.silver.sharpness;
}

// Lets shared code work on either column without branches. The references and the adj pointers
// lead to the tab's own fields, so writes through them stick. The sliders run intensity,
// brightness, contrast, saturation, sharpness and the adjustments brightness, contrast,
// saturation, sharpness; column_params and set_column_values index them in that order.
TankIconBuilderTab::Column TankIconBuilderTab::column(bool premium) {
    if (premium)
        return {p_mode_var,
                p_mode_menu,
                {p_intensity_slider, p_brightness_slider, p_contrast_slider, p_saturation_slider,
                 p_sharpness_slider},
                {&gold_adj_brightness, &gold_adj_contrast, &gold_adj_saturation, &gold_adj_sharpness},
                p_dark_color,
                p_light_color,
                p_dark_row,
                p_light_row};
    return {np_mode_var,
            np_mode_menu,
            {np_intensity_slider, np_brightness_slider, np_contrast_slider, np_saturation_slider,
             np_sharpness_slider},
            {&silver_adj_brightness, &silver_adj_contrast, &silver_adj_saturation, &silver_adj_sharpness},
            np_dark_color,
            np_light_color,
            np_dark_row,
            np_light_row};
}

void TankIconBuilderTab::handle_key(int qt_key) {
    if (qt_key == Qt::Key_Right)
        next_image();
    else if (qt_key == Qt::Key_Left)
        prev_image();
}

// Reads the stored settings afresh each time and writes only on a real change; an empty result
// from the dialog saves nothing.
void TankIconBuilderTab::edit_web_api_settings() {
    const WebApiSettings current = load_web_api_settings(APP_BASE);
    const std::optional<WebApiSettings> edited = dialogs.edit_web_api(current);
    if (edited && *edited != current) save_web_api_settings(APP_BASE, *edited, *interaction_);
}

}  // namespace tarrowind
