#pragma once
// The "MOE Creator" page: one set of controls edits every active mark level at once, each level has its
// own preview canvas (levels 1 and 2 also their stripe position), a 3D barrel shows one level, and the
// three levels are exported as a DDS set. Its titled group `run_frame` hosts the insignia set browser.
// Everything runs on the UI thread; the only timer is the barrel preview's debounce.

#include <QGroupBox>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/common/file_dialogs.h"
#include "app/common/tab_undo.h"
#include "app/tabs/marks/tab_moe_creator_state.h"
#include "core/image/image.h"
#include "core/marks/mark_renderer_settings.h"
#include "core/support/interaction.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;

namespace tarrowind {

class DesignBar;
class PictureSlot;

class ImagePreviewGenerator : public QObject {
    Q_OBJECT
  public:
    ImagePreviewGenerator(QWidget* page, std::function<void(const QString&)> on_dds_set_created);
    ~ImagePreviewGenerator() override;

    QGroupBox* run_frame = nullptr;

    // Everything the user has set; set_state shows it in the widgets and redraws every preview.
    using State = MoeCreatorState;
    State state() const;
    void set_state(const State& state);

    // One step per user action over the state; Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y on the page.
    const UndoHistory<State>& undo_history() const { return undo_.history(); }
    void set_undo_history(const UndoHistory<State>& history) { undo_.set_history(history); }
    void undo() { undo_.undo(); }
    void redo() { undo_.redo(); }

    // Editing: stores `value` under `key` in every active level, re-renders those levels and schedules the
    // barrel refresh.
    void _propagate(const QString& key, const MarkSettings::Value& value);
    void _redraw_all();
    // Renders level idx (1..3) onto its canvas; false (canvas unchanged) when a picture cannot be decoded.
    bool _render_mark(int idx);
    void _draw_to_canvas(int idx, const Image& picture);
    void _toggle_mark(int idx);
    void _set_position(int idx);
    void _pick_color(const QString& attr, const QString& label);
    // What a confirmed colour dialog or file dialog does with its answer.
    void _set_color(const QString& attr, const QString& hex_color);
    void _set_picture(const QString& attr, const QString& path);
    void clear_picture(const QString& attr);
    void choose_stripe_image();
    void choose_texture_image();
    void choose_shape_image();
    void choose_bg_image();
    void choose_wear_texture();
    void reset_to_defaults();
    void create_dds_set();
    // The three levels as a named design, and a design put in place as one undo step.
    nlohmann::ordered_json design() const;
    void put_design(const nlohmann::ordered_json& design);

    // The 3D barrel preview.
    void _schedule_3d_refresh();
    void _refresh_3d_preview();
    std::optional<Image> _render_3d_cylinder(int mark_idx, double thickness) const;

    // Dialogs of the export go through this; tests put a recording one in.
    void set_interaction(std::unique_ptr<Interaction> interaction);

    // State, indexed by level - 1.
    std::array<MarkSettings, 3> _mark_settings;
    std::array<bool, 3> _mark_active{true, true, true};
    // The last value entered through each control (stripe_position unused).
    MarkSettings controls;
    int _3d_mark_var = 1;
    double _3d_thickness_var = 0.6;
    int _3d_refresh_count = 0;  // barrel renders shown so far

    // Widgets, read by tests.
    QMap<QString, QSlider*> sliders;
    QMap<QString, QCheckBox*> check_boxes;
    QMap<QString, QPushButton*> color_buttons;
    QMap<QString, QPushButton*> picture_buttons;
    QMap<QString, PictureSlot*> picture_slots;
    QMap<QString, QSpinBox*> value_boxes;  // beside each slider: its value, and a typed one
    QComboBox* shape_menu = nullptr;
    std::array<QLabel*, 3> _mark_canvases{};
    std::array<QPushButton*, 3> _mark_active_btns{};
    std::array<QButtonGroup*, 2> _mark_position_groups{};
    std::array<QAbstractButton*, 3> _3d_mark_buttons{};
    QSlider* _3d_thickness_slider = nullptr;
    QDoubleSpinBox* _3d_thickness_box = nullptr;
    QLabel* _3d_canvas = nullptr;
    QTimer* _3d_refresh_job = nullptr;
    Image _3d_img_ref;
    QPushButton* create_dds_button = nullptr;
    QPushButton* reset_button = nullptr;
    DesignBar* design_bar = nullptr;

  private:
    void build_upper_frame(QWidget* parent);
    void build_lower_frame(QWidget* parent);
    QWidget* build_mark_column(int idx, QWidget* parent);
    QGroupBox* build_barrel_frame(QWidget* parent);
    void add_slider(QGridLayout* grid, int row, int col, const QString& caption, const QString& field, int lo,
                    int hi);
    void add_check_box(QGridLayout* grid, int row, int col, int col_span, const QString& caption,
                       const QString& field);
    QPushButton* _create_color_button(QWidget* frame, const QString& label, const QString& attr,
                                      const QString& initial_color, int row, int col);
    void add_picture_button(QGridLayout* grid, int row, int col, const QString& caption, const QString& field,
                            const QString& title, const QString& filter, DialogPurpose purpose);
    void _apply_button_style(QPushButton* button, const QString& hex_color, const QString& text);
    void _attach_tooltips();
    void choose_picture(const QString& attr);
    void show_controls(const MarkSettings& values);
    void show_active(int idx);
    void select_position(int idx, const QString& value);
    void show_barrel_choice();
    void show_pictures();
    void on_slider_moved(const QString& field, int value, bool dragging);
    void on_box_toggled(const QString& field, bool on);

    QPointer<QWidget> root;
    std::function<void(const QString&)> on_dds_set_created;
    std::unique_ptr<Interaction> interaction_;
    QMap<QString, QString> color_captions_;
    struct PictureDialog {
        QString title, filter;
        DialogPurpose purpose;
    };
    QMap<QString, PictureDialog> picture_dialogs_;
    // Notes the state after a user action; a gesture key merges the steps of one slider drag.
    TabUndo<State> undo_{[this] { return state(); }, [this](const State& s) { set_state(s); },
                         [this](const QString& depth) {
                             if (root) root->setToolTip(depth);
                         }};
};

}  // namespace tarrowind
