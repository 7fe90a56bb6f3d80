#pragma once
// The tab objects of the window, listed once: their captions, where each is built, how it is built, and
// the hooks the shell calls on all of them alike (watchers stopped before a theme change or the close,
// state taken before a rebuild and given back after it, the arrow keys). Start-up, the theme rebuild, the
// arrow-key routing and the wiring across tabs all walk this one list.

#include <QObject>
#include <QString>
#include <any>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace tarrowind {

class JobRunner;

// What a tab object may reach while it is built and while it runs: the window's job runner, the page
// frames, the other tab objects (by type) and the window's cross-tab callbacks.
class TabHost {
  public:
    virtual ~TabHost() = default;
    virtual JobRunner& jobs() = 0;
    // The page frame of the page with that caption (as listed), or null.
    virtual QWidget* page(const QString& caption) const = 0;
    // The tab objects built so far, in list order; entries not yet built are null.
    virtual const std::vector<std::unique_ptr<QObject>>& tab_objects() const = 0;
    // A freshly written DDS set (the MOE creator reports it; the insignia browser selects it).
    virtual void on_dds_set_created(const QString& base_filename) = 0;

    template <class Tab>
    Tab* find() const {
        for (const auto& object : tab_objects())
            if (auto* tab = dynamic_cast<Tab*>(object.get())) return tab;
        return nullptr;
    }
};

// Why the watchers stop: a theme change waits less for the insignia browser's watcher than the close does.
enum class WatcherStop { ThemeChange, Closing };

struct TabEntry {
    // The page's caption in the tab control (with its padding spaces); empty for a tab object that lives
    // inside another tab's page.
    QString caption;
    int padding = 10;
    // Built before the window first shows; the others follow right after its first paint.
    bool before_first_paint = false;
    // The frame the object builds into.
    std::function<QWidget*(TabHost&)> frame;
    std::function<std::unique_ptr<QObject>(QWidget* frame, TabHost&)> build;
    // Optional hooks; an empty one means the tab has nothing of that kind.
    std::function<void(QObject*, WatcherStop)> stop_watchers;
    // The tab's state (with its undo history, where it has one), to give to its successor after a rebuild.
    std::function<std::any(const QObject*)> take_state;
    std::function<void(QObject*, const std::any&)> give_state;
    std::function<void(QObject*, int qt_key)> handle_key;
    // Takes the base name of a DDS set that another tab has just written.
    std::function<void(QObject*, const QString& base_filename)> select_dds_set;
};

// In tab order; an object hosted inside another page comes right after that page's own object.
const std::vector<TabEntry>& tab_registry();

}  // namespace tarrowind
