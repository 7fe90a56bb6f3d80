#pragma once
// The "Type Creator" window: recolours one template picture once per vehicle class, shows the five
// results side by side and saves them as a type background set under images/type. Colour choices can be
// kept as named presets in the settings store. Any number of these windows may be open; each reads the
// presets once when it opens and writes its whole list on every change.

#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "app/common/tab_undo.h"
#include "core/icons/type_icon_recolour.h"
#include "core/image/image.h"
#include "core/settings/file_manager.h"
#include "core/support/interaction.h"

class QLabel;
class QMenu;
class QPushButton;
class QWidget;

namespace tarrowind {

// Opens a new, independent Type Creator window owned by `parent`'s window.
void open_type_creator(QWidget* parent);

// Everything the user has chosen in one Type Creator window: the template picture's file, the colour of
// each vehicle class and the selected preset.
struct TypeCreatorState {
    QString template_path;  // empty: no template loaded
    TypeColorChoices colours{};
    QString preset;
    friend bool operator==(const TypeCreatorState&, const TypeCreatorState&) = default;
};

class TankRecolorInnerTab : public QObject {
    Q_OBJECT
  public:
    // Builds the panel into `window` (which it belongs to) and loads the presets.
    explicit TankRecolorInnerTab(QWidget* window);

    using State = TypeCreatorState;
    State state() const;
    // Shows the state and redraws the previews from it; a template that no longer opens is reported and
    // leaves none loaded.
    void set_state(const State& state);

    // Every user action is one step (a template loaded, a colour picked, a preset chosen, applied, saved
    // or deleted); Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo. The depth shows in the window's tooltip.
    const UndoHistory<State>& undo_history() const { return undo_.history(); }
    void set_undo_history(const UndoHistory<State>& history) { undo_.set_history(history); }
    void undo() { undo_.undo(); }
    void redo() { undo_.redo(); }

    // Commands.
    void _load_image();
    void _save_all();
    void _pick_color(int index, const QString& type);
    void _apply_preset();
    void _save_preset();
    void _update_preset();
    void _delete_preset();

    // Inner operations.
    static Image _recolor_opaque(const Image& image, const std::optional<Rgb>& colour);
    void _update_previews();
    void _refresh_preset_menu();

    // Message boxes, questions and name prompts go here; tests put in an answering one.
    void set_interaction(std::shared_ptr<Interaction> interaction);

    // State.
    QWidget* root;
    QString app_dir;
    std::optional<Image> original_image;
    TypeColorChoices color_choices{};
    std::array<Image, TANK_TYPE_COUNT> tk_images{};
    std::array<QLabel*, TANK_TYPE_COUNT> canvases{};
    std::array<QLabel*, TANK_TYPE_COUNT> swatches{};
    std::array<QPushButton*, TANK_TYPE_COUNT> pick_buttons{};
    // Disabled until a template is loaded.
    QPushButton* save_all_button = nullptr;
    TypeCreatorPresets presets;
    QString preset_var;
    QPushButton* preset_menu_button = nullptr;
    QMenu* preset_menu = nullptr;

  private:
    void _build_ui();
    void set_preset_var(const QString& name);
    void set_choice(int index, const std::optional<Rgb>& colour);
    bool load_template(const QString& path);
    void show_placeholders();

    QString template_path_;
    // An undo or redo putting a state in place records no step.
    TabUndo<State> undo_{[this] { return state(); }, [this](const State& s) { set_state(s); },
                         [this](const QString& depth) { root->setToolTip(depth); }};

    std::shared_ptr<Interaction> ui_;
};

}  // namespace tarrowind
