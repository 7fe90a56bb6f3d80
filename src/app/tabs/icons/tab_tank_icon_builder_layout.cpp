// The widgets of the tank icon builder page: toolbar, shared panel, the two columns and the info column.
#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "app/common/scroll_page.h"
#include "app/common/theme_engine.h"
#include "app/common/wheel_guard.h"
#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "app/tabs/icons/tab_tank_icon_builder_widgets.h"

namespace tarrowind {

using namespace tib;

void TankIconBuilderTab::_update_slider_label(QLabel* label, double value, const QString& prefix) {
    if (label) label->setText(prefix + QString::number(static_cast<long long>(std::trunc(value))));
}

void TankIconBuilderTab::_setup_ui() {
    _build_icon_builder_tab(frame);
}

void TankIconBuilderTab::_build_icon_builder_tab(QWidget* parent) {
    // A rebuilt tab starts from an empty page.
    qDeleteAll(parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    delete parent->layout();
    auto* page = new QVBoxLayout(parent);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(4);
    page->addWidget(_build_toolbar(parent));
    auto* main = new QHBoxLayout;
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    page->addLayout(main, 1);

    // Column 0, the shared panel. Its groups scroll on their own when the window is short, while the
    // batch progress and Cancel below them stay in sight.
    auto* left = new QWidget(parent);
    auto* left_box = new QVBoxLayout(left);
    left_box->setContentsMargins(0, 0, 0, 0);
    left_box->setSpacing(0);
    QScrollArea* shared_scroll = make_scroll_area(left);
    shared_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* shared_box = new QVBoxLayout(shared_scroll->widget());
    shared_box->setContentsMargins(0, 0, 0, 0);
    QWidget* shared = _build_shared_panel(shared_scroll->widget());
    shared_box->addWidget(shared);
    // The groups take the height they need (at most that of background "None" plus the sliders of the
    // other modes), the progress follows below them.
    shared_scroll->setMaximumHeight(shared->sizeHint().height() + _bg_right_frame->sizeHint().height());
    left_box->addWidget(shared_scroll, 1);
    left_box->addWidget(_build_batch_progress(left));
    left_box->addStretch(0);
    // One width for every background mode (the right part with its sliders shows for all but "None"),
    // with room for the scroll bar, so no column moves when either comes or goes.
    QWidget* background = _bg_right_frame->parentWidget();
    const int widest = std::max({210, shared->sizeHint().width(),
                                 background->sizeHint().width() + _bg_right_frame->sizeHint().width()});
    left->setFixedWidth(widest + shared_scroll->verticalScrollBar()->sizeHint().width());
    main->addWidget(left);
    main->addSpacing(6);

    // Columns 1 to 3 scroll together when the window is smaller than they are.
    QScrollArea* scroll = make_scroll_area(parent);
    main->addWidget(scroll, 1);
    auto* columns = new QGridLayout(scroll->widget());
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setHorizontalSpacing(0);
    columns->setRowStretch(0, 1);
    parent = scroll->widget();
    auto* cell1 = new QHBoxLayout;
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
    columns->setColumnStretch(0, 1);
    columns->setColumnStretch(1, 0);
    columns->setColumnStretch(2, 1);

    _attach_tooltips();
    install_wheel_guard(frame);
}

QWidget* TankIconBuilderTab::_build_toolbar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto vseparator = [&] {
        row->addSpacing(6);
        row->addWidget(separator(QFrame::VLine));
        row->addSpacing(6);
    };
    btn_open = button("Open Image", bar);
    connect(btn_open, &QPushButton::clicked, this, [this] { open_file(); });
    btn_save = button("Save Image", bar);
    connect(btn_save, &QPushButton::clicked, this, &TankIconBuilderTab::save_file);
    row->addWidget(btn_open);
    row->addWidget(btn_save);
    vseparator();

    // These two flash their colours to show a new user the first steps, so they carry their own look.
    auto plain = [&](const QString& caption) {
        QPushButton* b = button(caption, bar);
        b->setObjectName("tib_plain_button");
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(
            QString("QPushButton { border: 2px groove %1; padding: 3px 8px; }").arg(CURRENT.border));
        row->addWidget(b);
        return b;
    };
    _btn_extract = plain("Extract PNGs");
    connect(_btn_extract, &QPushButton::clicked, this, &TankIconBuilderTab::_extract_threaded);
    _btn_vehicle = plain("vehicle.json ↓");
    connect(_btn_vehicle, &QPushButton::clicked, this, &TankIconBuilderTab::_download_vehicle_json_threaded);
    btn_web_api = button("API…", bar);
    connect(btn_web_api, &QPushButton::clicked, this, &TankIconBuilderTab::edit_web_api_settings);
    row->addWidget(btn_web_api);
    btn_wotmod = button("Create .wotmod", bar);
    connect(btn_wotmod, &QPushButton::clicked, this, &TankIconBuilderTab::_create_wotmod_threaded);
    row->addWidget(btn_wotmod);
    vseparator();
    btn_type_creator = button("Type Creator", bar);
    connect(btn_type_creator, &QPushButton::clicked, this, &TankIconBuilderTab::_open_type_creator);
    row->addWidget(btn_type_creator);
    row->addStretch(1);
    return bar;
}

QWidget* TankIconBuilderTab::_build_shared_panel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    auto* configs = new QGroupBox("Configurations", panel);
    auto* cbox = new QVBoxLayout(configs);
    cbox->setContentsMargins(4, 4, 4, 4);
    cbox->setSpacing(2);
    config_menu = new QComboBox(configs);
    config_menu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    config_menu->setMinimumContentsLength(10);
    connect(config_menu, &QComboBox::activated, this,
            [this](int index) { set_current_config_var(config_menu->itemText(index)); });
    config_watch_ = true;
    cbox->addWidget(config_menu);
    cfg_save_btn = button("Save");
    cfg_update_btn = button("Update");
    cfg_delete_btn = button("Delete");
    connect(cfg_save_btn, &QPushButton::clicked, this, &TankIconBuilderTab::_save_cfg);
    connect(cfg_update_btn, &QPushButton::clicked, this, &TankIconBuilderTab::_update_cfg);
    connect(cfg_delete_btn, &QPushButton::clicked, this, &TankIconBuilderTab::_delete_cfg);
    cbox->addLayout(button_row({cfg_save_btn, cfg_update_btn, cfg_delete_btn}, 2));
    box->addWidget(configs);
    add_hseparator(box, 6);
    box->addWidget(_build_background_group(panel));
    add_hseparator(box, 6);
    box->addWidget(_build_batch_group(panel));
    box->addStretch(1);
    return panel;
}

QWidget* TankIconBuilderTab::_build_background_group(QWidget* parent) {
    auto* group = new QGroupBox("Background", parent);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(0);

    auto* left = new QWidget(group);
    auto* lbox = new QVBoxLayout(left);
    lbox->setContentsMargins(0, 0, 2, 0);
    lbox->setSpacing(0);
    background_group = new QButtonGroup(left);
    const std::pair<const char*, const char*> modes[] = {
        {"None", "none"}, {"Nation", "nation"}, {"Tier", "tier"}, {"Type", "type"}, {"Custom Image", "user"}};
    for (const auto& [caption, value] : modes) {
        auto* radio = new QRadioButton(caption, left);
        radio->setProperty("value", QString(value));
        radio->setChecked(background_mode_var == value);
        background_group->addButton(radio);
        lbox->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this, [this, v = QString(value)] { set_background_mode(v); });
    }
    auto folder_controls = [&](QLabel*& label, QComboBox*& menu, const QString& caption, QString& var) {
        label = new QLabel(caption, left);
        menu = new QComboBox(left);
        menu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        menu->setMinimumContentsLength(6);
        lbox->addSpacing(0);
        lbox->addWidget(label);
        lbox->addWidget(menu);
        connect(menu, &QComboBox::activated, this, [this, menu, &var](int index) {
            var = menu->itemText(index);
            update_preview();
        });
    };
    lbox->addSpacing(6);
    folder_controls(nation_label, nation_menu, "Nation:", selected_nation_folder_var);
    folder_controls(tier_label, tier_menu, "Tier:", selected_tier_folder_var);
    folder_controls(type_label, type_menu, "Type:", selected_type_folder_var);
    custom_bg_button = button("Choose Image", left);
    connect(custom_bg_button, &QPushButton::clicked, this, &TankIconBuilderTab::_choose_custom_background);
    lbox->addWidget(custom_bg_button);
    custom_bg_label = new QLabel("None", left);
    custom_bg_label->setWordWrap(true);
    custom_bg_label->setMaximumWidth(90);
    QFont small = custom_bg_label->font();
    small.setPointSize(7);
    custom_bg_label->setFont(small);
    lbox->addWidget(custom_bg_label);
    lbox->addSpacing(2);
    lbox->addStretch(1);
    row->addWidget(left, 0);

    _bg_right_frame = new QWidget(group);
    auto* rbox = new QVBoxLayout(_bg_right_frame);
    rbox->setContentsMargins(4, 4, 4, 4);
    rbox->setSpacing(0);
    bg_scale_slider = _mk_bg_sl(rbox, bg_scale_label, "Scale", 10, 200, 100);
    bg_rotate_slider = _mk_bg_sl(rbox, bg_rotate_label, "Rotate", -180, 180, 0);
    bg_x_slider = _mk_bg_sl(rbox, bg_x_label, "X", -380, 380, 0);
    bg_y_slider = _mk_bg_sl(rbox, bg_y_label, "Y", -304, 304, 0);
    rbox->addStretch(1);
    row->addWidget(_bg_right_frame, 1);
    _update_background_ui();
    return group;
}

ValueSlider* TankIconBuilderTab::_mk_bg_sl(QVBoxLayout* box, QLabel*& attr_lbl, const QString& name,
                                           double from_, double to, double initial) {
    attr_lbl = new QLabel;
    auto* slider = new ValueSlider(from_, to, initial, nullptr);
    slider->setMinimumWidth(60);
    _update_slider_label(attr_lbl, initial, name + ": ");
    QLabel* label = attr_lbl;
    slider->on_change = [this, label, name](double v) {
        _update_slider_label(label, v, name + ": ");
        _schedule_preview();
    };
    box->addWidget(attr_lbl);
    box->addWidget(slider);
    box->addSpacing(3);
    return slider;
}

QWidget* TankIconBuilderTab::_build_batch_group(QWidget* parent) {
    auto* group = new QGroupBox("Batch Save", parent);
    auto* box = new QVBoxLayout(group);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(2);

    box->addWidget(new QLabel("Scale Mode:", group));
    scale_mode_group = new QButtonGroup(group);
    auto* scale_row = new QHBoxLayout;
    scale_row->setContentsMargins(8, 0, 0, 0);
    scale_row->setSpacing(6);
    auto radio = [&](QButtonGroup* grp, QHBoxLayout* row, const QString& caption, const QString& value,
                     QString& var) {
        auto* r = new QRadioButton(caption, group);
        r->setProperty("value", value);
        r->setChecked(var == value);
        grp->addButton(r);
        row->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [&var, value] { var = value; });
    };
    radio(scale_mode_group, scale_row, "Standard (1x)", "standard", scale_mode_var);
    radio(scale_mode_group, scale_row, "HD (2x)", "hd", scale_mode_var);
    scale_row->addStretch(1);
    box->addLayout(scale_row);
    add_hseparator(box, 4);

    box->addWidget(new QLabel("Save by Type:", group));
    save_type_group = new QButtonGroup(group);
    auto* type_row = new QHBoxLayout;
    type_row->setContentsMargins(0, 0, 0, 0);
    radio(save_type_group, type_row, "Techtree", "techtree", save_type_format_var);
    radio(save_type_group, type_row, "Carousel", "carousel", save_type_format_var);
    type_row->addStretch(1);
    box->addLayout(type_row);
    auto* both_row = new QHBoxLayout;
    both_row->setContentsMargins(0, 0, 0, 0);
    radio(save_type_group, both_row, "Both Sizes", "both", save_type_format_var);
    both_row->addStretch(1);
    box->addLayout(both_row);
    add_hseparator(box, 4);

    auto batch_button = [&](const QString& caption, std::function<void()> command) {
        QPushButton* b = button(caption, group);
        connect(b, &QPushButton::clicked, this, std::move(command));
        batch_buttons[caption] = b;
        return b;
    };
    auto* save_all_row = new QHBoxLayout;
    save_all_row->setContentsMargins(2, 0, 2, 0);
    save_all_row->addWidget(
        batch_button("Save All", [this] { _save_all_by_type_threaded(std::nullopt, {}); }));
    box->addLayout(save_all_row);
    box->addLayout(button_row({batch_button("Tech Tree", [this] { _save_120x96_threaded(); }),
                               batch_button("Carousel", [this] { _save_380x304_threaded(); })},
                              2));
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
                _save_all_by_type_threaded(premium, type);
            }));
        box->addLayout(button_row(two, 2));
    }
    box->addWidget(batch_button("SPG", [this] { _save_all_by_type_threaded(std::nullopt, "SPG"); }));
    return group;
}

QWidget* TankIconBuilderTab::_build_batch_progress(QWidget* parent) {
    auto* group = new QWidget(parent);
    auto* box = new QVBoxLayout(group);
    box->setContentsMargins(4, 0, 4, 0);
    box->setSpacing(2);
    box->addSpacing(4);
    progress_bar = new QProgressBar(group);
    progress_bar->setTextVisible(false);
    progress_bar->setFixedWidth(180);
    progress_bar->setRange(0, 100);
    progress_bar->setValue(0);
    box->addWidget(progress_bar);
    box->addSpacing(4);
    progress_label = new QLabel("Ready", group);
    box->addWidget(progress_label);
    file_processing_label = new QLabel("", group);
    file_processing_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    file_processing_label->setFixedWidth(chars(file_processing_label, 26) + 4);
    box->addWidget(file_processing_label);
    box->addSpacing(4);
    _cancel_btn = button("Cancel", group);
    set_widget_style(_cancel_btn, "Cancel.TButton");
    _cancel_btn->setEnabled(false);
    connect(_cancel_btn, &QPushButton::clicked, this, &TankIconBuilderTab::_cancel_batch);
    box->addWidget(_cancel_btn);
    box->addSpacing(4);
    return group;
}

QWidget* TankIconBuilderTab::_build_info_column(QWidget* parent) {
    auto* group = new QGroupBox("Vehicle Info", parent);
    group->setMinimumWidth(110);
    auto* box = new QVBoxLayout(group);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(5);
    auto info = [&](const QString& caption) {
        auto* label = new QLabel(caption + ":\n—", group);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setFixedWidth(100);
        QFont f = label->font();
        f.setPointSize(8);
        label->setFont(f);
        box->addWidget(label);
        return label;
    };
    info_tank_label = info("Tank");
    info_nation_label = info("Nation");
    info_tier_label = info("Tier");
    info_type_label = info("Type");
    info_prem_label = info("Premium");
    box->addStretch(1);
    return group;
}

void TankIconBuilderTab::set_background_mode(const QString& mode) {
    background_mode_var = mode;
    for (QAbstractButton* b : background_group->buttons()) {
        const QSignalBlocker block(b);
        b->setChecked(b->property("value").toString() == mode);
    }
    _handle_background_mode_change();
}

void TankIconBuilderTab::_handle_background_mode_change() {
    _update_background_ui();
    update_preview();
}

void TankIconBuilderTab::_update_background_ui() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{nation_label, nation_menu, tier_label, tier_menu, type_label,
                                         type_menu, custom_bg_button, custom_bg_label})
        w->hide();
    const QString& mode = background_mode_var;
    if (mode == "nation") {
        nation_label->show();
        nation_menu->show();
    } else if (mode == "tier") {
        tier_label->show();
        tier_menu->show();
    } else if (mode == "type") {
        type_label->show();
        type_menu->show();
    } else if (mode == "user") {
        custom_bg_button->show();
        custom_bg_label->show();
    }
    _bg_right_frame->setVisible(mode != "none");
}

void TankIconBuilderTab::_choose_custom_background() {
    const QString path = dialogs.open_file("Choose Background Image",
                                           "Image files (*.png *.jpg *.jpeg *.bmp *.webp);;All files (*.*)");
    if (path.isEmpty()) return;
    custom_background_path = path;
    custom_bg_label->setText(QFileInfo(path).fileName());
    update_preview();
}

// Every click opens one more independent window.
void TankIconBuilderTab::_open_type_creator() {
    if (dialogs.open_type_creator) dialogs.open_type_creator();
}

}  // namespace tarrowind
