#include "app/shell/main_application.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <functional>

#include "app/common/app_folder.h"
#include "app/common/gui_interaction.h"
#include "app/common/outcome_dialogs.h"
#include "app/common/theme_engine.h"
#include "app/common/wheel_guard.h"
#include "app/common/window_fit.h"
#include "app/mods/mods_window.h"
#include "app/tabs/capcircle/tab_cap_circle.h"
#include "app/tabs/guide/tab_change_log.h"
#include "app/tabs/guide/tab_instructions.h"
#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "app/tabs/insignia/tab_insignia.h"
#include "app/tabs/marks/tab_moe_creator.h"
#include "app/tabs/stickers/tab_damage_sticker.h"
#include "core/image/draw.h"
#include "core/settings/stored_values.h"
#include "core/support/folder_access.h"
#include "core/support/interaction.h"

namespace tarrowind {

namespace {

// Removes everything a tab object built into its page (widgets, layout, helpers) so the page can host a
// fresh one.
void clear_page(QWidget* page) {
    while (!page->children().isEmpty()) delete page->children().constFirst();
}
}  // namespace

// ---- window icon -----------------------------------------------------------------------------------

std::optional<QString> set_window_icon_from(QWidget* window, const QString& path) {
    if (!QFile::exists(path))
        return QString("Could not load window icon: %1 not found").arg(QDir::toNativeSeparators(path));
    QImageReader reader(path);
    if (reader.read().isNull()) return QString("Could not load window icon: %1").arg(reader.errorString());
    window->setWindowIcon(QIcon(path));
    return std::nullopt;
}

// ---- main window -----------------------------------------------------------------------------------

MainApplication::MainApplication(QMainWindow* master_window) : master(master_window) {
    master->setWindowTitle(APP_NAME + " " + APP_VERSION);
    fit_window_to_screen(master, QSize(1280, 960), QSize(1000, 750));
    const QString stored_theme = load_theme_name(application_folder());
    if (find_theme(stored_theme)) theme_var = stored_theme;
    apply_theme(master, theme_var);

    if (const auto problem = set_window_icon_from(master, application_folder() + "/favicon.ico"))
        console_line(*problem);

    auto* central = new QWidget(master);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _build_header(central);
    auto* separator = new QFrame(central);
    separator->setFrameShape(QFrame::HLine);
    column->addWidget(separator);
    auto* notebook_holder = new QWidget(central);
    auto* holder_layout = new QVBoxLayout(notebook_holder);
    holder_layout->setContentsMargins(10, 10, 10, 10);
    notebook = new QTabWidget(notebook_holder);
    holder_layout->addWidget(notebook);
    column->addWidget(notebook_holder, 1);
    master->setCentralWidget(central);
    _build_tabs();

    if (!arial_font_available())
        console_line("Arial (arial.ttf) was not found; text drawn into images will use the default font.");

    // "Install" in the success box of a finished package installs it as the Mods window does.
    set_package_installer([window = QPointer<QMainWindow>(master)](const QString& package_path) {
        if (window) show_mods_window(application_folder(), window)->install_files({package_path});
    });

    master->installEventFilter(this);  // the close request
    arrow_keys_ = std::make_unique<ArrowKeyRouter>(master, [this](int key) { _handle_tib_key(key); });
    enter_keys_ = std::make_unique<ButtonEnterKeys>();
    _bind_tab_shortcuts();

    // Unpacked where the user may not write, the program says so once, as soon as the window shows; the
    // tabs' own saves at start are refused without a word of their own.
    if (const QString refusal = write_refusal(application_folder()); !refusal.isEmpty())
        QTimer::singleShot(0, this,
                           [this, refusal] { GuiInteraction(master).error("Folder Not Writable", refusal); });
}

// Ctrl+1 to Ctrl+6 choose the pages in tab order.
void MainApplication::_bind_tab_shortcuts() {
    for (int i = 0; i < notebook->count() && i < 9; ++i) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)), master);
        connect(shortcut, &QShortcut::activated, this, [this, i] { notebook->setCurrentIndex(i); });
    }
}

MainApplication::~MainApplication() {
    set_package_installer({});
    arrow_keys_.reset();
    enter_keys_.reset();
    if (!closed_) on_closing();
    _destroy_tab_objects();
}

void MainApplication::_build_header(QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(0);
    auto* title = new QLabel(QString::fromUtf8("\u2699  ") + APP_NAME, header);
    set_widget_style(title, "Header.TLabel");
    row->addSpacing(4);
    row->addWidget(title);
    row->addStretch(1);
    auto* mods_button = new QPushButton(QString::fromUtf8("Mods\u2026"), header);
    mods_button->setObjectName("mods_button");
    connect(mods_button, &QPushButton::clicked, this,
            [this] { show_mods_window(application_folder(), master); });
    row->addWidget(mods_button);
    row->addSpacing(16);
    auto* theme_label = new QLabel("Theme:", header);
    set_widget_style(theme_label, "Sub.TLabel");
    row->addWidget(theme_label);
    row->addSpacing(6);
    theme_selector = new QComboBox(header);
    for (const NamedTheme& theme : THEMES) theme_selector->addItem(theme.name);
    theme_selector->setCurrentText(theme_var);
    theme_selector->setMaxVisibleItems(int(THEMES.size()));
    // A theme change rebuilds every tab, so it takes a pick from the open list; `activated` fires for every
    // pick, also of the theme already in use, which rebuilds the tabs all the same.
    make_pick_only(theme_selector);
    connect(theme_selector, &QComboBox::activated, this,
            [this](int index) { _change_theme(theme_selector->itemText(index)); });
    row->addWidget(theme_selector);
    parent->layout()->addWidget(header);
}

void MainApplication::_build_tabs() {
    QWidget** const named_pages[] = {&tab_moe, &tab_damage,       &tab_cap,
                                     &tab_tib, &tab_instructions, &tab_change_log};
    for (const TabEntry& entry : tab_registry()) {
        if (entry.caption.isEmpty()) continue;
        // The padding belongs to a holder around the page, so a tab's own layout cannot undo it.
        auto* holder = new QWidget;
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(entry.padding, entry.padding, entry.padding, entry.padding);
        QWidget* page_frame = new QWidget(holder);
        layout->addWidget(page_frame);
        notebook->addTab(holder, entry.caption);
        if (pages_.size() < std::size(named_pages)) *named_pages[pages_.size()] = page_frame;
        pages_.push_back(page_frame);
    }
    tabs_.resize(tab_registry().size());
    notebook->setCurrentIndex(0);
    _build_tab_objects_after_first_paint();
}

QWidget* MainApplication::page(const QString& caption) const {
    size_t index = 0;
    for (const TabEntry& entry : tab_registry()) {
        if (entry.caption.isEmpty()) continue;
        if (entry.caption == caption) return index < pages_.size() ? pages_[index] : nullptr;
        ++index;
    }
    return nullptr;
}

void MainApplication::_build_tab_objects() {
    _build_tab_objects_where(true);
    remaining_tabs_pending_ = true;
    _build_remaining_tab_objects();
}

// ---- deferred tab building -------------------------------------------------------------------------

namespace {

// Runs `done` on `context` once the first paint of `window` is over.
class FirstPaintWatch : public QObject {
  public:
    FirstPaintWatch(QWidget* window, QObject* context, std::function<void()> done)
        : window_(window), context_(context), done_(std::move(done)) {
        qApp->installEventFilter(this);
    }
    ~FirstPaintWatch() override {
        if (qApp) qApp->removeEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!fired_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            fired_ = true;
            // Queued behind the paint under way and the rest of its round.
            QTimer::singleShot(0, context_, done_);
        }
        return false;
    }

  private:
    QWidget* window_;
    QObject* context_;
    std::function<void()> done_;
    bool fired_ = false;
};

}  // namespace

// At start only the first page (the MOE creator with the insignia browser) is built before the window
// shows; the five other tab objects follow right after the first paint, in the same order, or as soon as
// something asks for one of them.
void MainApplication::_build_tab_objects_after_first_paint() {
    _build_tab_objects_where(true);
    remaining_tabs_pending_ = true;
    first_paint_watch_ =
        std::make_unique<FirstPaintWatch>(master, this, [this] { _build_remaining_tab_objects(); });
}

// Builds the registry's objects of one kind (those before the first paint, or the others) in list order.
void MainApplication::_build_tab_objects_where(bool before_first_paint) {
    // A tab that saves as it starts must not repeat what the window says once about its folder.
    QuietWriteRefusals quiet;
    const std::vector<TabEntry>& registry = tab_registry();
    for (size_t i = 0; i < registry.size(); ++i) {
        const TabEntry& entry = registry[i];
        if (entry.before_first_paint != before_first_paint) continue;
        tabs_[i] = entry.build(entry.frame(*this), *this);
    }
}

void MainApplication::_build_remaining_tab_objects() {
    first_paint_watch_.reset();
    if (!remaining_tabs_pending_) return;
    remaining_tabs_pending_ = false;
    _build_tab_objects_where(false);
}

const MainApplication* MainApplication::built() const {
    // Building is not a visible change of the object: the tabs exist for its callers either way.
    const_cast<MainApplication*>(this)->_build_remaining_tab_objects();
    return this;
}

ImagePreviewGenerator* MainApplication::image_preview_generator_instance() const {
    return find<ImagePreviewGenerator>();
}
IngameInsignia* MainApplication::insignia_widget() const {
    return find<IngameInsignia>();
}
DamageStickerGenerator* MainApplication::damage_sticker_generator_instance() const {
    return built()->find<DamageStickerGenerator>();
}
NewCapCircleGenerator* MainApplication::cap_circle_generator_instance() const {
    return built()->find<NewCapCircleGenerator>();
}
TankIconBuilderTab* MainApplication::tank_icon_builder_instance() const {
    return built()->find<TankIconBuilderTab>();
}
InstructionsTab* MainApplication::instructions_instance() const {
    return built()->find<InstructionsTab>();
}
ChangeLogTab* MainApplication::change_log_instance() const {
    return built()->find<ChangeLogTab>();
}

void MainApplication::_destroy_tab_objects() {
    // Newest first: a tab object hosted in another's page goes before that page's own object.
    for (auto tab = tabs_.rbegin(); tab != tabs_.rend(); ++tab) tab->reset();
}

// A theme change stops the watchers in list order (the insignia browser's first), the close newest first
// (the tank icon builder's first).
void MainApplication::_stop_watchers(WatcherStop why) {
    const std::vector<TabEntry>& registry = tab_registry();
    const size_t count = registry.size();
    for (size_t step = 0; step < count; ++step) {
        const size_t i = why == WatcherStop::Closing ? count - 1 - step : step;
        if (tabs_[i] && registry[i].stop_watchers) registry[i].stop_watchers(tabs_[i].get(), why);
    }
}

void MainApplication::_change_theme(const QString& theme_name) {
    if (!find_theme(theme_name)) return;
    theme_var = theme_name;
    if (theme_selector->currentText() != theme_name) theme_selector->setCurrentText(theme_name);
    _stop_watchers(WatcherStop::ThemeChange);
    // A theme is cosmetic: what the user set up in each tab goes over to its rebuilt successor.
    const std::vector<TabEntry>& registry = tab_registry();
    std::vector<std::any> kept(registry.size());
    for (size_t i = 0; i < registry.size(); ++i)
        if (tabs_[i] && registry[i].take_state) kept[i] = registry[i].take_state(tabs_[i].get());
    // The old pages go before the new sheet is installed, so it restyles only what stays.
    _destroy_tab_objects();
    for (QWidget* page_frame : pages_) clear_page(page_frame);
    apply_theme(master, theme_name);
    _build_tab_objects();
    for (size_t i = 0; i < registry.size(); ++i)
        if (tabs_[i] && registry[i].give_state && kept[i].has_value())
            registry[i].give_state(tabs_[i].get(), kept[i]);
    GuiInteraction ui(master);
    QuietWriteRefusals quiet;  // a folder that cannot be written was named at start
    save_theme_name(application_folder(), theme_name, ui);
}

void MainApplication::_on_dds_set_created(const QString& base_filename) {
    const std::vector<TabEntry>& registry = tab_registry();
    for (size_t i = 0; i < registry.size(); ++i)
        if (tabs_[i] && registry[i].select_dds_set) registry[i].select_dds_set(tabs_[i].get(), base_filename);
}

void MainApplication::_handle_tib_key(int key) {
    const std::vector<TabEntry>& registry = tab_registry();
    for (size_t i = 0; i < registry.size(); ++i)
        if (tabs_[i] && registry[i].handle_key) registry[i].handle_key(tabs_[i].get(), key);
}

void MainApplication::on_closing() {
    closed_ = true;
    _stop_watchers(WatcherStop::Closing);
    jobs_.shutdown(JobRunner::CLOSE_WAIT_MS);
}

bool MainApplication::eventFilter(QObject* watched, QEvent* event) {
    if (watched == master && event->type() == QEvent::Close && !closed_) on_closing();
    return false;
}

// ---- application object ----------------------------------------------------------------------------

bool TarrowindApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        console_line(QString("Error: %1").arg(QString::fromUtf8(error.what())));
    } catch (...) {
        console_line("Error: unknown failure in an event handler");
    }
    return false;
}

}  // namespace tarrowind
