#pragma once
// The "Cap Circle" page: the settings of the capture circle texture on the left (pattern, colours, user
// image, weathered edges), the texture over a checkerboard and the active zone tiled as the game repeats
// it on the right, and "Create Mod", which packs the texture as CapCircle-{name}.wotmod.

#include <QLabel>
#include <QObject>
#include <QString>
#include <QWidget>
#include <nlohmann/json.hpp>

#include "app/common/tab_undo.h"
#include "app/tabs/capcircle/tab_cap_circle_state.h"
#include "core/capcircle/cap_circle_renderer.h"
#include "core/image/image.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace tarrowind {

class CapCircleRingView;
class PictureSlot;
class DesignBar;

class NewCapCircleGenerator : public QObject {
    Q_OBJECT
  public:
    explicit NewCapCircleGenerator(QWidget* page);

    // Everything the user has set; set_state shows it in the controls and redraws both previews.
    using State = CapCircleState;
    State state() const;
    void set_state(const State& state);

    // One step per user action; Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo. The shell keeps the history
    // across a theme change.
    const UndoHistory<State>& undo_history() const { return undo_.history(); }
    void set_undo_history(const UndoHistory<State>& history) { undo_.set_history(history); }
    void undo() { undo_.undo(); }
    void redo() { undo_.redo(); }

    // The settings the controls hold right now; spin box text that is not a number in range falls back
    // to the last valid value, so neither the previews nor the export can fail on it.
    cap_circle::Settings current_settings() const;
    Image _generate_image() const;
    // Renders both previews into their canvases; serves as the action of every control.
    void draw_pattern();

    void reset_to_defaults();
    void load_user_image();
    // The part of load_user_image after the file dialog; a dropped picture takes it too.
    void _load_user_image_file(const QString& path);
    void clear_user_image();
    void create_mod();
    // The page's settings as a named design, and a design put in place as one undo step.
    nlohmann::ordered_json design() const;
    void put_design(const nlohmann::ordered_json& design);

    QWidget* root;
    // Colours as "#rrggbb".
    QString color1_val, color2_val, active_zone_bg_val, edge_color_val;
    Image user_image;  // null when none is loaded
    QString user_image_name;

    QComboBox* pattern_var = nullptr;
    QComboBox* tile_count_var = nullptr;
    QCheckBox* active_zone_bg_enabled_var = nullptr;
    QCheckBox* user_image_enabled_var = nullptr;
    QSpinBox* image_repeats_var = nullptr;
    QCheckBox* show_guides_var = nullptr;
    QComboBox* edge_style_var = nullptr;
    QSpinBox* edge_thickness_var = nullptr;
    QCheckBox* edge_transparent_var = nullptr;

    QPushButton* color1_button = nullptr;
    QPushButton* color2_button = nullptr;
    QPushButton* active_zone_bg_button = nullptr;
    QPushButton* edge_color_button = nullptr;
    QPushButton* load_user_image_button = nullptr;
    QPushButton* reset_button = nullptr;
    QPushButton* create_mod_button = nullptr;
    // The user image's slot: thumbnail, file name (or why it is not shown) and a way to clear it.
    PictureSlot* user_image_slot = nullptr;
    QLabel* undo_status = nullptr;  // the history's depth
    QLabel* canvas = nullptr;       // the whole texture, 256x256
    QLabel* tile_canvas = nullptr;  // the zone strip, 1280 wide, inside tile_scroll
    QScrollArea* tile_scroll = nullptr;
    CapCircleRingView* ring_view = nullptr;  // the texture as the game lays it, following every redraw
    DesignBar* design_bar = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* build_settings_box();
    QWidget* build_edges_box();
    QWidget* build_preview_box();
    QWidget* build_tiled_box();
    QWidget* build_ring_box();
    // The preview and the ring side by side where the page is wide enough, else one under the other.
    void arrange_views();
    PictureSlot* build_user_image_slot();
    void attach_tooltips();
    QPushButton* _make_color_button(QGridLayout* grid, const QString& caption, QString* setting,
                                    const QString& initial, int row, int column, int span = 1);
    void _choose_color(QPushButton* button, const QString& caption, QString* setting);
    void restyle_color_buttons();

    // One step per user action, noted through undo_.record().
    TabUndo<State> undo_{[this] { return state(); }, [this](const State& s) { set_state(s); },
                         [this](const QString& depth) { undo_status->setText(depth); }};
    QWidget* left_column_ = nullptr;
    QBoxLayout* views_ = nullptr;
};

}  // namespace tarrowind
