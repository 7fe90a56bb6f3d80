// The toolbar and the vehicle info column of the tank icon builder page.
#include "app/tabs/icons/tab_tank_icon_builder_toolbar.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/theme_engine.h"
#include "app/tabs/icons/tab_tank_icon_builder_widgets.h"
#include "core/icons/vehicle_data.h"

namespace tarrowind::tib {

// The Toolbar object only forwards clicks: the widgets belong to the parent through bar_, while
// each button's click is re-emitted as a signal of this class. The row shows the widgets in the
// order of the addWidget calls, so moving a call moves the button.
Toolbar::Toolbar(QWidget* parent) {
    bar_ = new QWidget(parent);
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto vseparator = [&] {
        row->addSpacing(6);
        row->addWidget(separator(QFrame::VLine));
        row->addSpacing(6);
    };
    // Creates and connects a button but does not place it; the caller must add it to the row. The
    // member pointer names the signal to emit, and the checked flag of QPushButton::clicked is
    // dropped because these signals take no argument.
    auto plain_button = [&](const QString& caption, void (Toolbar::*clicked)()) {
        QPushButton* b = button(caption, bar_);
        connect(b, &QPushButton::clicked, this, clicked);
        return b;
    };
    btn_open_ = plain_button("&Open Image", &Toolbar::open_clicked);
    btn_save_ = plain_button("&Save Image", &Toolbar::save_clicked);
    row->addWidget(btn_open_);
    row->addWidget(btn_save_);
    vseparator();

    // These two flash their colours to show a new user the first steps, so they carry their own look.
    auto flashing = [&](const QString& caption, void (Toolbar::*clicked)()) {
        QPushButton* b = plain_button(caption, clicked);
        b->setObjectName("tib_plain_button");
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(
            QString("QPushButton { border: 2px groove %1; padding: 3px 8px; }").arg(CURRENT.border));
        // Unlike plain_button, this helper places the button itself, so its callers must not add
        // it again.
        row->addWidget(b);
        return b;
    };
    btn_extract_ = flashing("E&xtract PNGs", &Toolbar::extract_clicked);
    btn_vehicle_ = flashing("vehicle.json ↓", &Toolbar::vehicle_clicked);
    btn_web_api_ = plain_button("API…", &Toolbar::web_api_clicked);
    row->addWidget(btn_web_api_);
    btn_wotmod_ = plain_button("Create .&wotmod", &Toolbar::wotmod_clicked);
    row->addWidget(btn_wotmod_);
    btn_clear_res_ = plain_button("Clear res/ folder", &Toolbar::clear_res_clicked);
    row->addWidget(btn_clear_res_);
    vseparator();
    btn_type_creator_ = plain_button("Type &Creator", &Toolbar::type_creator_clicked);
    row->addWidget(btn_type_creator_);
    // Takes up the spare width, so the buttons stay packed at the left.
    row->addStretch(1);
}

InfoColumn::InfoColumn(QWidget* parent) {
    auto* group = new QGroupBox("Vehicle Info", parent);
    group_ = group;
    group->setMinimumWidth(110);
    auto* box = new QVBoxLayout(group);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(5);
    auto info = [&](const QString& caption) {
        auto* label = new QLabel(caption + ":\n—", group);
        label->setAlignment(Qt::AlignCenter);
        // With the width fixed at 100, a long vehicle name wraps onto more lines instead of
        // widening the column.
        label->setWordWrap(true);
        label->setFixedWidth(100);
        QFont f = label->font();
        f.setPointSize(8);
        label->setFont(f);
        box->addWidget(label);
        return label;
    };
    // Kept for clear(), which pairs captions and labels by index; both must stay in this order.
    captions_ = {"Tank", "Nation", "Tier", "Type", "Premium"};
    info_tank_label_ = info("Tank");
    info_nation_label_ = info("Nation");
    info_tier_label_ = info("Tier");
    info_type_label_ = info("Type");
    info_prem_label_ = info("Premium");
    box->addStretch(1);
}

// Rewrites all five labels, so nothing of the previous vehicle remains; an empty text field shows
// a dash.
void InfoColumn::show_vehicle(const VehicleRecord& record) {
    const auto or_dash = [](const QString& s) { return s.isEmpty() ? QStringLiteral("—") : s; };
    info_tank_label_->setText("Tank:\n" + or_dash(record.short_name));
    info_nation_label_->setText("Nation:\n" + or_dash(record.nation));
    // The tier is read only when it is set: a tier of 8 gives "Tier:" over "8", a missing one
    // gives the dash.
    info_tier_label_->setText("Tier:\n" +
                              (record.tier ? QString::number(*record.tier) : QStringLiteral("—")));
    info_type_label_->setText("Type:\n" + or_dash(record.type));
    // A record always yields Yes or No here; the dash for premium comes only from the constructor
    // and clear().
    info_prem_label_->setText(QString("Premium:\n") + (record.is_premium ? "Yes" : "No"));
}

void InfoColumn::clear() {
    const std::array<QLabel*, 5> labels{info_tank_label_, info_nation_label_, info_tier_label_,
                                        info_type_label_, info_prem_label_};
    // Restores the text the constructor gave each label, for example "Tank:" over a dash for index
    // 0.
    for (size_t i = 0; i < labels.size(); ++i) labels[i]->setText(captions_[i] + ":\n—");
}

}  // namespace tarrowind::tib
