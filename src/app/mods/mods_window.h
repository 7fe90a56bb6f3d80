#pragma once
// The "Mods" window: the packages in the application folder and those installed in the game's
// mods/<version>/ folder, with Install, Remove and Open Folder, and an inspection of the chosen package
// (entries, texture thumbnails, what would keep the game from loading it, and for an icon package the
// game's vehicles it misses). After a game update it offers the older version folder's packages; files
// held by more than one installed package are listed. Copying and inspecting run on job threads the
// window owns; a running inspection is cancelled when another package is chosen or the window goes.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

#include "app/common/job_runner.h"
#include "core/install/mod_update.h"
#include "core/install/package_inspection.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarrowind {

struct InspectionView;

class ModsWindow : public QDialog {
    Q_OBJECT
  public:
    ModsWindow(const QString& app_dir, QWidget* parent = nullptr);
    ~ModsWindow() override;

    // Re-reads the game folder's version and both package lists.
    void refresh();
    // Inspects a package file and shows the result when the worker is done.
    void inspect(const QString& path);
    // Copies the chosen packages of the application folder into the target folder.
    void install_selected();
    // Copies these packages into the target folder, with the same questions (the game folder, replacing).
    void install_files(const QStringList& sources);
    void remove_selected();
    void open_folder();
    // Asks for the game folder (or its res/packages folder) and stores it.
    bool choose_game_folder();
    // Copies the ticked packages of the older version folder into the game's version folder.
    void copy_update();
    // Opens the chosen texture entry of the inspected package at full size.
    void view_texture(const QString& entry_name);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void _build();
    void _fill_list(QTreeWidget* list, const QString& folder);
    void _show_inspection(const QString& path, const InspectionView& view);
    void _on_current_changed(QTreeWidgetItem* item);
    void _update_buttons();
    void _show_update();
    void _show_conflicts();
    void _clear_inspection();
    void _cancel_inspection();

    QString app_dir_;
    QString game_folder_;
    QString target_folder_;  // <game>/mods/<version>, or empty while the game folder or version is unknown
    QString inspected_path_;
    GameUpdate update_;
    int inspect_generation_ = 0;
    std::shared_ptr<std::atomic_bool> inspect_cancel_;
    bool installing_ = false;

    QLabel* game_label_ = nullptr;
    QLabel* version_label_ = nullptr;
    QGroupBox* update_box_ = nullptr;
    QLabel* update_label_ = nullptr;
    QListWidget* update_list_ = nullptr;
    QPushButton* update_button_ = nullptr;
    QListWidget* conflicts_ = nullptr;
    QLabel* coverage_ = nullptr;
    QGroupBox* installed_box_ = nullptr;
    QTreeWidget* available_ = nullptr;
    QTreeWidget* installed_ = nullptr;
    QPushButton* install_button_ = nullptr;
    QPushButton* remove_button_ = nullptr;
    QPushButton* open_folder_button_ = nullptr;
    QGroupBox* inspect_box_ = nullptr;
    QLabel* inspect_title_ = nullptr;
    QTreeWidget* entries_ = nullptr;
    QListWidget* thumbnails_ = nullptr;
    QListWidget* findings_ = nullptr;
    QLabel* verdict_ = nullptr;
    QProgressBar* progress_ = nullptr;

    // Last member: destroyed first, so its threads are joined while everything they report to still exists.
    JobRunner jobs_;
};

// Shows the window that belongs to `parent`, creating it on first use.
ModsWindow* show_mods_window(const QString& app_dir, QWidget* parent);

}  // namespace tarrowind
