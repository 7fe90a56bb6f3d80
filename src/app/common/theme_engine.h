#pragma once
// The 24 colour themes and the one style sheet generated from the palette in force.
//
// How tab code uses it:
// - Colours for widgets that the sheet does not cover (canvases, text areas): read `CURRENT` while
//   building, e.g. `CURRENT.canvas_bg`, or `CURRENT["canvas_bg"]`. `FONT_FAMILY` is the UI font family.
// - Ordinary Qt widgets are themed by class, no call needed: QPushButton/QToolButton (TButton), QLabel
//   (TLabel), QGroupBox (TLabelframe, title in accent), QComboBox (TMenubutton), QLineEdit (TEntry),
//   QSpinBox/QDoubleSpinBox (TSpinbox), QCheckBox (TCheckbutton), QSlider (TScale), QScrollBar, QTabWidget,
//   QFrame HLine/VLine (TSeparator), QMenu, QProgressBar, item views. Labels, check boxes and plain container
//   widgets are transparent, so they take the colour of the frame or group box they sit in.
// - Named styles: `set_widget_style(widget, "Accent.TButton")` (also "Header.TLabel", "Sub.TLabel",
// "Hint.TLabel",
//   "Cancel.TButton" or any name of your own ending in ".TButton" / ".TLabel"). The name is stored in the
//   widget's dynamic property "tstyle", which the sheet matches; the widget is re-polished at once.
// - Styles of your own: `StyleOptions o; o.foreground = "#c0392b"; configure_style("Cancel.TButton", o);`
//   sets options of a named style and restyles every widget that has it; `reset_style(name)` drops them. A
//   derived button style keeps the hover and pressed colours of TButton, as every ".TButton" style does.
// - All of this is UI-thread only. A theme change rebuilds the tabs, so widgets never need to follow one.

#include <QColor>
#include <QString>
#include <initializer_list>
#include <optional>
#include <vector>

class QWidget;

namespace tarrowind {

// A palette: fifteen colours written "#rrggbb".
struct ThemePalette {
    QString bg, bg2, bg3, fg, fg2, accent, accent_lt, accent_fg, btn_bg, btn_active, entry_bg, border, tab_bg,
        tab_fg, canvas_bg;

    // The colour of a key such as "canvas_bg"; empty for an unknown key.
    QString operator[](const QString& key) const;
    static const std::vector<QString>& keys();

    friend bool operator==(const ThemePalette&, const ThemePalette&) = default;
};

struct NamedTheme {
    QString name;
    ThemePalette palette;
};

// The themes in the order of the theme selector.
extern const std::vector<NamedTheme> THEMES;
// The palette in force; `apply_theme` replaces it with a fresh copy, so earlier copies keep old colours.
extern ThemePalette CURRENT;
extern QString CURRENT_THEME_NAME;
// "Segoe UI" on Windows, "Helvetica Neue" elsewhere.
extern const QString FONT_FAMILY;

const ThemePalette* find_theme(const QString& name);

// Makes `theme_name` the theme in force: sets CURRENT and CURRENT_THEME_NAME, installs the Fusion base
// style, the application palette and font, and the generated style sheet, and paints `root` (may be null)
// in `bg`. Returns the new CURRENT. An unknown name changes nothing and returns CURRENT.
ThemePalette apply_theme(QWidget* root, const QString& theme_name);

// The whole application style sheet for a palette (pure; exposed for tests and previews).
QString build_style_sheet(const ThemePalette& t);

// Contrast rules. Some palettes put a colour on a surface of nearly the same lightness (a `border` line on
// `bg2`, `fg2` text next to `fg`); these choose, from the palette, what stays visible.
//
// Contrast ratio of two colours by their relative luminance: 1 (equal) to 21 (black on white).
double contrast_ratio(const QColor& a, const QColor& b);
// Outline of a control or picture that must stand out from every one of `surfaces` by 3:1: the palette's
// `border` where it does, else `fg2`, else `fg`.
QString outline_colour(const ThemePalette& t, std::initializer_list<QString> surfaces);
// The first of `candidates` (skipping `other_than`) that stands out from every one of `surfaces` by 3:1;
// when none does, the one that comes closest.
QString standing_out(const ThemePalette& t, std::initializer_list<QString> candidates,
                     std::initializer_list<QString> surfaces, const QString& other_than = {});
// The keyboard focus ring of a control filled with `fill` that sits on `around`: it stands out by 3:1 from
// the fill, and from the surroundings too where the fill alone does not.
QString focus_colour(const ThemePalette& t, const QString& fill, std::initializer_list<QString> around);
// The fill of slider knobs: clear of the trough (`bg3`) and of the page (`bg`, `bg2`).
QString slider_knob_colour(const ThemePalette& t);
// Secondary text that must stay readable at 3:1 on `bg` and `bg2`: the named style "Hint.TLabel".
QString hint_colour(const ThemePalette& t);
// Text and outline of disabled controls: `fg` faded toward `bg` as far as it stays readable (4.5:1 on `bg`
// and `bg2`), so a disabled control looks different from an enabled one in every theme.
QString disabled_colour(const ThemePalette& t);

// Puts `widget` into the named style and re-polishes it.
void set_widget_style(QWidget* widget, const QString& style_name);
QString widget_style(const QWidget* widget);

// Options of a named style of your own. Unset members inherit from TButton or TLabel.
struct StyleOptions {
    std::optional<QString> background;
    std::optional<QString> foreground;
    std::optional<int> padding;    // pixels on all sides
    std::optional<int> font_size;  // points
    std::optional<bool> bold;
    friend bool operator==(const StyleOptions&, const StyleOptions&) = default;
};

// Merges `options` into the named style (name ending in ".TButton" or ".TLabel") and restyles every widget
// that has it. Returns false, changing nothing, when a colour is not "#rgb"/"#rrggbb" or a name is of
// neither kind.
bool configure_style(const QString& style_name, const StyleOptions& options);
void reset_style(const QString& style_name);
// The configured options of a named style, if any (the registry is cleared by `apply_theme`).
std::optional<StyleOptions> style_options(const QString& style_name);
// Names of all configured styles, sorted.
std::vector<QString> configured_style_names();

}  // namespace tarrowind
