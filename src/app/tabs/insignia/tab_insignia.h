#pragma once
// The insignia set browser: lists the DDS sets of one folder (known by their "_3.dds" file), shows the
// current set's level-3 texture, watches the folder, extracts the game's own sets and packages the current
// set as a marks-of-excellence mod. Built into the MOE creator's "Create Mod from Selected Set" group.
//
// Threads: everything runs on the UI thread except the folder watcher, whose thread only posts events
// back to this object; stopping the watcher (stop_watcher, or destroying this object) guarantees that no
// further event is posted, and events already posted die with this object.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "app/tabs/insignia/tab_insignia_state.h"
#include "core/support/folder_watcher.h"
#include "core/support/interaction.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tarrowind {

class IngameInsignia : public QObject {
    Q_OBJECT
  public:
    explicit IngameInsignia(QWidget* host_frame);
    ~IngameInsignia() override;

    // The folder, the set shown and the custom marks box. set_state browses the state's folder (restarting
    // the watcher when it is another one) and shows its set, or the first one when the folder lacks it.
    using State = InsigniaBrowserState;
    State state() const;
    void set_state(const State& state);

    void set_selected_by_name(const QString& base_filename);
    bool watcher_running() const;
    // Asks the folder watcher to stop and waits at most `wait_ms` for its thread.
    void stop_watcher(int wait_ms);

    void load_dds_files();
    void select_folder();
    void show_image();
    void update_count_label();
    void show_previous_image();
    void show_next_image();
    void start_monitoring();
    void reload_and_refresh_if_relevant(const FolderWatcher::Event& event);
    // Extracts from the stored game folder's res/packages; asks for the game folder (and stores it) only
    // when none is stored or its packages are missing.
    void extract_from_game();
    void create_moe_from_set();

    // Messages and questions go through this; tests put a recording one in.
    void set_interaction(std::unique_ptr<Interaction> interaction);

    // State, read by tests.
    QString current_folder;
    QStringList dds_files;
    int current_image_index = 0;
    bool include_custom_marks = false;

    QPointer<QLabel> image_label;
    QPointer<QLabel> count_label;
    QPointer<QPushButton> extract_button;
    QPointer<QPushButton> prev_button;
    QPointer<QPushButton> next_button;
    QPointer<QPushButton> select_folder_button;
    QPointer<QPushButton> create_moe_button;
    QPointer<QCheckBox> custom_marks_check;

  private:
    void build_widgets(QWidget* root);
    void rebuild_list();
    QString current_base() const;
    void show_current();
    void set_extract_button_visible(bool visible);
    void clear_picture();

    QPointer<QWidget> root_;
    QPointer<QVBoxLayout> layout_;
    std::unique_ptr<Interaction> interaction_;
    std::unique_ptr<FolderWatcher> observer_;
};

}  // namespace tarrowind
