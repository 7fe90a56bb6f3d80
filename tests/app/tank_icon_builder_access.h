/*
 * Gives tests direct handles on the live widgets and values of a TankIconBuilderTab. Each function
 * takes the tab and follows one path into it: through a column, the shared panel, the toolbar or
 * the info column, or straight to the tab's own members. Nothing is stored here, so every call
 * sees the tab as it is at that moment. The members are named directly, so renaming one in the tab
 * or its panels means changing it here too.
 */
#pragma once
// What the tests reach of the tank icon builder beyond its operations and its state: the widgets that
// show and edit it (through the panels that own them) and the few inner values a test waits on.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <array>

#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "app/tabs/icons/tab_tank_icon_builder_column.h"
#include "app/tabs/icons/tab_tank_icon_builder_shared.h"
#include "app/tabs/icons/tab_tank_icon_builder_toolbar.h"

namespace tarrowind {

struct TibTestAccess {
    using Tab = TankIconBuilderTab;
    // The other column accessors all go through here, so `premium` selects the column in the same
    // way for each of them.
    static tib::ColumnPanel& column(Tab& t, bool premium) { return t.column(premium); }

    // A column: the mode menu, strength sliders and labels (intensity, brightness, contrast, saturation,
    // sharpness), adjustment sliders and labels (brightness, contrast, saturation, sharpness), colour rows.
    static QComboBox* mode_menu(Tab& t, bool premium) { return column(t, premium).mode_menu_; }
    // `i` follows the order listed above, 0 for intensity to 4 for sharpness, and goes to the
    // subscript as it is.
    static ValueSlider* strength_slider(Tab& t, bool premium, int i) {
        return column(t, premium).sliders_[i];
    }
    static QLabel* strength_label(Tab& t, bool premium, int i) {
        return column(t, premium).slider_labels_[i];
    }
    // This list has no intensity, so its indices are one lower than those of the strength sliders:
    // contrast is 1 here and 2 there.
    static QSlider* adjustment_slider(Tab& t, bool premium, int i) {
        return column(t, premium).adjustments_[i].slider;
    }
    static QLabel* adjustment_label(Tab& t, bool premium, int i) {
        return column(t, premium).adjustments_[i].label;
    }
    // The array is a fresh copy but its pointers are the row's own fields, in the order r, g, b;
    // text set through them changes the tab.
    static std::array<QLineEdit*, 3> colour_entries(Tab& t, bool premium, bool dark) {
        const auto& row = dark ? column(t, premium).dark_ : column(t, premium).light_;
        return {row.r, row.g, row.b};
    }
    static QLabel* hex_label(Tab& t, bool premium, bool dark) {
        return (dark ? column(t, premium).dark_ : column(t, premium).light_).hex_lbl;
    }
    static PreviewCanvas* canvas(Tab& t, bool premium) { return column(t, premium).canvas(); }

    // The shared panel.
    static QComboBox* config_menu(Tab& t) { return t.shared_->config_menu_; }
    static QComboBox* set_menu(Tab& t, tib::SetKind kind) { return t.shared_->set_menu(kind); }
    // Indexed by the numeric value of the kind, so the labels must stay in the order of the
    // SetKind enumerators.
    static QLabel* set_label(Tab& t, tib::SetKind kind) { return t.shared_->set_labels_[int(kind)]; }
    // Scale, rotate, x, y.
    static ValueSlider* placement_slider(Tab& t, int i) { return t.shared_->bg_sliders_[i]; }
    // Takes the same index as placement_slider(): 0 is scale and 3 is y.
    static QLabel* placement_label(Tab& t, int i) { return t.shared_->bg_labels_[i]; }
    static QWidget* placement_sliders(Tab& t) { return t.shared_->background_sliders(); }
    static QList<QAbstractButton*> background_radios(Tab& t) {
        return t.shared_->background_group_->buttons();
    }
    static QPushButton* custom_background_button(Tab& t) { return t.shared_->custom_bg_button_; }
    static QLabel* custom_background_label(Tab& t) { return t.shared_->custom_bg_label_; }
    static QProgressBar* progress_bar(Tab& t) { return t.shared_->progress_bar_; }
    static QLabel* progress_label(Tab& t) { return t.shared_->progress_label_; }
    static QLabel* file_label(Tab& t) { return t.shared_->file_processing_label_; }
    static QPushButton* cancel_button(Tab& t) { return t.shared_->cancel_btn_; }
    // The batch button with this caption.
    static QPushButton* batch_button(Tab& t, const QString& caption) {
        // Searches all descendants of the groups widget and takes the first match. The '&' that
        // marks a keyboard shortcut is removed from a copy of the text, so "&Start" is found as
        // "Start"; the rest must match exactly, including case.
        for (QPushButton* b : t.shared_->groups()->findChildren<QPushButton*>())
            if (QString(b->text()).remove('&') == caption) return b;
        // A caption that no button carries gives null, so a test should check the result before
        // pressing it.
        return nullptr;
    }

    // The toolbar and the info column (tank, nation, tier, type, premium).
    static QPushButton* open_button(Tab& t) { return t.toolbar_->btn_open_; }
    static QPushButton* wotmod_button(Tab& t) { return t.toolbar_->btn_wotmod_; }
    static QPushButton* clear_res_button(Tab& t) { return t.toolbar_->btn_clear_res_; }
    static QPushButton* extract_button(Tab& t) { return t.toolbar_->btn_extract_; }
    static QPushButton* vehicle_button(Tab& t) { return t.toolbar_->btn_vehicle_; }
    static QPushButton* web_api_button(Tab& t) { return t.toolbar_->btn_web_api_; }
    static QPushButton* type_creator_button(Tab& t) { return t.toolbar_->btn_type_creator_; }
    static bool flashing(Tab& t, QPushButton* button) { return t.flashing(button); }
    // The array is built on each call only to map an index to the separately named labels; `i`
    // must be 0 to 4, for example 2 for the tier.
    static QLabel* info_label(Tab& t, int i) {
        const tib::InfoColumn& info = *t.info_;
        return std::array<QLabel*, 5>{info.info_tank_label_, info.info_nation_label_, info.info_tier_label_,
                                      info.info_type_label_, info.info_prem_label_}[i];
    }

    // Inner values.
    static int preview_renders(Tab& t) { return t.preview_renders; }
    // The member is a QTimer in spite of its name; it counts as active from its start until it is
    // stopped or, if single-shot, fires.
    static bool preview_pending(Tab& t) { return t._preview_after_id->isActive(); }
    static QTimer* preview_timer(Tab& t) { return t._preview_after_id; }
    // A reference to the tab's own value, which changes with it; copy it to compare the image
    // before and after an action.
    static const std::optional<Image>& preview_image(Tab& t) { return t._preview_img; }
    static const QStringList& filtered_files(Tab& t) { return t.filtered_files; }
    // Tells only that the tab holds an observer, not whether that observer is running.
    static bool watching(Tab& t) { return t._observer != nullptr; }
    // Calls the tab's completion handler directly, so a test can drive what follows an extraction
    // with a file list of its own.
    static void extraction_done(Tab& t, const QStringList& files) { t._on_extraction_done(files); }
};

}  // namespace tarrowind
