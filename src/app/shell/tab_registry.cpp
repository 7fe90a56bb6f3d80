/*
 * Builds the list of tab objects that the shell walks, with each entry holding type-erased
 * functions that callers can run without knowing the tab's class. `page_tab` fills in what a tab
 * with its own page needs, `add_state_hooks` adds the state hooks where the class supports them,
 * and `make_registry` sets the order and the hooks special to one tab. The hooks cast the object
 * they receive without a check, so an entry's hooks must only be given the object that the same
 * entry built.
 */
#include "app/shell/tab_registry.h"

#include <QWidget>
#include <optional>
#include <type_traits>

#include "app/tabs/capcircle/tab_cap_circle.h"
#include "app/tabs/guide/tab_change_log.h"
#include "app/tabs/guide/tab_instructions.h"
#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "app/tabs/insignia/tab_insignia.h"
#include "app/tabs/marks/tab_moe_creator.h"
#include "app/tabs/stickers/tab_damage_sticker.h"

namespace tarrowind {

namespace {

const int INSIGNIA_STOP_WAIT_ON_THEME_CHANGE_MS = 500;
const int INSIGNIA_STOP_WAIT_ON_CLOSE_MS = 1000;

// Shared by the page's entry and the insignia fallback: `page()` compares whole captions, so the
// padding spaces count.
const QString MOE_CAPTION = QStringLiteral("  MOE Creator  ");

// What a theme change keeps of a tab: its state and, for a tab with an undo history, that history.
template <class State, class History>
struct KeptState {
    State state;
    std::optional<History> history;
};

template <class Tab>
concept HasHistory = requires(Tab& tab) {
    tab.set_undo_history(tab.undo_history());
};

// Choosing by specialization means `undo_history()` is never named for a class that lacks it;
// `int` merely fills the optional, which then stays empty.
template <class Tab, bool = HasHistory<Tab>>
struct HistoryOf {
    using type = int;  // no history
};
template <class Tab>
struct HistoryOf<Tab, true> {
    using type = std::decay_t<decltype(std::declval<const Tab&>().undo_history())>;
};

// A tab whose class has `state()` and `set_state()` gets the two state hooks; one that also has
// `undo_history()` and `set_undo_history()` keeps its history through them.
template <class Tab>
void add_state_hooks(TabEntry& entry) {
    if constexpr (requires(Tab & tab) { tab.set_state(tab.state()); }) {
        using State = std::decay_t<decltype(std::declval<const Tab&>().state())>;
        constexpr bool has_history = HasHistory<Tab>;
        using Kept = KeptState<State, typename HistoryOf<Tab, has_history>::type>;
        entry.take_state = [](const QObject* object) -> std::any {
            const auto* tab = static_cast<const Tab*>(object);
            // The types are decayed, so these are values, not references into the tab, which is
            // destroyed before its successor gets them.
            Kept kept{tab->state(), std::nullopt};
            if constexpr (has_history) kept.history = tab->undo_history();
            return kept;
        };
        entry.give_state = [](QObject* object, const std::any& taken) {
            // The pointer form yields null on a type mismatch instead of throwing, and the new tab
            // then keeps its initial state.
            const auto* kept = std::any_cast<Kept>(&taken);
            if (!kept) return;
            auto* tab = static_cast<Tab*>(object);
            tab->set_state(kept->state);
            if constexpr (has_history)
                if (kept->history) tab->set_undo_history(*kept->history);
        };
    }
}

// A tab object of its own page, built by `make(frame, host)`.
template <class Tab, class Make>
TabEntry page_tab(const QString& caption, int padding, Make make) {
    TabEntry entry;
    entry.caption = caption;
    entry.padding = padding;
    // Looked up at build time because the list is made before the page frames exist.
    entry.frame = [caption](TabHost& host) { return host.page(caption); };
    entry.build = [make](QWidget* frame, TabHost& host) -> std::unique_ptr<QObject> {
        return make(frame, host);
    };
    add_state_hooks<Tab>(entry);
    return entry;
}

std::vector<TabEntry> make_registry() {
    std::vector<TabEntry> tabs;

    TabEntry moe = page_tab<ImagePreviewGenerator>(MOE_CAPTION, 10, [](QWidget* frame, TabHost& host) {
        // `host` is captured by reference, so it must outlive the tab. The call reaches whichever
        // insignia browser exists when the set is written.
        return std::make_unique<ImagePreviewGenerator>(
            frame, [&host](const QString& base_filename) { host.on_dds_set_created(base_filename); });
    });
    moe.before_first_paint = true;
    tabs.push_back(std::move(moe));

    // The insignia browser lives in the MOE creator's titled group `run_frame`.
    TabEntry insignia;
    insignia.before_first_paint = true;
    // Needs the MOE creator built first, hence this entry's place right after it and the same
    // `before_first_paint` value.
    insignia.frame = [](TabHost& host) -> QWidget* {
        ImagePreviewGenerator* moe_tab = host.find<ImagePreviewGenerator>();
        if (moe_tab && moe_tab->run_frame) return moe_tab->run_frame;
        return host.page(MOE_CAPTION);
    };
    insignia.build = [](QWidget* frame, TabHost&) -> std::unique_ptr<QObject> {
        return std::make_unique<IngameInsignia>(frame);
    };
    insignia.stop_watchers = [](QObject* object, WatcherStop why) {
        auto* browser = static_cast<IngameInsignia*>(object);
        if (!browser->watcher_running()) return;
        browser->stop_watcher(why == WatcherStop::Closing ? INSIGNIA_STOP_WAIT_ON_CLOSE_MS
                                                          : INSIGNIA_STOP_WAIT_ON_THEME_CHANGE_MS);
    };
    insignia.select_dds_set = [](QObject* object, const QString& base_filename) {
        static_cast<IngameInsignia*>(object)->set_selected_by_name(base_filename);
    };
    add_state_hooks<IngameInsignia>(insignia);
    tabs.push_back(std::move(insignia));

    // The order of captioned entries is the page order, on which the shell's named page pointers
    // and shortcuts depend: the insignia entry has no caption, so Ctrl+2 opens this page.
    tabs.push_back(page_tab<DamageStickerGenerator>(
        QStringLiteral("  Damage Stickers  "), 10,
        [](QWidget* frame, TabHost&) { return std::make_unique<DamageStickerGenerator>(frame); }));
    tabs.push_back(page_tab<NewCapCircleGenerator>(
        QStringLiteral("  Cap Circle  "), 10,
        [](QWidget* frame, TabHost&) { return std::make_unique<NewCapCircleGenerator>(frame); }));

    TabEntry icons = page_tab<TankIconBuilderTab>(
        QStringLiteral("  Tank Icon Builder  "), 0, [](QWidget* frame, TabHost& host) {
            // The runner belongs to the host, so jobs can outlast this tab object when a theme
            // change replaces it.
            return std::make_unique<TankIconBuilderTab>(frame, &host.jobs());
        });
    icons.stop_watchers = [](QObject* object, WatcherStop) {
        static_cast<TankIconBuilderTab*>(object)->_stop_watchdog();
    };
    icons.handle_key = [](QObject* object, int key) {
        static_cast<TankIconBuilderTab*>(object)->handle_key(key);
    };
    tabs.push_back(std::move(icons));

    tabs.push_back(page_tab<InstructionsTab>(
        QStringLiteral("  Instructions  "), 10,
        [](QWidget* frame, TabHost&) { return std::make_unique<InstructionsTab>(frame); }));
    tabs.push_back(page_tab<ChangeLogTab>(QStringLiteral("  Change Log  "), 10, [](QWidget* frame, TabHost&) {
        return std::make_unique<ChangeLogTab>(frame);
    }));
    return tabs;
}

}  // namespace

// Built on the first call and constant afterwards; the shell pairs its tab objects with these
// entries by index.
const std::vector<TabEntry>& tab_registry() {
    static const std::vector<TabEntry> tabs = make_registry();
    return tabs;
}

}  // namespace tarrowind
