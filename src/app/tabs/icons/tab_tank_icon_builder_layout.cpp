// The tank icon builder page put together from its panels (toolbar, shared panel, the two columns and the
// info column), their edits wired to the tab, and the background controls.
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/common/file_drops.h"
#include "app/common/scroll_page.h"
#include "app/common/wheel_guard.h"
#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "app/tabs/icons/tab_tank_icon_builder_column.h"
#include "app/tabs/icons/tab_tank_icon_builder_shared.h"
#include "app/tabs/icons/tab_tank_icon_builder_toolbar.h"

namespace tarrowind {

using tib::ColumnPanel;
using tib::SharedPanel;
using tib::Toolbar;

// Builds before it connects: connect_panels dereferences toolbar_, shared_ and both column
// pointers, and those are filled only by _build_icon_builder_tab.
void TankIconBuilderTab::_setup_ui() {
    _build_icon_builder_tab(frame);
    connect_panels();
}

void TankIconBuilderTab::_build_icon_builder_tab(QWidget* parent) {
    // A rebuilt tab starts from an empty page.
    qDeleteAll(parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // A QWidget refuses a second layout while it still has one, so the old layout has to go before
    // the page is built again. On the first build this may delete a null pointer, which does
    // nothing.
    delete parent->layout();
    // The whole page scrolls as one when the window is smaller than it, so nothing is cut off.
    parent = make_scroll_page(parent);
    // From here parent is the widget make_scroll_page returned, while the member frame still names
    // the outer widget of the tab.
    auto* page = new QVBoxLayout(parent);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(4);
    toolbar_ = std::make_unique<Toolbar>(parent);
    page->addWidget(toolbar_->widget());
    auto* main = new QHBoxLayout;
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    page->addLayout(main, 1);

    // Column 0, the shared panel, with the batch progress and Cancel below its groups.
    auto* left = new QWidget(parent);
    auto* left_box = new QVBoxLayout(left);
    left_box->setContentsMargins(0, 0, 0, 0);
    left_box->setSpacing(0);
    // The panel starts from the tab's own variables, so its controls agree with them from the
    // beginning. Signals are connected only after the build, so nothing the panel emits while
    // taking these values reaches the tab.
    TankIconBuilderState initial;
    initial.background_mode = background_mode_var;
    initial.scale_mode = scale_mode_var;
    initial.save_type_format = save_type_format_var;
    shared_ = std::make_unique<SharedPanel>(left, initial);
    QWidget* shared = shared_->groups();
    left_box->addWidget(shared);
    QWidget* sliders = shared_->background_sliders();
    QWidget* progress = shared_->build_progress(left);
    left_box->addWidget(progress);
    // The stretch takes the spare height, which keeps the groups and the progress together at the
    // top.
    left_box->addStretch(1);
    // One width for every background mode (the right part with its sliders shows for all but "None"),
    // so no column moves when it comes or goes; wide enough for the progress line's fixed file name width
    // in any font.
    QWidget* background = sliders->parentWidget();
    // Example: with width hints of 190 for the groups, 120 and 130 for the background part and its
    // sliders, and 230 for the progress, the candidates are 210, 190, 250 and 230, so the column
    // becomes 250 wide. The hints are read here because the widgets they describe have to exist
    // first.
    const int widest = std::max({210, shared->sizeHint().width(),
                                 background->sizeHint().width() + sliders->sizeHint().width(),
                                 progress->sizeHint().width()});
    left->setFixedWidth(widest);
    main->addWidget(left);
    main->addSpacing(6);

    auto* columns_widget = new QWidget(parent);
    main->addWidget(columns_widget, 1);
    auto* columns = new QGridLayout(columns_widget);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setHorizontalSpacing(0);
    columns->setRowStretch(0, 1);
    // The three column builders below create their panels under columns_widget, not directly under
    // the page.
    parent = columns_widget;
    auto* cell1 = new QHBoxLayout;
    // The grid has no horizontal spacing of its own, so the gaps come from these cell margins: 3
    // on the right of this cell plus 2 on the left of the next make 5 pixels, and the same again
    // on the other side of the info column.
    cell1->setContentsMargins(0, 0, 3, 0);
    cell1->addWidget(_build_premium_column(parent));
    columns->addLayout(cell1, 0, 0);
    auto* cell2 = new QHBoxLayout;
    cell2->setContentsMargins(2, 0, 2, 0);
    cell2->addWidget(_build_info_column(parent));
    columns->addLayout(cell2, 0, 1);
    auto* cell3 = new QHBoxLayout;
    cell3->setContentsMargins(3, 0, 0, 0);
    cell3->addWidget(_build_np_column(parent));
    columns->addLayout(cell3, 0, 2);
    // The two picture columns share the extra width equally, and the info column with stretch 0
    // keeps the width it asks for.
    columns->setColumnStretch(0, 1);
    columns->setColumnStretch(1, 0);
    columns->setColumnStretch(2, 1);

    // Both calls come last, when the widgets of the page exist. The wheel guard gets frame,
    // because parent by now names only the area of the three columns.
    _attach_tooltips();
    install_wheel_guard(frame);
}

QWidget* TankIconBuilderTab::_build_premium_column(QWidget* parent) {
    // A copy of the defaults, in which only the adjustments are replaced by the tab's own. The
    // mode list passed below comes from _mode_presets, so presets loaded after this point reach
    // the menu only through _rebuild_mode_menus.
    ColumnParams initial = PREMIUM_COLUMN_DEFAULTS;
    initial.adjustments = initial_gold_adj_;
    premium_column_ = std::make_unique<ColumnPanel>(parent, true, _all_modes(), initial);
    return premium_column_->widget();
}

QWidget* TankIconBuilderTab::_build_info_column(QWidget* parent) {
    info_ = std::make_unique<tib::InfoColumn>(parent);
    return info_->widget();
}

QWidget* TankIconBuilderTab::_build_np_column(QWidget* parent) {
    ColumnParams initial = NON_PREMIUM_COLUMN_DEFAULTS;
    initial.adjustments = initial_silver_adj_;
    np_column_ = std::make_unique<ColumnPanel>(parent, false, _all_modes(), initial);
    return np_column_->widget();
}

// The side is found by comparing addresses, so premium_column_ must be set already, and any other
// panel counts as non-premium. The handlers keep this flag by value; their inner lambdas capture
// by reference, so user_action has to run them before it returns.
void TankIconBuilderTab::connect_column(ColumnPanel& panel) {
    const bool premium = &panel == premium_column_.get();
    connect_ingame(premium);
    connect(&panel, &ColumnPanel::mode_chosen, this,
            [this, premium](const QString& name) { user_action([&] { set_mode_var(premium, name); }); });
    // Slider moves arrive in quick succession and go through the throttle, while a typed colour
    // below renders directly.
    connect(&panel, &ColumnPanel::values_moved, this, &TankIconBuilderTab::_schedule_preview);
    connect(&panel, &ColumnPanel::colour_typed, this, [this] { user_action([this] { update_preview(); }); });
    connect(&panel, &ColumnPanel::save_preset_clicked, this,
            [this, premium] { user_action([&] { save_mode_preset_of(premium); }); });
    connect(&panel, &ColumnPanel::update_preset_clicked, this,
            [this, premium] { user_action([&] { update_mode_preset_of(premium); }); });
    connect(&panel, &ColumnPanel::delete_preset_clicked, this,
            [this, premium] { user_action([&] { delete_mode_preset_of(premium); }); });
    connect(&panel, &ColumnPanel::pick_clicked, this, [this, premium](bool dark) {
        user_action([&] {
            if (premium)
                dark ? _pick_p_dark() : _pick_p_light();
            else
                dark ? _pick_np_dark() : _pick_np_light();
        });
    });
    // The side decides the direction: the premium column steps back and the other one forward.
    // Both wrap round, so with 5 icons a step back from index 0 leads to index 4.
    connect(&panel, &ColumnPanel::step_clicked, this,
            premium ? &TankIconBuilderTab::prev_image : &TankIconBuilderTab::next_image);
    connect(&panel, &ColumnPanel::canvas_resized, this, &TankIconBuilderTab::_on_canvas_resize);
}

// Meant to run once for each build: a second call on the same panels would connect the signals
// twice, and one click would then run its action twice.
void TankIconBuilderTab::connect_panels() {
    Toolbar* bar = toolbar_.get();
    // A member pointer cannot use a default argument, so a lambda calls open_file without a path,
    // which makes it ask with the file dialog.
    connect(bar, &Toolbar::open_clicked, this, [this] { open_file(); });
    connect(bar, &Toolbar::save_clicked, this, &TankIconBuilderTab::save_file);
    connect(bar, &Toolbar::extract_clicked, this, &TankIconBuilderTab::_extract_threaded);
    connect(bar, &Toolbar::vehicle_clicked, this, &TankIconBuilderTab::_download_vehicle_json_threaded);
    connect(bar, &Toolbar::web_api_clicked, this, &TankIconBuilderTab::edit_web_api_settings);
    connect(bar, &Toolbar::wotmod_clicked, this, &TankIconBuilderTab::_create_wotmod_threaded);
    connect(bar, &Toolbar::clear_res_clicked, this, &TankIconBuilderTab::clear_res_folder);
    connect(bar, &Toolbar::type_creator_clicked, this, &TankIconBuilderTab::_open_type_creator);

    SharedPanel* shared = shared_.get();
    connect(shared, &SharedPanel::config_chosen, this,
            [this](const QString& name) { user_action([&] { set_current_config_var(name); }); });
    config_watch_ = true;
    connect(shared, &SharedPanel::save_config_clicked, this,
            [this] { user_action([this] { _save_cfg(); }); });
    connect(shared, &SharedPanel::update_config_clicked, this,
            [this] { user_action([this] { _update_cfg(); }); });
    connect(shared, &SharedPanel::delete_config_clicked, this,
            [this] { user_action([this] { _delete_cfg(); }); });
    // The handler stores the mode, switches the panel's controls to it and renders.
    connect(shared, &SharedPanel::background_mode_chosen, this,
            [this](BackgroundMode mode) { user_action([&] { set_background_mode(mode); }); });
    connect(shared, &SharedPanel::set_chosen, this, [this](tib::SetKind kind, const QString& name) {
        user_action([&] {
            // folder_var returns a reference, so this writes the tab's own member. The menu
            // already shows the name the user picked, so set_folder_var, which would also set the
            // menu, is not needed.
            folder_var(kind) = name;
            update_preview();
        });
    });
    connect(shared, &SharedPanel::choose_custom_clicked, this,
            [this] { user_action([this] { _choose_custom_background(); }); });
    // The signal needs to carry no values, because preview_placement reads the sliders when the
    // render runs.
    connect(shared, &SharedPanel::placement_moved, this, &TankIconBuilderTab::_schedule_preview);
    // The scale mode and the save format are not among the inputs of a preview render, so these
    // two handlers store the value and draw nothing.
    connect(shared, &SharedPanel::scale_mode_chosen, this,
            [this](const QString& v) { user_action([&] { scale_mode_var = v; }); });
    connect(shared, &SharedPanel::save_type_format_chosen, this,
            [this](const QString& v) { user_action([&] { save_type_format_var = v; }); });
    // The same job as save_by_clicked starts, but with no selection: both arguments are empty
    // here, while that signal supplies its own.
    connect(shared, &SharedPanel::save_all_clicked, this,
            [this] { _save_all_by_type_threaded(std::nullopt, {}); });
    connect(shared, &SharedPanel::tech_tree_clicked, this, &TankIconBuilderTab::_save_120x96_threaded);
    connect(shared, &SharedPanel::carousel_clicked, this, &TankIconBuilderTab::_save_380x304_threaded);
    connect(shared, &SharedPanel::save_by_clicked, this, &TankIconBuilderTab::_save_all_by_type_threaded);
    connect(shared, &SharedPanel::cancel_clicked, this, &TankIconBuilderTab::_cancel_batch);

    connect_column(*premium_column_);
    connect_column(*np_column_);
    accept_drops();
}

// A picture dropped on a preview or on "Open Image" opens as a picked one; on the custom background slot
// it becomes the custom background.
void TankIconBuilderTab::accept_drops() {
    // A dropped path is passed on, so open_file skips its dialog.
    const auto open = [this](const QString& path) { open_file(path); };
    accept_file_drops(column(true).canvas(), picture_suffixes(), open);
    accept_file_drops(column(false).canvas(), picture_suffixes(), open);
    accept_file_drops(toolbar_->open_button(), picture_suffixes(), open);
    for (QWidget* slot : shared_->custom_background_slot())
        accept_file_drops(slot, picture_suffixes(),
                          [this](const QString& path) { user_action([&] { set_custom_background(path); }); });
}

// ---- background ------------------------------------------------------------------------------------

void TankIconBuilderTab::set_background_mode(BackgroundMode mode) {
    // The variable is written first, since both the panel update and the render read the mode from
    // it.
    background_mode_var = mode;
    _handle_background_mode_change();
}

void TankIconBuilderTab::_handle_background_mode_change() {
    _update_background_ui();
    update_preview();
}

void TankIconBuilderTab::_update_background_ui() {
    shared_->show_background_mode(background_mode_var);
}

// Returns a reference into the tab, so callers can read and assign through it. Type leaves the
// switch for the final return, which gives every path a result.
QString& TankIconBuilderTab::folder_var(tib::SetKind kind) {
    switch (kind) {
        case tib::SetKind::Nation:
            return selected_nation_folder_var;
        case tib::SetKind::Tier:
            return selected_tier_folder_var;
        case tib::SetKind::Type:
            break;
    }
    return selected_type_folder_var;
}

// Sets the variable and the menu together but does not render; a caller that needs a new picture
// has to call update_preview itself.
void TankIconBuilderTab::set_folder_var(tib::SetKind kind, const QString& name) {
    folder_var(kind) = name;
    shared_->show_set(kind, name);
}

void TankIconBuilderTab::_choose_custom_background() {
    // An empty answer from the dialog needs no check here, because set_custom_background ignores
    // it.
    set_custom_background(dialogs.open_file(
        "Choose Background Image", "Image files (*.png *.jpg *.jpeg *.bmp *.webp);;All files (*.*)"));
}

void TankIconBuilderTab::set_custom_background(const QString& path) {
    if (path.isEmpty()) return;
    // The mode stays as it is: the path is stored under any mode, but the picture is used only
    // while the mode is User.
    custom_background_path = path;
    shared_->show_custom_background(path);
    update_preview();
}

// Every click opens one more independent window.
void TankIconBuilderTab::_open_type_creator() {
    // The callback may be unset, and calling an empty std::function would throw; the click then
    // does nothing.
    if (dialogs.open_type_creator) dialogs.open_type_creator();
}

}  // namespace tarrowind
