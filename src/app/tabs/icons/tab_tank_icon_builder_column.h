#pragma once
// One column of the tank icon builder page, premium or non-premium: preview canvas, step button, mode menu
// with its preset buttons, the two gradient colour rows, the five filter sliders and the four post
// adjustments. The panel holds the column's values and reports the user's edits; the tab decides what
// an edit means (a mode choice applies the mode, a slider move schedules a render).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>

#include "core/settings/column_params.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;
class QWidget;

namespace tarrowind {

class TankIconIngameView;

class PreviewCanvas;
class ValueSlider;
struct TibTestAccess;

namespace tib {

class ColumnPanel : public QObject {
    Q_OBJECT
  public:
    // Builds the column's widgets into one widget under `parent`, showing `initial` and `modes`.
    ColumnPanel(QWidget* parent, bool premium, const QStringList& modes, const ColumnParams& initial);
    ~ColumnPanel() override;

    QWidget* widget() const { return root_; }
    PreviewCanvas* canvas() const { return canvas_; }
    // The column's render at the game's sizes, shown while its "In game" toggle is on.
    TankIconIngameView* ingame() const { return ingame_; }

    // The column as its controls read now.
    ColumnParams params() const;
    // Shows strengths, adjustments and colours (not the mode).
    void show_values(const ColumnParams& values);
    // Shows the adjustments alone, reporting nothing.
    void show_adjustments(const ColumnAdjustments& values);
    const QString& mode() const { return mode_; }
    // Takes `name` as the mode in force and shows it, also when the menu does not list it.
    void show_mode(const QString& name);
    // Lists `names` in the mode menu, still showing the mode in force.
    void set_mode_names(const QStringList& names);
    Rgb colour(bool dark) const { return dark ? dark_.color : light_.color; }
    void set_colour(bool dark, const Rgb& color);
    void attach_tooltips();

  signals:
    void mode_chosen(const QString& name);
    void values_moved();  // a filter or adjustment slider
    void colour_typed();  // typed R/G/B numbers taken over
    void save_preset_clicked();
    void update_preset_clicked();
    void delete_preset_clicked();
    void pick_clicked(bool dark);
    void step_clicked();  // Prev in the premium column, Next in the other
    void canvas_resized();

  private:
    friend struct tarrowind::TibTestAccess;
    // One gradient colour: its three entries, swatch, hex label and the colour it edits.
    struct ColourRow {
        QLineEdit *r = nullptr, *g = nullptr, *b = nullptr;
        QLabel *swatch = nullptr, *hex_lbl = nullptr;
        QPushButton* pick = nullptr;
        Rgb color;
    };
    // One post-adjustment slider.
    struct AdjControl {
        QString name;
        QSlider* slider = nullptr;
        QLabel* label = nullptr;
    };

    QWidget* _make_colour_row(QWidget* parent, const QString& label_text, ColourRow& row, bool dark);
    void _on_rgb_entry(ColourRow& row);
    void _apply_colour_to_row(const Rgb& color, ColourRow& row);
    QWidget* _slider_cell(QWidget* parent, int index, const QString& name, double to, double initial);
    void _adj_slider_pairs(QWidget* parent, QVBoxLayout* box, const ColumnAdjustments& initial);

    bool premium_;
    QPointer<QWidget> root_;
    PreviewCanvas* canvas_ = nullptr;
    TankIconIngameView* ingame_ = nullptr;
    QPushButton* step_button_ = nullptr;
    QComboBox* mode_menu_ = nullptr;
    QPushButton *save_btn_ = nullptr, *update_btn_ = nullptr, *delete_btn_ = nullptr;
    QWidget* gradient_frame_ = nullptr;
    ColourRow dark_, light_;
    // Intensity, brightness, contrast, saturation, sharpness.
    std::array<ValueSlider*, 5> sliders_{};
    std::array<QLabel*, 5> slider_labels_{};
    // Brightness, contrast, saturation, sharpness.
    std::array<AdjControl, 4> adjustments_{};
    std::array<int, 4> adjustment_values_{};
    QString mode_;
};

// The text under a slider: its caption and the whole part of its value.
void update_slider_label(QLabel* label, double value, const QString& prefix);

}  // namespace tib
}  // namespace tarrowind
