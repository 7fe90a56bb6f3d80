/*
 * Holds two small widgets and the construction and teardown of the tab that uses them. ValueSlider
 * and PreviewCanvas report to their owner through the optional callbacks on_change and on_resize.
 * The tab's constructor sets up the job runner, folders and dialogs first, then loads settings,
 * builds the panels and starts the history last. current_instance and self_ are guarded pointers
 * through which work that ends later can tell whether a tab still exists.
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
#include "app/tabs/icons/tab_tank_icon_builder_column.h"
#include "app/tabs/icons/tab_tank_icon_builder_shared.h"
#include "app/tabs/icons/tab_tank_icon_builder_toolbar.h"
#include "app/tabs/icons/web_api_dialog.h"
#include "core/icons/image_processor.h"

namespace tarrowind {

namespace {
// The live tab; read and written on the UI thread only.
QPointer<TankIconBuilderTab> current_instance;
// One slider step is 0.01, so a position of 1.25 is step 125.
constexpr int SLIDER_STEPS_PER_UNIT = 100;
}  // namespace

// ---- ValueSlider -----------------------------------------------------------------------------------

ValueSlider::ValueSlider(double from, double to, double initial, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), from_(from), to_(to), position_(std::clamp(initial, from, to)) {
    // Rounds instead of truncating: 0.29 * 100 comes out just below 29 in floating point and a
    // plain cast would give 28.
    setRange(static_cast<int>(std::lround(from * SLIDER_STEPS_PER_UNIT)),
             static_cast<int>(std::lround(to * SLIDER_STEPS_PER_UNIT)));
    // Arrow keys move by one whole unit and page steps by ten; dragging can still reach the
    // hundredths between.
    setSingleStep(SLIDER_STEPS_PER_UNIT);
    setPageStep(10 * SLIDER_STEPS_PER_UNIT);
    setValue(static_cast<int>(std::lround(position_ * SLIDER_STEPS_PER_UNIT)));
    // Connected after the first setValue, so construction does not replace position_ with its
    // rounded form: an initial 0.333 stays 0.333 while the knob stands at step 33.
    connect(this, &QSlider::valueChanged, this, [this](int steps) {
        position_ = static_cast<double>(steps) / SLIDER_STEPS_PER_UNIT;
        if (on_change) on_change(position_);
    });
}

// Calls on_change even when the value is the same as before.
void ValueSlider::set(double value) {
    position_ = std::clamp(value, from_, to_);
    {
        // Without the blocker, valueChanged would overwrite 1.234 with 1.23 and call on_change a
        // second time. The block ends before the callback below, so signals work again while it
        // runs.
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
    // A QWidget subclass does not draw its style sheet's background unless this attribute is set.
    setAttribute(Qt::WA_StyledBackground, true);
}

void PreviewCanvas::show_picture(const QPixmap& picture) {
    // A null pixmap empties the canvas, since paintEvent then draws only the background.
    photo_ = picture;
    update();
}

void PreviewCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor("#3d3d3d"));
    if (!photo_.isNull()) painter.drawPixmap(0, 0, photo_);
}

void PreviewCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Sizes before the first show are provisional and ignored; showEvent makes the one call that
    // stands in for them.
    if (laid_out_ && on_resize && event->size() != event->oldSize()) on_resize();
}

// The first show comes with the laid-out size: whatever was drawn for the assumed size is drawn again.
void PreviewCanvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (laid_out_) return;
    // Set before the callback, so a handler asking laid_out() already gets true. Later shows
    // return above and draw nothing anew.
    laid_out_ = true;
    if (on_resize) on_resize();
}

// ---- the tab ---------------------------------------------------------------------------------------

TankIconBuilderTab* TankIconBuilderTab::_current_tib_instance() {
    return current_instance.data();
}

TankIconBuilderTab::TankIconBuilderTab(QWidget* page, JobRunner* jobs)
    : frame(page), clock_origin_(std::chrono::steady_clock::now()) {
    if (!jobs) {
        own_jobs_ = std::make_unique<JobRunner>();
        jobs = own_jobs_.get();
    }
    jobs_ = jobs;
    // With the tab as receiver the connection ends when the tab is destroyed, even if the runner
    // lives on.
    connect(jobs_, &JobRunner::batch_finished, this, &TankIconBuilderTab::_check_thread_completion);
    _root = page ? page->window() : nullptr;
    APP_BASE = application_folder();
    DEFAULT_IMAGE = QDir(APP_BASE).filePath("images/extracted/it34_toro.png");
    NATION_FOLDERS_DIR = nation_backgrounds_dir(APP_BASE);
    TIER_FOLDERS_DIR = tier_backgrounds_dir(APP_BASE);
    TYPE_FOLDERS_DIR = type_backgrounds_dir(APP_BASE);
    interaction_ = std::make_shared<GuiInteraction>(page);
    self_ = std::make_shared<QPointer<TankIconBuilderTab>>(this);
    // The newest tab takes over. The destructor leaves this pointer alone, so an older tab
    // destroyed afterwards does not unset its successor.
    current_instance = this;

    dialogs.open_file = [this](const QString& title, const QString& filter) {
        return ask_open_file(_root, title, filter);
    };
    dialogs.save_file = [this](const QString& title, const QString& filter) {
        // Proposes the open icon's own file name.
        return ask_save_file(_root, title, filter, QFileInfo(_preview_file_path).fileName(), "png");
    };
    dialogs.pick_colour = [this](const QColor& initial, const QString& title) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, _root, title);
        // QColorDialog signals a cancel with an invalid colour, which becomes an empty optional
        // here.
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

    // These steps build on each other: settings need APP_BASE and interaction_, and the panels
    // need the values from _create_vars. The mode watches open only after _setup_ui, and the
    // history is installed after the start-up data, so that filling in the page is not a user
    // step.
    _mode_presets = load_mode_presets(APP_BASE, *interaction_);
    _create_vars();
    _setup_ui();
    mode_watches_ = true;
    _load_initial_data();
    _restore_global_adj();
    install_history();
    // With the tab as context, the delayed check is dropped if the tab is destroyed within the 500
    // ms.
    QTimer::singleShot(500, this, &TankIconBuilderTab::_check_startup_flash);
}

// self_ is cleared by hand because a QPointer resets itself only in the QObject destructor, after
// the tab's own members have gone. A runner passed in from outside is not shut down here.
TankIconBuilderTab::~TankIconBuilderTab() {
    _stop_watchdog();
    *self_ = nullptr;
    // A runner of the tab's own ends its jobs before the tab's fields go.
    if (own_jobs_) own_jobs_->shutdown(JobRunner::CLOSE_WAIT_MS);
}

void TankIconBuilderTab::set_interaction(std::shared_ptr<Interaction> interaction) {
    interaction_ = std::move(interaction);
}

// The shared values start fresh; the columns start at their defaults with the global adjustments.
void TankIconBuilderTab::_create_vars() {
    const TankIconBuilderState fresh;
    // Written directly, not through set_background_mode, because the panels do not exist yet.
    background_mode_var = fresh.background_mode;
    current_config_var.clear();
    selected_nation_folder_var.clear();
    selected_tier_folder_var.clear();
    selected_type_folder_var.clear();
    scale_mode_var = fresh.scale_mode;
    save_type_format_var = fresh.save_type_format;
    // Read once and kept in the two initial fields until the columns are there to show them.
    const ImageAdjustments adj = load_image_adjustments(APP_BASE, *interaction_);
    initial_gold_adj_ = adj.gold;
    initial_silver_adj_ = adj.silver;
}

// Dereferences the panel without a check, so it may be called only once the columns have been
// built.
tib::ColumnPanel& TankIconBuilderTab::column(bool premium) const {
    return premium ? *premium_column_ : *np_column_;
}

void TankIconBuilderTab::handle_key(int qt_key) {
    if (qt_key == Qt::Key_Right)
        next_image();
    else if (qt_key == Qt::Key_Left)
        prev_image();
}

void TankIconBuilderTab::edit_web_api_settings() {
    const WebApiSettings current = load_web_api_settings(APP_BASE);
    const std::optional<WebApiSettings> edited = dialogs.edit_web_api(current);
    // Saves only when the dialog was confirmed and something differs, so a cancel or an unchanged
    // form writes nothing.
    if (edited && *edited != current) save_web_api_settings(APP_BASE, *edited, *interaction_);
}

}  // namespace tarrowind
