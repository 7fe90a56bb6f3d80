// Mark textures of the demo packages: one design per nation, drawn by the mark renderer.

#include <QHash>

#include "cli/demo_data.h"
#include "core/marks/mark_renderer.h"

namespace tarrowind::demo {

Image draw_insignia(const QString& nation, int level) {
    // Plain pointers are enough because the table below holds only string literals, which live as
    // long as the program.
    struct Design {
        const char* stripe;
        const char* border;
        const char* shape;
        const char* shape_colour;
    };
    // Built on the first call and shared by later ones. The keys are matched exactly, including
    // case.
    static const QHash<QString, Design> designs = {
        {"china", {"#c02020", "#f0d040", "5-Point Star", "#f0d040"}},
        {"czech", {"#2050a0", "#ffffff", "Diamond", "#d02020"}},
        {"france_uk", {"#1a3f8f", "#ffffff", "Circle", "#d02020"}},
        {"germany", {"#303030", "#e0e0e0", "4-Point Star", "#e0e0e0"}},
        {"italian", {"#208040", "#ffffff", "Circle", "#d02020"}},
        {"japan", {"#f0f0f0", "#b02020", "Circle", "#c02020"}},
        {"poland", {"#e0e0e0", "#c01830", "Square", "#c01830"}},
        {"sweden", {"#1860a8", "#f0c800", "6-Point Star", "#f0c800"}},
        {"usa", {"#ffffff", "#203060", "5-Point Star", "#203060"}},
        {"ussr", {"#b01010", "#f0d040", "5-Point Star", "#f0d040"}},
        {"custom", {"#101010", "#ff8000", "8-Point Star", "#ff8000"}},
    };
    // A nation without an entry gets the "custom" design, so the lookup never yields null strings.
    const Design d = designs.value(nation, designs.value("custom"));
    MarkSettings s;
    // Height, width and sizes are the same for all designs; nations differ only in their shape and
    // in the colours of stripe, border and shape. The shape's outline is black throughout.
    s.use_transparent_bg = true;
    s.stripe_height = 200;
    s.stripe_width = 36;
    s.stripe_color_val = d.stripe;
    s.stripe_border_color_val = d.border;
    s.stripe_border_size = 3;
    s.shape_type = d.shape;
    s.shape_size = 26;
    s.shape_color_val = d.shape_colour;
    s.shape_border_color_val = "#000000";
    // The level goes to the renderer unchanged, so one design serves all levels of a nation.
    return create_image(level, s).image;
}

}  // namespace tarrowind::demo
