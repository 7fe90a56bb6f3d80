#pragma once
// The "Damage Stickers" page: generate a paint splat or load a picture into images/paint, browse the
// pictures there, pick one colour per hit type, preview the three tinted stickers over a checkerboard and
// package them as a damage sticker mod.

#include <QLabel>
#include <QObject>
#include <QStringList>
#include <QWidget>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/common/tab_undo.h"
#include "app/tabs/stickers/tab_damage_sticker_state.h"
#include "core/image/image.h"
#include "core/stickers/sticker_export.h"

class QBoxLayout;
class QComboBox;
class QLayout;
class QPushButton;

namespace tarrowind {

class DamageStickerPlate;
class DesignBar;
class PictureSlot;

class DamageStickerGenerator : public QObject {
    Q_OBJECT
  public:
    explicit DamageStickerGenerator(QWidget* page);

    // Everything the user has set; set_state shows it and redraws the previews. A picture that is not in
    // the folder leaves the current one shown.
    using State = DamageStickerState;
    State state() const;
    void set_state(const State& state);

    // One step per user action; Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo. The shell keeps the history
    // across a theme change.
    const UndoHistory<State>& undo_history() const { return undo_.history(); }
    void set_undo_history(const UndoHistory<State>& history) { undo_.set_history(history); }
    void undo() { undo_.undo(); }
    void redo() { undo_.redo(); }

    // Splat generation.
    Image _make_splat_image() const;
    void generate_and_add_splat();
    void randomize_and_generate();

    // The image list and the previews.
    void _reload_image_list(const std::optional<QString>& select_filename = std::nullopt);
    void display_images();
    void change_image(int direction);

    // Colours.
    void update_button_styles();
    void open_color_picker(int index);
    void reset_colors();

    // Loading a picture: the file dialog, then the copy into the image folder, which a dropped picture
    // takes too.
    void load_custom_image();
    void _load_image_file(const QString& path);

    void save_images_to_root();
    // The page's settings as a named design, and a design put in place as one undo step.
    nlohmann::ordered_json design() const;
    void put_design(const nlohmann::ordered_json& design);

    // State, read by the tests and set by the operations above.
    QWidget* root;
    QString image_folder;
    QStringList image_files;
    int current_image_index = 0;
    std::array<Rgb, HIT_TYPE_COUNT> colors = DEFAULT_STICKER_COLORS;
    const std::array<QString, HIT_TYPE_COUNT> button_labels{"Ricochet", "HE", "Pen"};
    int splat_seed;

    QComboBox* splat_size_var = nullptr;
    QComboBox* splat_satellites_var = nullptr;
    QComboBox* splat_drips_var = nullptr;
    std::array<QPushButton*, HIT_TYPE_COUNT> picker_buttons{};
    std::array<QLabel*, HIT_TYPE_COUNT> image_labels{};
    QLabel* counter_label = nullptr;
    QLabel* seed_label = nullptr;
    // Says why the current picture is not shown; hidden while it is.
    QLabel* status_label = nullptr;
    // The picture in use: its thumbnail and file name, under "Load Custom Image".
    PictureSlot* picture_slot = nullptr;
    QPushButton* load_button = nullptr;
    QPushButton* save_button = nullptr;
    QLabel* undo_status = nullptr;        // the history's depth
    DamageStickerPlate* plate = nullptr;  // the stickers on a hull, following the picture and colours
    DesignBar* design_bar = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build_widgets();
    // The plate beside the settings where the page is wide enough, else under them.
    void arrange_top_row();
    QWidget* build_generator_box();
    QWidget* build_colour_box();
    QLayout* build_previews();
    QLayout* build_navigation();
    void attach_tooltips();
    void read_image_files();
    SplatSettings splat_settings() const;
    QString current_image_path() const;

    // One step per user action, noted through undo_.record(); nothing while a state is being put in place.
    TabUndo<State> undo_{[this] { return state(); }, [this](const State& s) { set_state(s); },
                         [this](const QString& depth) { undo_status->setText(depth); }};
    QBoxLayout* top_row_ = nullptr;
};

}  // namespace tarrowind
