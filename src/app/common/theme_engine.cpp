/*
 * Holds the colour themes and turns the chosen one into a Qt palette, an application style sheet
 * and, for styles configured at run time, a sheet on the widget itself. apply_theme stores the
 * palette in CURRENT, empties the registry of configured styles and restyles the application. A
 * widget carries its style name in a dynamic property that selectors in the application sheet
 * match; configure_style and reset_style change the registry and then restyle the widgets of that
 * name. Focus rings, slider knobs, hints and disabled text get their colours by measured contrast.
 * CURRENT and the registry are shared without a lock, so calls belong on the UI thread.
 */
#include "app/common/theme_engine.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPen>
#include <QPolygonF>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace tarrowind {

// The colours of a row are matched by position, in the order of the heading, so a new colour has
// to go into the same place in every row. The first row gives CURRENT and CURRENT_THEME_NAME their
// start values, so the table must not be empty.
const std::vector<NamedTheme> THEMES = {
    // clang-format off
    //                 bg         bg2        bg3        fg         fg2        accent     accent_lt  accent_fg  btn_bg     btn_active entry_bg   border     tab_bg     tab_fg     canvas_bg
    {"Dark Gold",       {"#1e1e1e", "#272727", "#323232", "#e8e4da", "#9a9588", "#c8a84b", "#d8bc6e", "#1a1505", "#3a3a3a", "#4a4a4a", "#2c2c2c", "#505050", "#2a2a2a", "#808080", "#3d3d3d"}},
    {"Light Modern",    {"#f2f4f8", "#ffffff", "#e4e9f2", "#1a1c30", "#5a6478", "#2563eb", "#4f83f5", "#ffffff", "#dce3f2", "#c8d2ea", "#ffffff", "#bbc5d8", "#dce3f2", "#5a6478", "#a0a8b8"}},
    {"Steel Dark",      {"#141e2b", "#1c2a3a", "#243348", "#c8dae8", "#6888a0", "#38bdf8", "#5ccffa", "#0a1520", "#243348", "#2e4060", "#1a2535", "#2e4060", "#1c2a3a", "#6888a0", "#1a2535"}},
    {"Peach Cream",     {"#fff7f3", "#ffffff", "#ffe5d9", "#3a2b26", "#a47165", "#ff8c69", "#ffb199", "#ffffff", "#ffe5d9", "#ffd6c7", "#ffffff", "#f2c4b2", "#ffe5d9", "#a47165", "#ffd6c7"}},
    {"Sky Candy",       {"#f0f7ff", "#ffffff", "#dbeafe", "#1e3a5f", "#5b85c3", "#60a5fa", "#93c5fd", "#ffffff", "#dbeafe", "#c7dcf7", "#ffffff", "#aac8f0", "#dbeafe", "#5b85c3", "#c7dcf7"}},
    {"Rose Blush",      {"#fff1f2", "#ffffff", "#ffe4e6", "#3f1d2e", "#a1627a", "#fb7185", "#fda4af", "#ffffff", "#ffe4e6", "#ffd6da", "#ffffff", "#f5b5bc", "#ffe4e6", "#a1627a", "#ffd6da"}},
    {"Neon Lime Blue",  {"#0a0f14", "#101822", "#16212e", "#e6faff", "#6ee7ff", "#00ff9c", "#5affc2", "#001a12", "#16212e", "#1d2c3d", "#101822", "#2a3f55", "#101822", "#6ee7ff", "#0c141c"}},
    {"Neon Amber",      {"#140f0a", "#1c1610", "#261e14", "#fff4e6", "#ffcc80", "#ff9f1c", "#ffbf69", "#2a1400", "#261e14", "#33281b", "#1c1610", "#4a3725", "#1c1610", "#ffcc80", "#1a130c"}},
    {"Cyber Teal",      {"#061414", "#0d1f1f", "#123030", "#d9ffff", "#5eead4", "#00ffd5", "#5ffff0", "#00201c", "#123030", "#1a4545", "#0d1f1f", "#2c5c5c", "#0d1f1f", "#5eead4", "#091a1a"}},
    {"Glass Purple",    {"#f5f3ff", "#ffffff", "#e9e5ff", "#2e1065", "#7c3aed", "#8b5cf6", "#c4b5fd", "#ffffff", "#ffffff", "#ffffff", "#ffffff", "#d8ccff", "#ffffff", "#7c3aed", "#ddd6fe"}},
    {"Glass Sunset",    {"#fff7ed", "#ffffff", "#ffedd5", "#7c2d12", "#ea580c", "#f97316", "#fdba74", "#ffffff", "#ffffff", "#ffffff", "#ffffff", "#fed7aa", "#ffffff", "#ea580c", "#fed7aa"}},
    {"Glass Sky",       {"#f0f9ff", "#ffffff", "#e0f2fe", "#0c4a6e", "#0284c7", "#38bdf8", "#7dd3fc", "#003344", "#ffffff", "#ffffff", "#ffffff", "#bae6fd", "#ffffff", "#0284c7", "#bae6fd"}},
    {"Midnight Purple", {"#0f0b1a", "#161022", "#1d1530", "#e9e4ff", "#9f8bd6", "#a855f7", "#c084fc", "#1a0b2e", "#1d1530", "#2a1f45", "#161022", "#3a2c5a", "#161022", "#9f8bd6", "#120d20"}},
    {"Forest Moss",     {"#0f1a12", "#16261a", "#1e3323", "#e6f2e8", "#8fbf9a", "#4ade80", "#86efac", "#052e16", "#1e3323", "#29452f", "#16261a", "#3f5f47", "#16261a", "#8fbf9a", "#132019"}},
    {"Crimson Night",   {"#140a0a", "#1c0f0f", "#261515", "#ffe4e4", "#d47a7a", "#ef4444", "#f87171", "#2a0a0a", "#261515", "#331c1c", "#1c0f0f", "#5a2a2a", "#1c0f0f", "#d47a7a", "#1a0d0d"}},
    {"Ice Mint",        {"#f0fffb", "#ffffff", "#ccfbf1", "#134e4a", "#2dd4bf", "#14b8a6", "#5eead4", "#003d38", "#ccfbf1", "#b2f5ea", "#ffffff", "#99f6e4", "#ccfbf1", "#2dd4bf", "#b2f5ea"}},
    {"Retro Arcade",    {"#0a0a0a", "#121212", "#1a1a1a", "#f5f5f5", "#ff77ff", "#00ffcc", "#66ffe0", "#001a14", "#1a1a1a", "#262626", "#121212", "#333333", "#121212", "#ff77ff", "#0f0f0f"}},
    {"Warm Sand",       {"#fdf6ec", "#ffffff", "#f5e6d3", "#3b2f2f", "#a78b6d", "#d97706", "#fbbf24", "#ffffff", "#f5e6d3", "#edd5b5", "#ffffff", "#e2c7a1", "#f5e6d3", "#a78b6d", "#edd5b5"}},
    {"Ocean Deep",      {"#020617", "#061024", "#0a1a33", "#dbeafe", "#60a5fa", "#2563eb", "#60a5fa", "#001133", "#0a1a33", "#10264d", "#061024", "#1e3a8a", "#061024", "#60a5fa", "#030b1a"}},
    {"Lavender Dream",  {"#faf5ff", "#ffffff", "#f3e8ff", "#3b0764", "#a78bfa", "#a855f7", "#d8b4fe", "#ffffff", "#f3e8ff", "#e9d5ff", "#ffffff", "#e9d5ff", "#f3e8ff", "#a78bfa", "#e9d5ff"}},
    {"Terminal Green",  {"#000000", "#050505", "#0a0a0a", "#00ff9c", "#00cc7a", "#00ff9c", "#66ffc2", "#001a12", "#0a0a0a", "#141414", "#050505", "#003d2b", "#050505", "#00cc7a", "#020202"}},
    {"Cherry Blossom",  {"#fff5f7", "#ffffff", "#ffe4ec", "#4a1d2b", "#db7093", "#ff4d6d", "#ff8fa3", "#ffffff", "#ffe4ec", "#ffd6e0", "#ffffff", "#fbb6ce", "#ffe4ec", "#db7093", "#ffd6e0"}},
    {"Slate Minimal",   {"#f8fafc", "#ffffff", "#e2e8f0", "#0f172a", "#64748b", "#0ea5e9", "#7dd3fc", "#ffffff", "#e2e8f0", "#cbd5f5", "#ffffff", "#cbd5e1", "#e2e8f0", "#64748b", "#cbd5e1"}},
    {"Amber Night",     {"#120a02", "#1a1205", "#241a0a", "#fff7ed", "#fbbf24", "#f59e0b", "#fcd34d", "#2a1400", "#241a0a", "#33240f", "#1a1205", "#5a3b12", "#1a1205", "#fbbf24", "#140c03"}},
    // clang-format on
};

// This line and the next read THEMES and must stay below it, as globals in one file are
// initialised in the order they are defined. CURRENT is a copy, so apply_theme can overwrite it
// without touching the table.
ThemePalette CURRENT = THEMES.front().palette;
QString CURRENT_THEME_NAME = THEMES.front().name;
#ifdef Q_OS_WIN
const QString FONT_FAMILY = QStringLiteral("Segoe UI");
#else
const QString FONT_FAMILY = QStringLiteral("Helvetica Neue");
#endif

namespace {

// The dynamic property that holds a widget's style name. build_style_sheet spells it out in its
// selectors, as in QLabel[tstyle="Hint.TLabel"], so both have to change together.
const char* const STYLE_PROPERTY = "tstyle";
// Set on widgets whose own style sheet this engine wrote, so a sheet a tab set itself is never cleared.
const char* const OWNED_SHEET_PROPERTY = "tstyle_owned_sheet";

// Options configured at run time, by style name. The map is built on first use and keeps its keys
// sorted, which gives configured_style_names its order. A style with no entry here looks as the
// application sheet says.
std::map<QString, StyleOptions>& registry() {
    static std::map<QString, StyleOptions> styles;
    return styles;
}

// Arrows (for combo boxes, spin boxes and scroll bars) and the check mark, painted in palette colours.
// Style sheets can only colour these through images, so each is drawn once per colour into a private
// folder. `direction` is 'u', 'd', 'l', 'r', or 'c' for the check mark.
QString arrow_image(const QString& colour, char direction) {
    // Made on the first call and kept for the rest of the run, since the style sheet refers to the
    // images by their path. The QTemporaryDir removes the folder when static objects are destroyed
    // at exit.
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder) folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/tarrowind-theme-XXXXXX");
    // Without a usable folder the path is empty, and the rules are then built without an image to
    // load.
    if (!folder->isValid()) return {};
    // Colour and direction make the name: "#c8a84b" with 'd' gives arrow_c8a84b_d.png. Another
    // theme or rule that needs the same pair finds the file and skips the painting.
    const QString path = folder->filePath(QString("arrow_%1_%2.png").arg(colour.mid(1)).arg(direction));
    if (QFile::exists(path)) return path;
    QImage img(10, 10, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The check mark is an open line with round ends and needs a pen, while the arrows further
    // down are filled shapes without one.
    if (direction == 'c') {
        p.setPen(QPen(QColor(colour), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(1.5, 5.2), QPointF(4, 7.8), QPointF(8.6, 2.2)}));
        // Ended by hand so that painting on the image is over before it is saved.
        p.end();
        img.save(path, "PNG");
        return path;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(colour));
    QPainterPath tri;
    // The points lie on the 10 by 10 image: the up arrow has its base along y = 7 and its tip at
    // (5, 2). The default case is the right arrow, so an unlisted letter draws that one too.
    switch (direction) {
        case 'u':
            tri.moveTo(1, 7), tri.lineTo(9, 7), tri.lineTo(5, 2);
            break;
        case 'd':
            tri.moveTo(1, 3), tri.lineTo(9, 3), tri.lineTo(5, 8);
            break;
        case 'l':
            tri.moveTo(7, 1), tri.lineTo(7, 9), tri.lineTo(2, 5);
            break;
        default:
            tri.moveTo(3, 1), tri.lineTo(3, 9), tri.lineTo(8, 5);
            break;
    }
    tri.closeSubpath();
    p.drawPath(tri);
    p.end();
    img.save(path, "PNG");
    return path;
}

// The quotes keep a path that contains blanks in one piece inside the style sheet.
QString url(const QString& colour, char direction) {
    return QString("url(\"%1\")").arg(arrow_image(colour, direction));
}

// Takes "#abc" and "#aabbcc", but no colour names and no form with eight digits. configure_style
// checks with it because own_sheet pastes the text into a sheet as it stands, where a malformed
// value could spoil the rule around it.
bool is_colour(const QString& text) {
    static const QRegularExpression pattern("^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$");
    return pattern.match(text).hasMatch();
}

// The dot belongs to the test: "Accent.TButton" passes, the bare "TButton" does not.
// configure_style therefore refuses the base styles and changes derived ones only.
bool is_button_style(const QString& name) {
    return name.endsWith(".TButton");
}
bool is_label_style(const QString& name) {
    return name.endsWith(".TLabel");
}

// The widget's own sheet for a configured style: its options over the inherited TButton/TLabel rules,
// with TButton's state colours repeated because a widget's own sheet outranks the application sheet.
QString own_sheet(const QString& style_name, const StyleOptions& o) {
    // The state colours are those of CURRENT at the time of writing. The finished sheet is plain
    // text and does not follow a later theme change, which is why apply_theme drops such sheets.
    const ThemePalette& t = CURRENT;
    // Only options that are set add a declaration; the application sheet supplies the rest. A
    // background of "#332211" with a padding of 6 gives "background-color: #332211; padding: 6px;
    // ".
    QString base;
    if (o.background) base += QString("background-color: %1; ").arg(*o.background);
    if (o.foreground) base += QString("color: %1; ").arg(*o.foreground);
    if (o.padding) base += QString("padding: %1px; ").arg(*o.padding);
    if (o.font_size) base += QString("font-size: %1pt; ").arg(*o.font_size);
    if (o.bold) base += QString("font-weight: %1; ").arg(*o.bold ? "bold" : "normal");
    if (is_label_style(style_name)) return QString("QLabel { %1}").arg(base);
    // The focus ring is a pixel wider than the normal border, so the padding gives that pixel back.
    const QString focus_padding =
        o.padding ? QString("%1px").arg(std::max(0, *o.padding - 1)) : QStringLiteral("5px 9px");
    // One arg call fills all nine markers, so text put in for one marker is not searched for
    // further markers. The ring is chosen against the style's own background if it has one. With a
    // padding of 6, a focused button takes 2 + 5 pixels a side, the same as 1 + 6 without focus;
    // with no padding option, 5px 9px matches the application sheet.
    return QString(
               "QAbstractButton { %1}"
               "QAbstractButton:hover { background-color: %2; color: %3; }"
               "QAbstractButton:pressed { background-color: %4; color: %5; }"
               "QAbstractButton:disabled { background-color: %6; color: %7; border: 1px solid %7; }"
               "QAbstractButton:focus { border: 2px solid %8; padding: %9; }")
        .arg(base, t.btn_active, t.fg, t.accent, t.accent_fg, t.bg, disabled_colour(t),
             focus_colour(t, o.background.value_or(t.btn_bg), {t.bg, t.bg2}), focus_padding);
}

// Brings one widget in line with its style name and the registry. A configured style gets a sheet
// of its own; a widget that had such a sheet and whose style is no longer configured loses it; a
// widget in neither group keeps the sheet it has. A widget without a style name finds no entry,
// because configure_style accepts only names with one of the two suffixes.
void restyle(QWidget* widget) {
    const QString name = widget_style(widget);
    const auto it = registry().find(name);
    if (it != registry().end()) {
        widget->setStyleSheet(own_sheet(name, it->second));
        widget->setProperty(OWNED_SHEET_PROPERTY, true);
    } else if (widget->property(OWNED_SHEET_PROPERTY).toBool()) {
        widget->setStyleSheet(QString());
        widget->setProperty(OWNED_SHEET_PROPERTY, false);
    }
    // Qt does not look at attribute selectors again just because a dynamic property has changed.
    // Taking the style off and putting it back makes it match the rules for the new name.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// Looks at every widget of the application, hidden ones included. The registry has to be changed
// before the call, since restyle reads it to decide between writing a sheet and clearing one.
void restyle_all_with(const QString& style_name) {
    for (QWidget* w : QApplication::allWidgets())
        if (widget_style(w) == style_name) restyle(w);
}

// Gives the same theme to whatever paints from the palette and not from the style sheet, so the
// two agree. Base is entry_bg here, as it is for the entry fields in the sheet.
QPalette qt_palette(const ThemePalette& t) {
    QPalette p;
    const QColor bg(t.bg), fg(t.fg), fg2(t.fg2), faded(disabled_colour(t));
    // Each group is filled completely, so no role keeps a colour of an earlier palette. The
    // disabled group differs in three text roles, WindowText, Text and ButtonText, which take the
    // faded colour.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        p.setColor(group, QPalette::Window, bg);
        p.setColor(group, QPalette::WindowText, off ? faded : fg);
        p.setColor(group, QPalette::Base, QColor(t.entry_bg));
        p.setColor(group, QPalette::AlternateBase, QColor(t.bg2));
        p.setColor(group, QPalette::Text, off ? faded : fg);
        p.setColor(group, QPalette::Button, QColor(t.btn_bg));
        p.setColor(group, QPalette::ButtonText, off ? faded : fg);
        p.setColor(group, QPalette::BrightText, QColor(t.accent_lt));
        p.setColor(group, QPalette::Highlight, QColor(t.accent));
        p.setColor(group, QPalette::HighlightedText, QColor(t.accent_fg));
        p.setColor(group, QPalette::Light, QColor(t.bg3));
        p.setColor(group, QPalette::Midlight, QColor(t.bg3));
        p.setColor(group, QPalette::Mid, QColor(t.border));
        p.setColor(group, QPalette::Dark, QColor(t.border));
        p.setColor(group, QPalette::Shadow, QColor(t.bg));
        p.setColor(group, QPalette::ToolTipBase, QColor(t.bg2));
        p.setColor(group, QPalette::ToolTipText, fg);
        p.setColor(group, QPalette::PlaceholderText, fg2);
        p.setColor(group, QPalette::Link, QColor(t.accent));
    }
    return p;
}

}  // namespace

// Looks a colour up by its field name and gives a null string for an unknown key. The pointers
// here and the names in keys() are paired by index, so both lists need the same length and order;
// a name added there alone would read past the end of this array.
QString ThemePalette::operator[](const QString& key) const {
    const QString* values[] = {&bg,       &bg2,       &bg3,       &fg,     &fg2,
                               &accent,   &accent_lt, &accent_fg, &btn_bg, &btn_active,
                               &entry_bg, &border,    &tab_bg,    &tab_fg, &canvas_bg};
    const auto& names = keys();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == key) return *values[i];
    return {};
}

const std::vector<QString>& ThemePalette::keys() {
    static const std::vector<QString> names = {"bg",       "bg2",       "bg3",       "fg",     "fg2",
                                               "accent",   "accent_lt", "accent_fg", "btn_bg", "btn_active",
                                               "entry_bg", "border",    "tab_bg",    "tab_fg", "canvas_bg"};
    return names;
}

// The comparison is exact, upper and lower case included. The pointer leads into THEMES, which is
// constant, so it stays valid while the program runs; an unknown name gives null, which
// apply_theme takes as a request to change nothing.
const ThemePalette* find_theme(const QString& name) {
    for (const NamedTheme& theme : THEMES)
        if (theme.name == name) return &theme.palette;
    return nullptr;
}

// Writes the whole application sheet for one palette. The colours come from the argument and not
// from CURRENT, so a sheet can be built for a theme that is not in use. It also paints the arrow
// images it names, through url(). Where two rules match with equal weight the later one wins, so
// the order of the calls below is part of the result.
QString build_style_sheet(const ThemePalette& t) {
    QString s;
    auto rule = [&s](const QString& text) { s += text + '\n'; };

    // Defaults for every widget; backgrounds only where a surface is meant to be painted.
    rule(QString("QWidget { color: %1; selection-background-color: %2; selection-color: %3; }")
             .arg(t.fg, t.accent, t.accent_fg));
    rule(QString("QMainWindow, QDialog { background-color: %1; }").arg(t.bg));
    // Worked out once and used for every disabled control, because disabled_colour may try many
    // shades.
    const QString faded = disabled_colour(t);
    rule(QString("QWidget:disabled { color: %1; }").arg(faded));

    // Titled group boxes.
    rule(QString("QGroupBox { background-color: %1; border: 1px solid %2; margin-top: 14px; padding: 10px "
                 "4px 4px 4px; }")
             .arg(t.bg2, t.border));
    // The title is placed in the margin of the box, and the 14px top margin set in the rule before
    // makes the room for it.
    rule(QString("QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px; "
                 "padding: 2px 4px; background-color: %1; color: %2; font-weight: bold; }")
             .arg(t.bg2, t.accent));

    // Labels.
    rule(QString("QLabel { color: %1; background-color: transparent; }").arg(t.fg));
    rule(QString("QLabel[tstyle=\"Header.TLabel\"] { color: %1; font-size: 14pt; font-weight: bold; }")
             .arg(t.accent));
    rule(QString("QLabel[tstyle=\"Sub.TLabel\"] { color: %1; font-size: 9pt; }").arg(t.fg2));
    // Not simply fg2, which in some palettes is too faint on bg or bg2; hint_colour checks that
    // first.
    rule(QString("QLabel[tstyle=\"Hint.TLabel\"] { color: %1; }").arg(hint_colour(t)));

    // Buttons: TButton, then Accent.TButton, whose rules must follow to win.
    rule(QString("QPushButton, QToolButton { background-color: %1; color: %2; border: 1px solid %3; padding: "
                 "6px 10px; }")
             .arg(t.btn_bg, t.fg, t.border));
    rule(QString("QPushButton:hover, QToolButton:hover { background-color: %1; color: %2; }")
             .arg(t.btn_active, t.fg));
    // A checked tool button shares the pressed look, so a switched-on toggle stays filled with the
    // accent. The disabled rule has to come after this one, or a checked button that is disabled
    // would keep that fill.
    rule(QString("QPushButton:pressed, QToolButton:pressed, QToolButton:checked { background-color: %1; "
                 "color: %2; }")
             .arg(t.accent, t.accent_fg));
    // Disabled buttons lose their fill and are outlined in the faded text colour, so they never pass for
    // enabled ones.
    rule(QString("QPushButton:disabled, QToolButton:disabled { background-color: %1; color: %2; border: 1px "
                 "solid %2; }")
             .arg(t.bg, faded));
    rule(
        QString(
            "QPushButton[tstyle=\"Accent.TButton\"] { background-color: %1; color: %2; border: 1px solid %1; "
            "padding: 7px 10px; font-weight: bold; }")
            .arg(t.accent, t.accent_fg));
    // The plain :hover and :pressed rules match accent buttons too. The attribute in this selector
    // makes it more specific, so the lighter accent wins over btn_active.
    rule(QString(
             "QPushButton[tstyle=\"Accent.TButton\"]:hover, QPushButton[tstyle=\"Accent.TButton\"]:pressed "
             "{ background-color: %1; border-color: %1; color: %2; }")
             .arg(t.accent_lt, t.accent_fg));
    rule(QString("QPushButton[tstyle=\"Accent.TButton\"]:disabled { background-color: %1; color: %2; border: "
                 "1px solid %2; }")
             .arg(t.bg, faded));
    // Keyboard focus: a ring a pixel wider than the border, in a colour that stands out from the control's
    // fill and from the surfaces it sits on; the padding gives the extra pixel back so nothing moves.
    rule(QString("QPushButton:focus, QToolButton:focus { border: 2px solid %1; padding: 5px 9px; }")
             .arg(focus_colour(t, t.btn_bg, {t.bg, t.bg2})));
    // Accent buttons start from a padding of 7px 10px and so go to 6px 9px, not to the 5px 9px of
    // plain buttons. The ring is measured against the accent fill.
    rule(QString("QPushButton[tstyle=\"Accent.TButton\"]:focus { border: 2px solid %1; padding: 6px 9px; }")
             .arg(focus_colour(t, t.accent, {t.bg, t.bg2})));

    // Drop-down menu buttons.
    rule(QString("QComboBox { background-color: %1; color: %2; border: 1px solid %3; padding: 5px 8px; }")
             .arg(t.btn_bg, t.fg, t.border));
    rule(QString("QComboBox:hover { background-color: %1; }").arg(t.btn_active));
    rule(
        "QComboBox::drop-down { border: none; width: 20px; subcontrol-origin: padding; subcontrol-position: "
        "center right; }");
    // Here and in the focus rules for entry fields and tabs, the border grows from one pixel to
    // two and the padding shrinks by one: 1 + 5 and 2 + 4 are both 6, so the text stays in place.
    rule(QString("QComboBox:focus { border: 2px solid %1; padding: 4px 7px; }")
             .arg(focus_colour(t, t.btn_bg, {t.bg, t.bg2})));
    rule(QString("QComboBox::down-arrow { image: %1; }").arg(url(t.fg, 'd')));
    rule(QString("QComboBox::down-arrow:hover { image: %1; }").arg(url(t.accent, 'd')));
    rule(QString("QComboBox:disabled { background-color: %1; color: %2; border: 1px solid %2; }")
             .arg(t.bg, faded));
    // Follows the hover rule, so a disabled box keeps the faded arrow under the mouse.
    rule(QString("QComboBox::down-arrow:disabled { image: %1; }").arg(url(faded, 'd')));
    rule(QString("QComboBox QAbstractItemView { background-color: %1; color: %2; border: 1px solid %3; "
                 "selection-background-color: %4; selection-color: %5; outline: none; }")
             .arg(t.bg, t.fg, t.border, t.accent, t.accent_fg));

    // Entry fields and spin boxes.
    rule(QString("QLineEdit, QAbstractSpinBox { background-color: %1; color: %2; border: 1px solid %3; "
                 "padding: 4px; }")
             .arg(t.entry_bg, t.fg, t.border));
    // Leaves room for the step buttons, which are 16px wide and sit in the padding. It must come
    // after the rule above, whose padding of 4px covers all four sides.
    rule("QAbstractSpinBox { padding-right: 18px; }");
    rule(QString("QLineEdit:focus, QAbstractSpinBox:focus { border: 2px solid %1; padding: 3px; }")
             .arg(focus_colour(t, t.entry_bg, {t.bg, t.bg2})));
    // The focus rule before it sets all four sides to 3px, which would let the number run under
    // the step buttons. 17 plus the border of 2 equals the 18 plus 1 without focus.
    rule("QAbstractSpinBox:focus { padding-right: 17px; }");
    rule(QString("QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { background-color: %1; border: "
                 "none; "
                 "width: 16px; subcontrol-origin: padding; }")
             .arg(t.entry_bg));
    rule("QAbstractSpinBox::up-button { subcontrol-position: top right; }");
    rule("QAbstractSpinBox::down-button { subcontrol-position: bottom right; }");
    rule(QString("QAbstractSpinBox::up-arrow { image: %1; } QAbstractSpinBox::down-arrow { image: %2; }")
             .arg(url(t.fg, 'u'), url(t.fg, 'd')));
    rule(QString("QAbstractSpinBox::up-arrow:hover { image: %1; } QAbstractSpinBox::down-arrow:hover { "
                 "image: %2; }")
             .arg(url(t.accent, 'u'), url(t.accent, 'd')));

    // Check and radio buttons.
    rule(QString("QCheckBox, QRadioButton { color: %1; background-color: transparent; spacing: 6px; }")
             .arg(t.fg));
    rule(QString("QCheckBox:hover { color: %1; }").arg(t.accent));
    rule(QString("QCheckBox::indicator, QRadioButton::indicator { width: 13px; height: 13px; border: 1px "
                 "solid %1; "
                 "background-color: %2; }")
             .arg(t.border, t.entry_bg));
    rule("QRadioButton::indicator { border-radius: 7px; }");
    rule(QString("QCheckBox::indicator:hover, QRadioButton::indicator:hover { border-color: %1; }")
             .arg(t.accent));
    // The mark is drawn in accent_fg because it lies on the accent fill.
    rule(QString("QCheckBox::indicator:checked { background-color: %1; border-color: %1; image: %2; }")
             .arg(t.accent, url(t.accent_fg, 'c')));
    // Style sheets have no dot for a radio button, so a gradient paints one: accent up to 55 % of
    // the radius, a short blend up to 65 %, then the field colour out to the border. The blend
    // softens the edge of the dot.
    rule(QString(
             "QRadioButton::indicator:checked { border-color: %1; background-color: qradialgradient(cx: 0.5, "
             "cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 %1, stop: 0.55 %1, stop: 0.65 %2, stop: 1 %2); "
             "}")
             .arg(t.accent, t.entry_bg));
    rule(QString("QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { border-color: %1; }")
             .arg(t.bg3));
    // The box shrinks from 13 to 11 pixels as its border grows from one to two, so it measures 15
    // pixels over all either way and the caption does not shift.
    rule(QString("QCheckBox::indicator:focus, QRadioButton::indicator:focus { border: 2px solid %1; width: "
                 "11px; height: 11px; }")
             .arg(focus_colour(t, t.entry_bg, {t.bg, t.bg2})));
    // A checked box is filled with the accent, so the ring chosen for the empty field might not
    // show on it and is picked again.
    rule(QString("QCheckBox::indicator:checked:focus { border-color: %1; }")
             .arg(focus_colour(t, t.accent, {t.bg, t.bg2})));

    // Sliders: the knob filled in a colour that stands out from its bg3 trough and from the page, outlined
    // so it keeps its shape; another such colour while hovered. A slider that has the focus (and so takes
    // the mouse wheel) shows its trough outlined and its knob ringed.
    const QString knob = slider_knob_colour(t);
    // The knob's own colour is passed as the one to leave out, so hovering shows a change. In Dark
    // Gold the knob is the accent #c8a84b and the hover colour becomes accent_lt, #d8bc6e.
    const QString knob_hover =
        standing_out(t, {t.accent_lt, t.fg, t.fg2, t.accent}, {t.bg3, t.bg, t.bg2}, knob);
    const QString knob_line = outline_colour(t, {t.bg, t.bg2});
    const QString slider_ring = focus_colour(t, knob, {t.bg, t.bg2});
    rule(QString("QSlider::groove:horizontal { background-color: %1; border: 1px solid %2; height: 6px; }")
             .arg(t.bg3, t.border));
    rule(QString("QSlider::groove:vertical { background-color: %1; border: 1px solid %2; width: 6px; }")
             .arg(t.bg3, t.border));
    // Uses the same ring colour as the focused knob, so trough and knob read as one focused
    // control.
    rule(QString("QSlider::groove:focus { border-color: %1; }").arg(slider_ring));
    rule(QString("QSlider::handle:horizontal { background-color: %1; border: 1px solid %2; width: 22px; "
                 "margin: -6px 0; }")
             .arg(knob, knob_line));
    // The negative margin lets the knob stand out past the 6px trough on both sides; with a margin
    // of zero it would be as thin as the trough.
    rule(QString("QSlider::handle:vertical { background-color: %1; border: 1px solid %2; height: 22px; "
                 "margin: 0 -6px; }")
             .arg(knob, knob_line));
    rule(QString("QSlider::handle:hover { background-color: %1; }").arg(knob_hover));
    // 20 pixels and two borders of 2 make 24, as do 22 and two borders of 1, so the knob keeps its
    // size when the slider takes the focus.
    rule(QString("QSlider::handle:horizontal:focus { border: 2px solid %1; width: 20px; }").arg(slider_ring));
    rule(QString("QSlider::handle:vertical:focus { border: 2px solid %1; height: 20px; }").arg(slider_ring));
    rule(
        QString("QSlider::handle:disabled { background-color: %1; border: 1px solid %2; }").arg(t.bg, faded));

    // Scroll bars: bg3 thumb on a bg2 trough, accent while hovered or dragged.
    rule(QString("QScrollBar:vertical { background-color: %1; border: 1px solid %2; width: 14px; margin: "
                 "14px 0; }")
             .arg(t.bg2, t.bg));
    rule(QString("QScrollBar:horizontal { background-color: %1; border: 1px solid %2; height: 14px; margin: "
                 "0 14px; }")
             .arg(t.bg2, t.bg));
    // The thumb gets a border line: in the darkest palettes bg3 on bg2 alone is not visible.
    rule(QString("QScrollBar::handle { background-color: %1; border: 1px solid %2; }").arg(t.bg3, t.border));
    // Keeps the thumb large enough to grab when the contents are very long.
    rule(
        "QScrollBar::handle:vertical { min-height: 24px; } QScrollBar::handle:horizontal { min-width: 24px; "
        "}");
    rule(QString("QScrollBar::handle:hover, QScrollBar::handle:pressed { background-color: %1; }")
             .arg(t.accent));
    // The arrow buttons are positioned in the margin of the bar, where the two rules at the start
    // of this block leave 14px free at each end. Their sizes below have to match that margin, or
    // they would overlap the trough or leave a gap.
    rule(QString("QScrollBar::add-line, QScrollBar::sub-line { background-color: %1; border: 1px solid %2; "
                 "subcontrol-origin: margin; }")
             .arg(t.bg3, t.bg));
    rule("QScrollBar::add-line:vertical { height: 14px; subcontrol-position: bottom; }");
    rule("QScrollBar::sub-line:vertical { height: 14px; subcontrol-position: top; }");
    rule("QScrollBar::add-line:horizontal { width: 14px; subcontrol-position: right; }");
    rule("QScrollBar::sub-line:horizontal { width: 14px; subcontrol-position: left; }");
    // The areas before and after the thumb stay unpainted, so the trough colour of the bar shows
    // through.
    rule("QScrollBar::add-page, QScrollBar::sub-page { background: none; }");
    rule(QString("QScrollBar::up-arrow { image: %1; } QScrollBar::down-arrow { image: %2; } "
                 "QScrollBar::left-arrow { image: %3; } QScrollBar::right-arrow { image: %4; }")
             .arg(url(t.fg2, 'u'), url(t.fg2, 'd'), url(t.fg2, 'l'), url(t.fg2, 'r')));
    rule(
        QString("QScrollBar::up-arrow:hover { image: %1; } QScrollBar::down-arrow:hover { image: %2; } "
                "QScrollBar::left-arrow:hover { image: %3; } QScrollBar::right-arrow:hover { image: %4; }")
            .arg(url(t.accent_fg, 'u'), url(t.accent_fg, 'd'), url(t.accent_fg, 'l'), url(t.accent_fg, 'r')));

    // Tab control.
    rule(QString("QTabWidget::pane { background-color: %1; border: 1px solid %2; top: -1px; }")
             .arg(t.bg, t.border));
    rule("QTabWidget::tab-bar { left: 4px; }");
    rule("QTabBar { qproperty-drawBase: 0; background: transparent; }");
    rule(QString("QTabBar::tab { background-color: %1; color: %2; border: 1px solid %3; padding: 8px 18px; "
                 "margin-top: 6px; margin-right: 2px; }")
             .arg(t.tab_bg, t.tab_fg, t.border));
    rule(QString("QTabBar::tab:hover { background-color: %1; color: %2; }").arg(t.btn_active, t.fg));
    rule(QString("QTabBar::tab:selected { background-color: %1; color: %2; font-weight: bold; }")
             .arg(t.accent, t.accent_fg));
    // Only bg is passed as a surface, as the tabs lie on the page and not inside a group box with
    // its bg2 fill.
    rule(QString("QTabBar::tab:selected:focus { border: 2px solid %1; padding: 7px 17px; }")
             .arg(focus_colour(t, t.accent, {t.bg})));

    // Separators, menus, progress bars and item views.
    rule(QString("QFrame[frameShape=\"4\"] { background-color: %1; border: none; max-height: 1px; "
                 "min-height: 1px; }")
             .arg(t.border));
    // frameShape 5 is QFrame::VLine, and 4 in the rule above is QFrame::HLine. Each is held to one
    // pixel across and filled, so the line is the background of the frame and not a border.
    rule(QString("QFrame[frameShape=\"5\"] { background-color: %1; border: none; max-width: 1px; min-width: "
                 "1px; }")
             .arg(t.border));
    rule(QString("QMenu { background-color: %1; color: %2; border: 1px solid %3; }")
             .arg(t.bg, t.fg, t.border));
    rule("QMenu::item { padding: 4px 20px; }");
    rule(QString("QMenu::item:selected { background-color: %1; color: %2; }").arg(t.accent, t.accent_fg));
    rule(QString("QMenu::separator { height: 1px; background-color: %1; margin: 3px 6px; }").arg(t.border));
    rule(
        QString("QProgressBar { background-color: %1; border: 1px solid %2; color: %3; text-align: center; }")
            .arg(t.bg3, t.border, t.fg));
    rule(QString("QProgressBar::chunk { background-color: %1; }").arg(t.accent));
    rule(QString("QAbstractItemView, QTextEdit, QPlainTextEdit { background-color: %1; color: %2; "
                 "border: 1px solid %3; }")
             .arg(t.entry_bg, t.fg, t.border));
    // Only the colour of the border changes here, its width stays one pixel, so this focus rule
    // needs no change of padding.
    rule(QString("QAbstractItemView:focus, QTextEdit:focus, QPlainTextEdit:focus { border-color: %1; }")
             .arg(focus_colour(t, t.entry_bg, {t.bg, t.bg2})));
    rule(QString(
             "QHeaderView::section { background-color: %1; color: %2; border: 1px solid %3; padding: 4px; }")
             .arg(t.btn_bg, t.fg, t.border));
    // Lets the page behind a scroll area show through instead of painting a surface of its own.
    rule(QString("QScrollArea { background-color: transparent; border: none; }"));
    return s;
}

// The contrast of two colours by the WCAG formula, from 1 for equal colours to 21 for black on
// white: (1 + 0.05) / (0 + 0.05). The order of the arguments makes no difference, as the lighter
// one goes on top. The colour pickers below ask for at least 3.0, disabled_colour for 4.5.
double contrast_ratio(const QColor& a, const QColor& b) {
    // Each channel is made linear before the weighted sum, in which green counts most and blue
    // least.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Finds a line colour that reaches 3.0 on every surface given, trying border, then fg2. In Dark
// Gold, border reaches only about 2.1 on bg and is passed over, while fg2 has about 5.0 on bg2 and
// is taken. fg is the last resort and is returned without a test.
QString outline_colour(const ThemePalette& t, std::initializer_list<QString> surfaces) {
    const auto stands_out = [&](const QString& colour) {
        for (const QString& surface : surfaces)
            if (contrast_ratio(QColor(colour), QColor(surface)) < 3.0) return false;
        return true;
    };
    for (const QString& colour : {t.border, t.fg2})
        if (stands_out(colour)) return colour;
    return t.fg;
}

// Returns the first candidate that reaches 3.0 on all the surfaces, so the order of the list is an
// order of preference. If none does, the one whose poorest contrast is highest wins. A candidate
// equal to other_than is skipped, and if that leaves nothing the result is fg.
QString standing_out(const ThemePalette& t, std::initializer_list<QString> candidates,
                     std::initializer_list<QString> surfaces, const QString& other_than) {
    // A colour is judged by the surface it shows up on least. The search starts at 21, the highest
    // ratio there is, so the first surface sets the value.
    const auto weakest = [&](const QString& colour) {
        double least = 21.0;
        for (const QString& surface : surfaces)
            least = std::min(least, contrast_ratio(QColor(colour), QColor(surface)));
        return least;
    };
    QString best;
    double best_weakest = 0.0;
    for (const QString& colour : candidates) {
        if (colour == other_than) continue;
        const double w = weakest(colour);
        if (w >= 3.0) return colour;
        if (w > best_weakest) best = colour, best_weakest = w;
    }
    return best.isEmpty() ? t.fg : best;
}

// Picks a ring colour much as standing_out does, but from a fixed list and against surfaces that
// depend on the fill. On an accent button in Dark Gold the fill already has more than 3.0 on bg
// and bg2, so only the fill counts. accent, fg, accent_lt and fg2 all stay below 2 on it, and
// accent_fg, with almost 8, becomes the ring.
QString focus_colour(const ThemePalette& t, const QString& fill, std::initializer_list<QString> around) {
    // The ring borders the fill on its inside. Where the fill already stands out from the page, the
    // control's edge is visible anyway and the ring has to stand out from the fill only.
    std::vector<QString> surfaces{fill};
    // Adds a surface only when the fill blends into it. For btn_bg in Dark Gold the contrast to bg
    // is about 1.5, so the ring must stand out from bg as well.
    for (const QString& surface : around)
        if (contrast_ratio(QColor(fill), QColor(surface)) < 3.0) surfaces.push_back(surface);
    QString best;
    double best_weakest = 0.0;
    for (const QString& colour : {t.accent, t.fg, t.accent_lt, t.fg2, t.accent_fg, t.bg}) {
        double weakest = 21.0;
        for (const QString& surface : surfaces)
            weakest = std::min(weakest, contrast_ratio(QColor(colour), QColor(surface)));
        if (weakest >= 3.0) return colour;
        if (weakest > best_weakest) best = colour, best_weakest = weakest;
    }
    // Reached when no colour got to 3.0. A ratio is at least 1, so the first candidate has already
    // replaced the starting 0 and best is not empty.
    return best;
}

// Prefers the accent, but not at any price: in Sky Candy it reaches only about 2.5 on the white
// bg2, so fg2 becomes the knob. build_style_sheet derives the hover and ring colours from this
// result.
QString slider_knob_colour(const ThemePalette& t) {
    return standing_out(t, {t.accent, t.fg2, t.fg}, {t.bg3, t.bg, t.bg2});
}

// Prefers the quiet fg2 and turns to border and then fg where that is too faint on the page or in
// a group box.
QString hint_colour(const ThemePalette& t) {
    return standing_out(t, {t.fg2, t.border, t.fg}, {t.bg, t.bg2});
}

// Fades fg toward bg as far as the text remains readable on both bg and bg2. The limit is 4.5 and
// not 3.0, because this colour is used for text.
QString disabled_colour(const ThemePalette& t) {
    const QColor fg(t.fg), bg(t.bg), bg2(t.bg2);
    const auto readable = [&](const QColor& c) {
        return contrast_ratio(c, bg) >= 4.5 && contrast_ratio(c, bg2) >= 4.5;
    };
    // From 60 % of the way toward bg back to fg, in steps of 2 %: the first shade that is still readable.
    for (int percent = 60; percent > 0; percent -= 2) {
        // At 60 % Dark Gold mixes #e8e4da and #1e1e1e into #6f6d69; red, for one, is 232 - 202 *
        // 0.6, rounded to 111. That has a contrast of only about 2.9 on bg2, so the loop goes on
        // to 58 % and lighter shades.
        const double f = percent / 100.0;
        const auto mix = [f](int from, int to) { return int(std::lround(from + (to - from) * f)); };
        const QColor mixed(mix(fg.red(), bg.red()), mix(fg.green(), bg.green()), mix(fg.blue(), bg.blue()));
        if (readable(mixed)) return mixed.name();
    }
    // Reached when even the 2 % mix is below the limit; the disabled text then looks like normal
    // text.
    return t.fg;
}

// Switches the whole application to a theme and returns the palette now in force. An unknown name
// changes nothing and returns the old palette, so a caller can compare CURRENT_THEME_NAME to see
// whether the switch took place. Options set by configure_style are lost and have to be configured
// again afterwards.
ThemePalette apply_theme(QWidget* root, const QString& theme_name) {
    const ThemePalette* palette = find_theme(theme_name);
    if (!palette) return CURRENT;
    CURRENT_THEME_NAME = theme_name;
    CURRENT = *palette;
    // Styles configured for the old theme's widgets end with them; the tabs are rebuilt after this.
    registry().clear();

    if (qApp) {
        if (QApplication::style()->name().compare("fusion", Qt::CaseInsensitive) != 0)
            QApplication::setStyle(QStyleFactory::create("Fusion"));
        QApplication::setPalette(qt_palette(CURRENT));
        QApplication::setFont(QFont(FONT_FAMILY, 10));
        qApp->setStyleSheet(build_style_sheet(CURRENT));
        // The registry is empty by now, so restyle takes its second branch and clears these
        // sheets. Left in place, they would go on showing the old theme's colours over the new
        // application sheet.
        for (QWidget* w : QApplication::allWidgets())
            if (w->property(OWNED_SHEET_PROPERTY).toBool()) restyle(w);
    }
    // The sheet paints a background for QMainWindow and QDialog only. A root of another type is
    // filled through its palette, which needs autoFillBackground switched on.
    if (root) {
        QPalette p = root->palette();
        p.setColor(QPalette::Window, QColor(CURRENT.bg));
        root->setPalette(p);
        root->setAutoFillBackground(true);
    }
    return CURRENT;
}

// The property has to be set before restyle, which reads the name back from it. A name without a
// registry entry is fine: the application sheet may have a rule for it, and otherwise the widget
// looks like a plain one of its type.
void set_widget_style(QWidget* widget, const QString& style_name) {
    if (!widget) return;
    widget->setProperty(STYLE_PROPERTY, style_name);
    restyle(widget);
}

// Gives an empty string both for a null widget and for one that was never given a style.
QString widget_style(const QWidget* widget) {
    return widget ? widget->property(STYLE_PROPERTY).toString() : QString();
}

// Merges the options that are set into the style's entry and leaves the others as they were: a
// padding of 4 in one call and bold in the next leave the style with both. Widgets that already
// have the style change at once, and later ones pick it up in set_widget_style.
bool configure_style(const QString& style_name, const StyleOptions& options) {
    if (!is_button_style(style_name) && !is_label_style(style_name)) return false;
    // All checks come before the registry is touched, so a refused call leaves the style as it
    // was.
    for (const auto& colour : {options.background, options.foreground})
        if (colour && !is_colour(*colour)) return false;
    // Creates an empty entry the first time a style is configured.
    StyleOptions& merged = registry()[style_name];
    if (options.background) merged.background = options.background;
    if (options.foreground) merged.foreground = options.foreground;
    if (options.padding) merged.padding = options.padding;
    if (options.font_size) merged.font_size = options.font_size;
    if (options.bold) merged.bold = options.bold;
    restyle_all_with(style_name);
    return true;
}

// Takes back everything configured for the style, so its widgets return to the application sheet.
// The entry is erased first, because restyle clears a sheet only when it finds none; a style that
// was not configured costs no pass over the widgets.
void reset_style(const QString& style_name) {
    if (registry().erase(style_name) > 0) restyle_all_with(style_name);
}

// Returns a copy of what was configured, so changing it has no effect on the style. Values that
// come from the application sheet are not in it, and a style known only there gives nullopt.
std::optional<StyleOptions> style_options(const QString& style_name) {
    const auto it = registry().find(style_name);
    if (it == registry().end()) return std::nullopt;
    return it->second;
}

std::vector<QString> configured_style_names() {
    std::vector<QString> names;
    for (const auto& entry : registry()) names.push_back(entry.first);
    return names;
}

}  // namespace tarrowind
