// The shared panel of the tank icon builder page: configurations, background, batch save and progress.
#include "app/tabs/icons/tab_tank_icon_builder_shared.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/common/theme_engine.h"
#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "app/tabs/icons/tab_tank_icon_builder_column.h"
#include "app/tabs/icons/tab_tank_icon_builder_widgets.h"

namespace tarrowind::tib {

// Builds a column of control groups, turns the user's actions on them into signals, and offers
// setters that put given values back on show. The constructor creates the configuration,
// background and batch groups, while the progress widgets exist only after build_progress, so that
// call must come before the progress and cancel methods, which use its pointers unchecked. The
// combo boxes and buttons are wired to activated and clicked, which setting a value from code does
// not send, so showing a value there does not report it back as an edit. The widgets belong to
// their Qt parents and not to this object, so either may be destroyed first.
SharedPanel::SharedPanel(QWidget* parent, const TankIconBuilderState& initial) {
    auto* panel = new QWidget(parent);
    groups_ = panel;
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    auto* configs = new QGroupBox("Configurations", panel);
    auto* cbox = new QVBoxLayout(configs);
    cbox->setContentsMargins(4, 4, 4, 4);
    cbox->setSpacing(2);
    config_menu_ = new QComboBox(configs);
    // The width follows a minimum length of 10 characters instead of the longest name, so a long
    // configuration name does not widen the panel.
    config_menu_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    config_menu_->setMinimumContentsLength(10);
    // The signal carries the item's text and not its index, so receivers do not depend on the
    // order of the list. Qt sends activated even when the user picks the item that is already
    // current.
    connect(config_menu_, &QComboBox::activated, this,
            [this](int index) { emit config_chosen(config_menu_->itemText(index)); });
    cbox->addWidget(config_menu_);
    cfg_save_btn_ = button("Save");
    cfg_update_btn_ = button("Update");
    cfg_delete_btn_ = button("Delete");
    connect(cfg_save_btn_, &QPushButton::clicked, this, &SharedPanel::save_config_clicked);
    connect(cfg_update_btn_, &QPushButton::clicked, this, &SharedPanel::update_config_clicked);
    connect(cfg_delete_btn_, &QPushButton::clicked, this, &SharedPanel::delete_config_clicked);
    cbox->addLayout(button_row({cfg_save_btn_, cfg_update_btn_, cfg_delete_btn_}, 2));
    box->addWidget(configs);
    add_hseparator(box, 6);
    box->addWidget(_build_background_group(panel, initial));
    add_hseparator(box, 6);
    box->addWidget(_build_batch_group(panel, initial));
    box->addStretch(1);
}

// The page's widgets outlive the panel until the page is cleared; their callbacks must not reach it.
SharedPanel::~SharedPanel() {
    // groups_ is a QPointer and turns null once the widget tree is deleted. The sliders are
    // descendants of that tree, so bg_sliders_ would then hold dangling pointers and must not be
    // touched. The other handlers are Qt connections with this object as context and end with it,
    // but on_change is a plain callback that has to be cleared by hand.
    if (!groups_) return;
    for (ValueSlider* slider : bg_sliders_) slider->on_change = nullptr;
}

// Creates the controls of all modes once, with the choices on the left and the placement sliders
// on the right. Changing the mode later only shows or hides them, so menus and sliders keep their
// contents.
QWidget* SharedPanel::_build_background_group(QWidget* parent, const TankIconBuilderState& initial) {
    auto* group = new QGroupBox("Background", parent);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(0);

    auto* left = new QWidget(group);
    auto* lbox = new QVBoxLayout(left);
    lbox->setContentsMargins(0, 0, 2, 0);
    lbox->setSpacing(0);
    background_group_ = new QButtonGroup(left);
    const std::pair<const char*, BackgroundMode> modes[] = {{"None", BackgroundMode::None},
                                                            {"Nation", BackgroundMode::Nation},
                                                            {"Tier", BackgroundMode::Tier},
                                                            {"Type", BackgroundMode::Type},
                                                            {"Custom Image", BackgroundMode::User}};
    for (const auto& [caption, mode] : modes) {
        auto* radio = new QRadioButton(caption, left);
        // The button carries its mode as a name, which show_background_mode turns back into a mode
        // to find the button to check. The two conversion functions must therefore stay inverse to
        // each other.
        radio->setProperty("value", background_mode_name(mode));
        radio->setChecked(initial.background_mode == mode);
        background_group_->addButton(radio);
        lbox->addWidget(radio);
        // The mode is copied into the handler because the loop variable refers to a local array
        // that is gone by the time of a click.
        connect(radio, &QRadioButton::clicked, this, [this, m = mode] { emit background_mode_chosen(m); });
    }
    lbox->addSpacing(6);
    // The order must match SetKind, because the index is cast to it below, and also set_modes in
    // show_background_mode. Index 1, for example, is the "Tier:" label, the menu beside it and
    // SetKind::Tier.
    const std::array<const char*, 3> captions{"Nation:", "Tier:", "Type:"};
    for (int i = 0; i < 3; ++i) {
        set_labels_[i] = new QLabel(captions[i], left);
        QComboBox* menu = new QComboBox(left);
        set_menus_[i] = menu;
        menu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        menu->setMinimumContentsLength(6);
        lbox->addSpacing(0);
        lbox->addWidget(set_labels_[i]);
        lbox->addWidget(menu);
        connect(menu, &QComboBox::activated, this, [this, menu, kind = static_cast<SetKind>(i)](int index) {
            emit set_chosen(kind, menu->itemText(index));
        });
    }
    custom_bg_button_ = button("Choose Image", left);
    connect(custom_bg_button_, &QPushButton::clicked, this, &SharedPanel::choose_custom_clicked);
    lbox->addWidget(custom_bg_button_);
    custom_bg_label_ = new QLabel("None", left);
    custom_bg_label_->setWordWrap(true);
    custom_bg_label_->setMaximumWidth(90);
    QFont small = custom_bg_label_->font();
    small.setPointSize(7);
    custom_bg_label_->setFont(small);
    lbox->addWidget(custom_bg_label_);
    lbox->addSpacing(2);
    lbox->addStretch(1);
    row->addWidget(left, 0);

    bg_right_frame_ = new QWidget(group);
    auto* rbox = new QVBoxLayout(bg_right_frame_);
    rbox->setContentsMargins(4, 4, 4, 4);
    rbox->setSpacing(0);
    const BackgroundSliders& p = initial.placement;
    // The index fixes each slider's slot in bg_sliders_: 0 scale, 1 rotate, 2 x, 3 y. placement
    // and set_placement read and write by these same slots.
    _mk_bg_sl(rbox, 0, "Scale", 10, 200, p.scale);
    _mk_bg_sl(rbox, 1, "Rotate", -180, 180, p.rotate);
    _mk_bg_sl(rbox, 2, "X", -380, 380, p.x);
    _mk_bg_sl(rbox, 3, "Y", -304, 304, p.y);
    rbox->addStretch(1);
    row->addWidget(bg_right_frame_, 1);
    // This has to come last, since it uses the radio buttons, labels, menus, image button and
    // slider frame made above, whose pointers are null until then.
    show_background_mode(initial.background_mode);
    return group;
}

void SharedPanel::_mk_bg_sl(QVBoxLayout* box, int index, const QString& name, double from, double to,
                            double initial) {
    // Label and slider start without a parent. Adding them to the layout below hands them to the
    // widget that holds the layout, which then deletes them.
    auto* label = new QLabel;
    auto* slider = new ValueSlider(from, to, initial, nullptr);
    slider->setMinimumWidth(60);
    update_slider_label(label, initial, name + ": ");
    // The handler keeps its own copy of the name to rebuild the caption on each change. The signal
    // carries no numbers; a receiver gets all four positions from placement.
    slider->on_change = [this, label, name](double v) {
        update_slider_label(label, v, name + ": ");
        emit placement_moved();
    };
    box->addWidget(label);
    box->addWidget(slider);
    box->addSpacing(3);
    bg_labels_[index] = label;
    bg_sliders_[index] = slider;
}

QWidget* SharedPanel::_build_batch_group(QWidget* parent, const TankIconBuilderState& initial) {
    auto* group = new QGroupBox("Batch Save", parent);
    auto* box = new QVBoxLayout(group);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(2);

    box->addWidget(new QLabel("Scale Mode:", group));
    // Every radio button in this box has the same parent, and Qt would make them exclude one
    // another. Separate button groups keep the scale choice independent of the save type choice.
    scale_mode_group_ = new QButtonGroup(group);
    auto* scale_row = new QHBoxLayout;
    scale_row->setContentsMargins(8, 0, 0, 0);
    scale_row->setSpacing(6);
    // Makes one radio button, checks it if its value equals the current one, and forwards a click
    // to the signal passed as a member pointer. If the current value matches no button of a group,
    // that group starts with none checked.
    auto radio = [&](QButtonGroup* grp, QHBoxLayout* row, const QString& caption, const QString& value,
                     const QString& current, void (SharedPanel::*chosen)(const QString&)) {
        auto* r = new QRadioButton(caption, group);
        r->setProperty("value", value);
        r->setChecked(current == value);
        grp->addButton(r);
        row->addWidget(r);
        // Captured by value, since the helper's parameters are gone when the click arrives.
        connect(r, &QRadioButton::clicked, this, [this, chosen, value] { emit(this->*chosen)(value); });
    };
    const QString& scale = initial.scale_mode;
    radio(scale_mode_group_, scale_row, "Standard (1x)", "standard", scale, &SharedPanel::scale_mode_chosen);
    radio(scale_mode_group_, scale_row, "HD (2x)", "hd", scale, &SharedPanel::scale_mode_chosen);
    scale_row->addStretch(1);
    box->addLayout(scale_row);
    add_hseparator(box, 4);

    box->addWidget(new QLabel("Save by Type:", group));
    save_type_group_ = new QButtonGroup(group);
    auto* type_row = new QHBoxLayout;
    type_row->setContentsMargins(0, 0, 0, 0);
    const QString& format = initial.save_type_format;
    const auto type_chosen = &SharedPanel::save_type_format_chosen;
    radio(save_type_group_, type_row, "Techtree", "techtree", format, type_chosen);
    radio(save_type_group_, type_row, "Carousel", "carousel", format, type_chosen);
    type_row->addStretch(1);
    box->addLayout(type_row);
    auto* both_row = new QHBoxLayout;
    both_row->setContentsMargins(0, 0, 0, 0);
    // This button sits in a second row but joins the same button group, so it still excludes
    // "Techtree" and "Carousel".
    radio(save_type_group_, both_row, "Both Sizes", "both", format, type_chosen);
    both_row->addStretch(1);
    box->addLayout(both_row);
    add_hseparator(box, 4);

    auto batch_button = [&](const QString& caption, std::function<void()> command) {
        QPushButton* b = button(caption, group);
        connect(b, &QPushButton::clicked, this, std::move(command));
        return b;
    };
    auto* save_all_row = new QHBoxLayout;
    save_all_row->setContentsMargins(2, 0, 2, 0);
    save_all_row->addWidget(batch_button("Save &All", [this] { emit save_all_clicked(); }));
    box->addLayout(save_all_row);
    box->addLayout(button_row({batch_button("Tech Tree", [this] { emit tech_tree_clicked(); }),
                               batch_button("Carousel", [this] { emit carousel_clicked(); })},
                              2));
    // One button of the filter grid. premium has three states: "Premium" sends true, "Non-Premium"
    // sends false, and the type buttons send no value, as "Heavy" does along with "heavyTank". A
    // receiver must not treat false and no value alike.
    struct Pair {
        const char* caption;
        std::optional<bool> premium;
        const char* type;
    };
    const Pair rows[3][2] = {{{"Premium", true, ""}, {"Non-Premium", false, ""}},
                             {{"Light", std::nullopt, "lightTank"}, {"Medium", std::nullopt, "mediumTank"}},
                             {{"Heavy", std::nullopt, "heavyTank"}, {"TD", std::nullopt, "AT-SPG"}}};
    for (const auto& pair : rows) {
        std::vector<QPushButton*> two;
        for (const Pair& p : pair)
            two.push_back(batch_button(p.caption, [this, premium = p.premium, type = QString(p.type)] {
                emit save_by_clicked(premium, type);
            }));
        box->addLayout(button_row(two, 2));
    }
    box->addWidget(batch_button("SPG", [this] { emit save_by_clicked(std::nullopt, "SPG"); }));
    return group;
}

// Kept apart from the constructor so that the progress part can go under another parent; the
// caller places the returned widget. A second call would point the progress methods at the newer
// widgets.
QWidget* SharedPanel::build_progress(QWidget* parent) {
    auto* group = new QWidget(parent);
    auto* box = new QVBoxLayout(group);
    box->setContentsMargins(4, 0, 4, 0);
    box->setSpacing(2);
    box->addSpacing(4);
    progress_bar_ = new QProgressBar(group);
    progress_bar_->setTextVisible(false);
    progress_bar_->setFixedWidth(180);
    progress_bar_->setRange(0, 100);
    progress_bar_->setValue(0);
    box->addWidget(progress_bar_);
    box->addSpacing(4);
    progress_label_ = new QLabel("Ready", group);
    box->addWidget(progress_label_);
    file_processing_label_ = new QLabel("", group);
    file_processing_label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A fixed width keeps the layout still while file names of different lengths pass through
    // during a batch.
    file_processing_label_->setFixedWidth(chars(file_processing_label_, 26) + 4);
    box->addWidget(file_processing_label_);
    box->addSpacing(4);
    cancel_btn_ = button("Cancel", group);
    // offer_cancel, show_cancelling and withdraw_cancel recolour the button through this style
    // name, so the string must be the same in all of them.
    set_widget_style(cancel_btn_, "Cancel.TButton");
    cancel_btn_->setEnabled(false);
    // A click only emits the signal. The button stays enabled until show_cancelling or
    // withdraw_cancel is called.
    connect(cancel_btn_, &QPushButton::clicked, this, &SharedPanel::cancel_clicked);
    box->addWidget(cancel_btn_);
    box->addSpacing(4);
    return group;
}

// ---- showing values --------------------------------------------------------------------------------

void SharedPanel::set_config_names(const QStringList& names) {
    // Refilling changes the current index, and the blocker keeps that from being signalled. Qt
    // makes the first added item current, so show_config has to follow if another name is to be
    // displayed.
    const QSignalBlocker block(config_menu_);
    config_menu_->clear();
    config_menu_->addItems(names);
}

void SharedPanel::show_config(const QString& name) {
    show_menu_value(config_menu_, name);
}

void SharedPanel::show_background_mode(BackgroundMode mode) {
    // An exclusive group refuses to uncheck its checked button, so the old one stays on until the
    // matching one is checked. Going from Type to Tier, Tier is checked first, which releases
    // Type, and the later uncheck of Type changes nothing.
    for (QAbstractButton* b : background_group_->buttons()) {
        const QSignalBlocker block(b);
        b->setChecked(background_mode_from_name(b->property("value").toString()) == mode);
    }
    const std::array<BackgroundMode, 3> set_modes{BackgroundMode::Nation, BackgroundMode::Tier,
                                                  BackgroundMode::Type};
    // For Tier only index 1 is visible. For None and User all three label and menu pairs are
    // hidden.
    for (int i = 0; i < 3; ++i) {
        set_labels_[i]->setVisible(mode == set_modes[i]);
        set_menus_[i]->setVisible(mode == set_modes[i]);
    }
    custom_bg_button_->setVisible(mode == BackgroundMode::User);
    custom_bg_label_->setVisible(mode == BackgroundMode::User);
    bg_right_frame_->setVisible(mode != BackgroundMode::None);
}

void SharedPanel::fill_set_menu(SetKind kind, const QStringList& names, const QString& current) {
    QComboBox* menu = set_menu(kind);
    const QSignalBlocker block(menu);
    menu->clear();
    menu->addItems(names);
    // Selects the entry whose text matches. Without a match the first name stays current, and with
    // an empty list nothing is selected.
    menu->setCurrentText(current);
}

void SharedPanel::show_set(SetKind kind, const QString& name) {
    show_menu_value(set_menu(kind), name);  // a set that no longer exists is still the one in force
}

std::array<QWidget*, 2> SharedPanel::custom_background_slot() const {
    return {custom_bg_button_, custom_bg_label_};
}

void SharedPanel::show_custom_background(const QString& path) {
    // Only the last part of the path is shown, so "pics/sky.png" appears as "sky.png".
    custom_bg_label_->setText(path.isEmpty() ? QStringLiteral("None") : QFileInfo(path).fileName());
}

BackgroundSliders SharedPanel::placement() const {
    // The values are matched to the fields by position, so this relies on BackgroundSliders
    // declaring scale, rotate, x and y in that order.
    return {bg_sliders_[0]->position(), bg_sliders_[1]->position(), bg_sliders_[2]->position(),
            bg_sliders_[3]->position()};
}

void SharedPanel::set_placement(const BackgroundSliders& placement) {
    bg_sliders_[0]->set(placement.scale);
    bg_sliders_[1]->set(placement.rotate);
    bg_sliders_[2]->set(placement.x);
    bg_sliders_[3]->set(placement.y);
}

namespace {
// Checks the button whose stored value matches. With no match, the button checked before stays
// checked, because an exclusive group does not let go of it. No signal blocking is needed:
// setChecked sends toggled, while the handlers listen to clicked.
void check_value(QButtonGroup* group, const QString& value) {
    for (QAbstractButton* b : group->buttons()) b->setChecked(b->property("value").toString() == value);
}
}  // namespace

void SharedPanel::show_scale_mode(const QString& value) {
    check_value(scale_mode_group_, value);
}

void SharedPanel::show_save_type_format(const QString& value) {
    check_value(save_type_group_, value);
}

// ---- batch progress --------------------------------------------------------------------------------

void SharedPanel::show_progress(int pct, const QString& label, const QString& file_name) {
    // Restores the normal range in case set_busy(true) left it at 0 to 0, where the bar would stay
    // animated and show no percentage.
    progress_bar_->setRange(0, 100);
    // QProgressBar ignores a value outside its range, so without the clamp a pct of 104 would
    // leave the old position instead of showing 100.
    progress_bar_->setValue(std::clamp(pct, 0, 100));
    progress_label_->setText(label);
    file_processing_label_->setText(file_name);
}

// An animated bar while a job of unknown length runs; a still, empty bar otherwise.
void SharedPanel::set_busy(bool busy) {
    if (busy) {
        // A range of 0 to 0 is how Qt is told to show a busy indicator. Leaving this state also
        // drops any earlier percentage, while both text labels stay as they are.
        progress_bar_->setRange(0, 0);
    } else {
        progress_bar_->setRange(0, 100);
        progress_bar_->setValue(0);
    }
}

void SharedPanel::show_status(const QString& label) {
    progress_label_->setText(label);
}

void SharedPanel::clear_file_name() {
    file_processing_label_->clear();
}

// Cancel enabled, in the warning colour.
void SharedPanel::offer_cancel() {
    // The colour is set on the named style, not on the button itself, so it lasts until
    // reset_style is called for that name.
    StyleOptions warning;
    warning.foreground = "#c0392b";
    configure_style("Cancel.TButton", warning);
    cancel_btn_->setEnabled(true);
    // The caption is set again because an earlier run may have left it at "Cancelling…".
    cancel_btn_->setText("Cancel");
}

// The state between the request and the actual end of the job. Disabling the button keeps further
// clicks from emitting cancel_clicked again.
void SharedPanel::show_cancelling() {
    reset_style("Cancel.TButton");
    cancel_btn_->setEnabled(false);
    cancel_btn_->setText("Cancelling…");
}

// Returns the button to the disabled state and caption that build_progress gave it, whether or not
// cancelling was under way.
void SharedPanel::withdraw_cancel() {
    reset_style("Cancel.TButton");
    cancel_btn_->setEnabled(false);
    cancel_btn_->setText("Cancel");
}

}  // namespace tarrowind::tib
