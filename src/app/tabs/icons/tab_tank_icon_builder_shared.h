#pragma once
// The shared panel of the tank icon builder page, left of the columns: saved configurations, the
// background (mode, set of each kind, custom picture, placement sliders), the batch save choices and
// buttons, and below them the batch progress with Cancel. It shows what the tab tells it and reports the
// user's edits; the values in force live with the tab.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "app/tabs/icons/tab_tank_icon_builder_state.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tarrowind {

class ValueSlider;
struct TibTestAccess;

namespace tib {

// The background set menus, in this order.
enum class SetKind { Nation, Tier, Type };

class SharedPanel : public QObject {
    Q_OBJECT
  public:
    // Builds the groups under `parent`; the progress part comes from build_progress.
    SharedPanel(QWidget* parent, const TankIconBuilderState& initial);
    ~SharedPanel() override;
    QWidget* groups() const { return groups_; }
    QWidget* build_progress(QWidget* parent);
    // The right part of the background group (the placement sliders), shown for every mode but "None".
    QWidget* background_sliders() const { return bg_right_frame_; }

    void set_config_names(const QStringList& names);
    void show_config(const QString& name);
    // Checks the mode's button and shows only the controls that mode uses.
    void show_background_mode(BackgroundMode mode);
    void fill_set_menu(SetKind kind, const QStringList& names, const QString& current);
    void show_set(SetKind kind, const QString& name);
    void show_custom_background(const QString& path);
    // The custom background's button and file name label, where a dropped picture is taken.
    std::array<QWidget*, 2> custom_background_slot() const;
    BackgroundSliders placement() const;
    void set_placement(const BackgroundSliders& placement);
    void show_scale_mode(const QString& value);
    void show_save_type_format(const QString& value);

    // The batch progress.
    void show_progress(int pct, const QString& label, const QString& file_name);
    void set_busy(bool busy);
    void show_status(const QString& label);
    void clear_file_name();
    void offer_cancel();
    void show_cancelling();
    void withdraw_cancel();

    void attach_tooltips();

  signals:
    void config_chosen(const QString& name);
    void save_config_clicked();
    void update_config_clicked();
    void delete_config_clicked();
    void background_mode_chosen(tarrowind::BackgroundMode mode);
    void set_chosen(tarrowind::tib::SetKind kind, const QString& name);
    void choose_custom_clicked();
    void placement_moved();
    void scale_mode_chosen(const QString& value);
    void save_type_format_chosen(const QString& value);
    void save_all_clicked();
    void tech_tree_clicked();
    void carousel_clicked();
    void save_by_clicked(std::optional<bool> premium, const QString& tank_type);
    void cancel_clicked();

  private:
    friend struct tarrowind::TibTestAccess;
    QWidget* _build_background_group(QWidget* parent, const TankIconBuilderState& initial);
    QWidget* _build_batch_group(QWidget* parent, const TankIconBuilderState& initial);
    void _mk_bg_sl(QVBoxLayout* box, int index, const QString& name, double from, double to, double initial);
    QComboBox* set_menu(SetKind kind) const { return set_menus_[static_cast<int>(kind)]; }

    QPointer<QWidget> groups_;
    QComboBox* config_menu_ = nullptr;
    QPushButton *cfg_save_btn_ = nullptr, *cfg_update_btn_ = nullptr, *cfg_delete_btn_ = nullptr;
    QButtonGroup* background_group_ = nullptr;
    std::array<QLabel*, 3> set_labels_{};
    std::array<QComboBox*, 3> set_menus_{};
    QPushButton* custom_bg_button_ = nullptr;
    QLabel* custom_bg_label_ = nullptr;
    QWidget* bg_right_frame_ = nullptr;
    // Scale, rotate, x, y.
    std::array<ValueSlider*, 4> bg_sliders_{};
    std::array<QLabel*, 4> bg_labels_{};
    QButtonGroup *scale_mode_group_ = nullptr, *save_type_group_ = nullptr;
    QProgressBar* progress_bar_ = nullptr;
    QLabel *progress_label_ = nullptr, *file_processing_label_ = nullptr;
    QPushButton* cancel_btn_ = nullptr;
};

}  // namespace tib
}  // namespace tarrowind
