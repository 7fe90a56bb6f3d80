#pragma once
// The one main window: the header with the theme selector, the six tab pages with their tab objects, the
// runner of the long jobs, and the wiring across tabs (new DDS sets, arrow keys, theme changes, closing).

#include <QApplication>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "app/common/job_runner.h"
#include "app/shell/keyboard.h"
#include "app/shell/tab_registry.h"

class QComboBox;
class QMainWindow;
class QTabWidget;
class QWidget;

namespace tarrowind {

class ImagePreviewGenerator;
class IngameInsignia;
class DamageStickerGenerator;
class NewCapCircleGenerator;
class TankIconBuilderTab;
class InstructionsTab;
class ChangeLogTab;

inline const QString APP_NAME = QStringLiteral("Tarrowind");
inline const QString APP_VERSION = QStringLiteral("V4");

// Loads the window icon from `path`; returns the console line to print when it cannot be loaded.
std::optional<QString> set_window_icon_from(QWidget* window, const QString& path);

class MainApplication : public QObject, public TabHost {
    Q_OBJECT
  public:
    explicit MainApplication(QMainWindow* master);
    ~MainApplication() override;

    // Switches the theme and rebuilds all seven tab objects, also when `theme_name` is already in force;
    // each rebuilt tab gets back the state (and undo history) of the one it replaces. The theme is kept in
    // the settings document for the next start.
    void _change_theme(const QString& theme_name);
    // Selects a freshly written DDS set in the insignia browser that exists now.
    void _on_dds_set_created(const QString& base_filename);
    // Stops both folder watchers, cancels the running batch and waits for the long jobs, each with a
    // bounded wait; runs when the window is asked to close.
    void on_closing();

    QMainWindow* master;
    // The theme stored at the last change, or "Dark Gold" when none (or an unknown one) is stored.
    QString theme_var = QStringLiteral("Dark Gold");
    QComboBox* theme_selector = nullptr;
    QTabWidget* notebook = nullptr;
    // The six page frames in tab order; they live as long as the window.
    QWidget* tab_moe = nullptr;
    QWidget* tab_damage = nullptr;
    QWidget* tab_cap = nullptr;
    QWidget* tab_tib = nullptr;
    QWidget* tab_instructions = nullptr;
    QWidget* tab_change_log = nullptr;

    // The tab objects. The pages not on show are built just after the window's first paint; asking for
    // one of their objects builds them at once if that has not happened yet.
    ImagePreviewGenerator* image_preview_generator_instance() const;
    IngameInsignia* insignia_widget() const;
    DamageStickerGenerator* damage_sticker_generator_instance() const;
    NewCapCircleGenerator* cap_circle_generator_instance() const;
    TankIconBuilderTab* tank_icon_builder_instance() const;
    InstructionsTab* instructions_instance() const;
    ChangeLogTab* change_log_instance() const;

    // TabHost: the long jobs of the tank icon builder (they outlive a theme change), the page frames and
    // the tab objects of the registry.
    JobRunner& jobs() override { return jobs_; }
    QWidget* page(const QString& caption) const override;
    const std::vector<std::unique_ptr<QObject>>& tab_objects() const override { return tabs_; }
    void on_dds_set_created(const QString& base_filename) override { _on_dds_set_created(base_filename); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void _build_header(QWidget* parent);
    void _bind_tab_shortcuts();
    void _build_tabs();
    void _build_tab_objects();
    void _build_tab_objects_after_first_paint();
    void _build_tab_objects_where(bool before_first_paint);
    void _build_remaining_tab_objects();
    const MainApplication* built() const;
    void _stop_watchers(WatcherStop why);
    void _destroy_tab_objects();
    void _handle_tib_key(int key);

    JobRunner jobs_;                              // before the tabs, which use it
    std::vector<QWidget*> pages_;                 // the page frames, one per captioned registry entry
    std::vector<std::unique_ptr<QObject>> tabs_;  // one per registry entry, null until built
    std::unique_ptr<ArrowKeyRouter> arrow_keys_;
    std::unique_ptr<ButtonEnterKeys> enter_keys_;
    std::unique_ptr<QObject> first_paint_watch_;  // while the pages not on show wait for the first paint
    bool remaining_tabs_pending_ = false;
    bool closed_ = false;
};

// The application object: an exception that escapes an event handler ends only that user action; it is
// reported on the console and the window stays usable.
class TarrowindApplication : public QApplication {
  public:
    TarrowindApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tarrowind
