#pragma once
// The toolbar and the vehicle info column of the tank icon builder page.

#include <QObject>
#include <QString>
#include <array>

class QLabel;
class QPushButton;
class QWidget;

namespace tarrowind {

struct TibTestAccess;
struct VehicleRecord;

namespace tib {

// Open and save the icon, the first steps (extraction, vehicle data), the package and the Type Creator.
class Toolbar : public QObject {
    Q_OBJECT
  public:
    explicit Toolbar(QWidget* parent);
    QWidget* widget() const { return bar_; }
    // The two buttons that flash for a new user.
    QPushButton* extract_button() const { return btn_extract_; }
    QPushButton* vehicle_button() const { return btn_vehicle_; }
    QPushButton* open_button() const { return btn_open_; }
    void attach_tooltips();

  signals:
    void open_clicked();
    void save_clicked();
    void extract_clicked();
    void vehicle_clicked();
    void web_api_clicked();
    void wotmod_clicked();
    void clear_res_clicked();
    void type_creator_clicked();

  private:
    friend struct tarrowind::TibTestAccess;
    QWidget* bar_ = nullptr;
    QPushButton *btn_open_ = nullptr, *btn_save_ = nullptr, *btn_extract_ = nullptr, *btn_vehicle_ = nullptr,
                *btn_web_api_ = nullptr, *btn_wotmod_ = nullptr, *btn_clear_res_ = nullptr,
                *btn_type_creator_ = nullptr;
};

// Tank, nation, tier, type and premium status of the icon on show.
class InfoColumn {
  public:
    explicit InfoColumn(QWidget* parent);
    QWidget* widget() const { return group_; }
    void show_vehicle(const VehicleRecord& record);
    // Dashes, as for no icon.
    void clear();

  private:
    friend struct tarrowind::TibTestAccess;
    QWidget* group_ = nullptr;
    QLabel *info_tank_label_ = nullptr, *info_nation_label_ = nullptr, *info_tier_label_ = nullptr,
           *info_type_label_ = nullptr, *info_prem_label_ = nullptr;
    std::array<QString, 5> captions_;
};

}  // namespace tib
}  // namespace tarrowind
