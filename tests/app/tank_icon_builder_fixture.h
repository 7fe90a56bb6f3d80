#pragma once
// What the Tank Icon Builder's widget tests share: a scripted interaction, a drawn icon, and a fixture that
// gives every test function a fresh application folder and a tab whose dialogs never open.

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <deque>
#include <memory>
#include <optional>

#include "app/common/app_folder.h"
#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "core/icons/vehicle_data.h"
#include "core/image/draw.h"
#include "core/image/image_io.h"
#include "core/settings/game_folder_setting.h"
#include "tank_icon_builder_access.h"

namespace tarrowind::test {

using A = TibTestAccess;
using tib::SetKind;

class AnsweringInteraction : public Interaction {
  public:
    std::deque<std::optional<QString>> names;  // answers of ask_text, in order
    std::deque<int> choices;                   // answers of ask_choice, in order; then 0 (the first button)
    bool yes = true;
    QStringList titles, texts, questions;  // questions: the texts of ask_yes_no and ask_choice
    QList<QStringList> choice_buttons;
    void message(Kind, const QString& title, const QString& text) override {
        titles << title;
        texts << text;
    }
    bool ask_yes_no(const QString&, const QString& text) override {
        questions << text;
        return yes;
    }
    int ask_choice(Kind, const QString& title, const QString& text, const QStringList& buttons) override {
        titles << title;
        questions << text;
        choice_buttons << buttons;
        if (choices.empty()) return 0;
        const int answer = choices.front();
        choices.pop_front();
        return answer;
    }
    QStringList folder_starts;  // the start folder of every ask_folder, which is cancelled
    std::optional<QString> ask_folder(const QString&, const QString& start) override {
        folder_starts << start;
        return std::nullopt;
    }
    std::optional<QString> ask_text(const QString&, const QString&, const QString&) override {
        std::optional<QString> answer;
        if (!names.empty()) {
            answer.swap(names.front());
            names.pop_front();
        }
        return answer;
    }
};

// A small tank-like icon: grey hull and turret on a transparent ground.
inline Image make_icon(int w, int h, uint8_t shade = 120) {
    Image img(w, h);
    draw_rectangle(img, w / 8, h / 2, w * 7 / 8, h * 3 / 4, Rgba{shade, shade, shade, 255});
    draw_ellipse(img, w * 3 / 8, h / 3, w * 5 / 8, h / 2 + 2,
                 Rgba{uint8_t(shade + 40), uint8_t(shade + 40), uint8_t(shade + 40), 255});
    return img;
}

inline std::array<double, 5> column_sliders(const TankIconBuilderTab& tab, bool premium) {
    const ColumnStrengths s = tab.column_params(premium).strengths;
    return {s.intensity, s.brightness, s.contrast, s.saturation, s.sharpness};
}

// Gives the tab its own state with one change.
template <typename Edit>
void edit_state(TankIconBuilderTab& tab, Edit edit) {
    TankIconBuilderState state = tab.state();
    edit(state);
    tab.set_state(state);
}

inline QImage canvas_image(PreviewCanvas* canvas) {
    return canvas->picture().toImage();
}

class TankIconBuilderFixture {
  protected:
    std::unique_ptr<QTemporaryDir> dir;
    std::shared_ptr<AnsweringInteraction> ui;
    QString app() const { return dir->path(); }
    void set_up() {
        dir = std::make_unique<QTemporaryDir>();
        set_application_folder_override(dir->path());
        ui = std::make_shared<AnsweringInteraction>();
        set_vehicle_data(build_vehicle_table({}));
    }
    void tear_down() { set_application_folder_override({}); }
    void write_icon(const QString& relative, const Image& img) {
        QDir().mkpath(QFileInfo(app() + "/" + relative).absolutePath());
        QVERIFY(save_png(img, app() + "/" + relative).isEmpty());
    }
    std::unique_ptr<TankIconBuilderTab> make_tab(QWidget& page) {
        auto tab = std::make_unique<TankIconBuilderTab>(&page);
        tab->set_interaction(ui);
        tab->dialogs.pick_colour = [](const QColor&, const QString&) { return std::nullopt; };
        tab->dialogs.open_file = [](const QString&, const QString&) { return QString(); };
        tab->dialogs.save_file = [](const QString&, const QString&) { return QString(); };
        tab->dialogs.edit_web_api = [](const WebApiSettings&) { return std::nullopt; };
        return tab;
    }
};

}  // namespace tarrowind::test
