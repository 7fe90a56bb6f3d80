// Hover help of the cap circle page: every control says what it changes in the texture.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <utility>
#include <vector>

#include "app/common/tooltip_helper.h"
#include "app/tabs/capcircle/tab_cap_circle.h"

namespace tarrowind {

// Called once from the constructor, after the boxes are built. The list reads the widget pointers
// when it is made, and user_image_slot is dereferenced for its thumbnail and clear button, so
// calling this any earlier would work on null pointers.
void NewCapCircleGenerator::attach_tooltips() {
    // Some texts repeat numbers that are set elsewhere and must change along with them: 1 to 10
    // copies and 1 to 30 pixels are the ranges given to make_spin, and "five times" matches a
    // strip of 1280 pixels made from 256-pixel tiles. The line breaks are placed by hand to keep
    // the tips narrow. The pairs hold QWidget pointers so that buttons, boxes, labels and the ring
    // can share one list.
    const std::vector<std::pair<QWidget*, QString>> tips = {
        {color1_button, "First colour of the pattern.\nClick to choose it in the colour picker."},
        {color2_button, "Second colour of the pattern.\nClick to choose it in the colour picker."},
        {pattern_var,
         "Pattern painted across the active zone,\nthe band the game repeats around the circle."},
        {tile_count_var, "Tiles per side of the pattern: 2 = a few large cells,\n8 = many small cells."},
        {active_zone_bg_button,
         "Background colour of the active zone (rows 154\u2013229),\nunder the pattern. Click to choose it."},
        {active_zone_bg_enabled_var,
         "Fill the active zone with its background colour.\nUntick to keep the zone transparent."},
        {load_user_image_button,
         "Browse for a picture (PNG/JPG) to lay over the pattern\nin the active zone. You can also drop one "
         "here."},
        {user_image_enabled_var,
         "Show the loaded picture over the pattern.\nUntick to hide it without losing it."},
        {user_image_slot->thumbnail(), "The picture in use. Drop a PNG or JPG here to replace it."},
        {user_image_slot->clear_button(), "Remove the loaded picture from the design."},
        {image_repeats_var,
         "Image Repeat: how many copies of the picture sit\nside by side across the zone (1\u201310)."},
        {show_guides_var,
         "Mark the active zone in the preview.\nThe guide lines never go into the mod's texture."},
        {reset_button,
         "Return every setting to its default and drop the loaded picture.\nCtrl+Z brings them back."},
        {create_mod_button,
         "Render the texture, convert it to circle.dds and pack it\nas CapCircle-<name>.wotmod in the "
         "program's folder."},
        {edge_style_var,
         "Weathering (worn lines, chips, scratches, rust, tracks \u2026)\nalong the top and bottom edges of "
         "the active zone. \"None\" keeps them clean."},
        {edge_thickness_var, "Thickness of the weathering in pixels (1\u201330)."},
        {edge_color_button, "Colour of the weathered edges.\nClick to choose it in the colour picker."},
        {edge_transparent_var,
         "Scratch the weathering out of the paint, leaving the texture\ntransparent there, instead of "
         "painting it "
         "on in the edge colour."},
        {canvas,
         "Preview of the whole 256\u00d7256 texture over a checkerboard.\nDrop a picture here to lay it over "
         "the "
         "pattern."},
        {tile_canvas, "The active zone tiled five times, as the game repeats it\naround the capture circle."},
        {ring_view,
         "The texture as the game lays it: a ring on the ground around the base.\nThe slider tilts the "
         "view."},
    };
    // Each pair gets its own Tooltip object. The angle slider inside the ring view is not in the
    // list because CapCircleRingView gives it a tip itself. A new control on the page needs an
    // entry above, as nothing here looks for widgets without one.
    for (const auto& [widget, text] : tips) new Tooltip(widget, text);
}

}  // namespace tarrowind
