/*
 * Computes a layout first and then paints into it: ingame_layout turns the batch's target sizes
 * into card and icon rectangles, and render_ingame_view draws a card into each card rectangle and
 * composites the icon on top. Icons are brought to size beforehand, by ingame_cell for the
 * neighbours and by resize_like_batch for the current one, and are not scaled while painting. The
 * same `hd` flag must therefore be used for the cells and for the view. ingame_neighbour_names
 * only picks file names, from which a caller can render the neighbours.
 */
#include "core/icons/icon_ingame_view.h"

#include <QFileInfo>

#include "core/image/draw.h"
#include "core/image/image_ops.h"

namespace tarrowind {

namespace {

// Base lengths (doubled in HD): card padding, the band above the icon (tier and class marker), the band
// below it (name) and the spaces between cards and around the view.
constexpr int CARD_PAD = 4, CELL_HEADER = 16, CELL_FOOTER = 16, CARD_GAP = 8, MARGIN = 12;
// Lengths of the carousel slot. Its header is taller than a cell's because it also holds the name,
// so the slot has no footer.
constexpr int SLOT_PAD = 6, SLOT_HEADER = 24, SECTION_GAP = 16;

constexpr Rgba VIEW_BG{14, 15, 17, 255};
constexpr Rgba CARD_BG{34, 35, 38, 255};
constexpr Rgba CARD_BORDER{58, 60, 64, 255};
constexpr Rgba CURRENT_BORDER{214, 170, 76, 255};
constexpr Rgba EMPTY_CARD_BG{22, 23, 25, 255};
constexpr Rgba TEXT{232, 228, 216, 255};
constexpr Rgba PREMIUM_TEXT{255, 200, 100, 255};
constexpr Rgba TIER_TEXT{178, 176, 168, 255};

// The class marker in a square box of side `s` at (x, y): one to three bars in a diamond for the light,
// medium and heavy tanks, a triangle pointing down for tank destroyers, a square for artillery.
void draw_class_marker(Image& img, int x, int y, int s, const QString& type, Rgba colour) {
    // Lower-casing makes the match independent of letter case; a type that is none of the five
    // draws nothing.
    const QString t = type.toLower();
    const double cx = x + s / 2.0, cy = y + s / 2.0, r = s / 2.0;
    if (t == "at-spg") {
        draw_polygon(
            img, {{double(x), double(y + s / 5)}, {double(x + s), double(y + s / 5)}, {cx, double(y + s)}},
            colour);
    } else if (t == "spg") {
        draw_rectangle(img, x + s / 6, y + s / 6, x + s - 1 - s / 6, y + s - 1 - s / 6, colour);
    } else if (t == "lighttank" || t == "mediumtank" || t == "heavytank") {
        draw_polygon(img, {{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}}, std::nullopt, colour,
                     std::max(1, s / 10));
        const int bars = t == "lighttank" ? 1 : t == "mediumtank" ? 2 : 3;
        const int bar_h = std::max(1, s / 10), step = bar_h * 2;
        // Centres the stack of bars without the gap after the last one: s = 24 gives bar_h 2 and
        // step 4, so three bars take 10 pixels and start 5 above the centre.
        const int top = int(cy) - (bars * step - bar_h) / 2;
        for (int i = 0; i < bars; ++i)
            draw_rectangle(img, int(cx - r / 2), top + i * step, int(cx + r / 2), top + i * step + bar_h - 1,
                           colour);
    }
}

QString display_name(const VehicleRecord& vehicle, const QString& file_name) {
    // The file name that stands in loses its last suffix only: "a.b.png" gives "a.b".
    if (!vehicle.short_name.isEmpty()) return vehicle.short_name;
    return QFileInfo(file_name).completeBaseName();
}

// Tier numeral, class marker and name of one card; the icon itself is laid over the card by the caller.
void draw_card(Image& view, const IngameRect& card, const IngameRect& icon, int header, int s,
               const VehicleRecord& vehicle, const QString& name, Rgba border) {
    draw_rectangle(view, card.x, card.y, card.x + card.width - 1, card.y + card.height - 1, CARD_BG, border,
                   s);
    // A header taller than a cell's marks the carousel slot, which gets larger text: 14 pixels
    // instead of 11, or 28 instead of 22 in HD.
    const int text_px = 11 * s + (header > CELL_HEADER * s ? 3 * s : 0);
    const int band_y = icon.y - header;
    int x = icon.x + s;
    if (vehicle.tier) {
        draw_text(view, x, band_y + (header - text_px) / 2 - s, roman_numeral(*vehicle.tier), text_px,
                  TIER_TEXT);
        x += text_px * 2;
    }
    const int marker = text_px - 2 * s;
    draw_class_marker(view, x, band_y + (header - marker) / 2, marker, vehicle.type, TEXT);
    const Rgba name_colour = vehicle.is_premium ? PREMIUM_TEXT : TEXT;
    if (header > CELL_HEADER * s)  // the carousel names the vehicle in its header, beside the marker
        draw_text(view, x + marker + 4 * s, band_y + (header - text_px) / 2 - s, name, text_px, name_colour);
    else
        draw_text(view, icon.x + s, icon.y + icon.height + s, name, text_px, name_colour);
}

}  // namespace

IngameLayout ingame_layout(bool hd) {
    IngameLayout l;
    l.scale = hd ? 2 : 1;
    const int s = l.scale;
    l.cell_target = hd ? TECH_TREE_HD_TARGET : TECH_TREE_TARGET;
    l.carousel_target = hd ? CAROUSEL_HD_TARGET : CAROUSEL_TARGET;
    const int cells = 2 * INGAME_NEIGHBOURS_PER_SIDE + 1;
    const int card_w = l.cell_target.width + 2 * CARD_PAD * s;
    const int card_h = l.cell_target.height + (2 * CARD_PAD + CELL_HEADER + CELL_FOOTER) * s;
    const int row_w = cells * card_w + (cells - 1) * CARD_GAP * s;
    const int slot_w = l.carousel_target.width + 2 * SLOT_PAD * s;
    const int slot_h = l.carousel_target.height + (2 * SLOT_PAD + SLOT_HEADER) * s;
    // The wider of the row and the slot sets the width; both are centred, so the narrower one gets
    // larger side margins.
    l.width = 2 * MARGIN * s + std::max(row_w, slot_w);
    l.height = (2 * MARGIN + SECTION_GAP) * s + card_h + slot_h;
    const int row_x = (l.width - row_w) / 2;
    for (int i = 0; i < cells; ++i) {
        const IngameRect card{row_x + i * (card_w + CARD_GAP * s), MARGIN * s, card_w, card_h};
        l.cards.push_back(card);
        l.cell_icons.push_back({card.x + CARD_PAD * s, card.y + (CARD_PAD + CELL_HEADER) * s,
                                l.cell_target.width, l.cell_target.height});
    }
    l.carousel_card = {(l.width - slot_w) / 2, (MARGIN + SECTION_GAP) * s + card_h, slot_w, slot_h};
    l.carousel_icon = {l.carousel_card.x + SLOT_PAD * s, l.carousel_card.y + (SLOT_PAD + SLOT_HEADER) * s,
                       l.carousel_target.width, l.carousel_target.height};
    return l;
}

std::vector<Image> resize_like_batch(const Image& rendered, const std::vector<BatchTarget>& targets) {
    // The batch skips the resize for a target of the rendered size and resizes to the others in one call.
    const auto same_size = [&](const BatchTarget& t) {
        return rendered.width() == t.width && rendered.height() == t.height;
    };
    std::vector<std::pair<int, int>> sizes;
    for (const BatchTarget& t : targets)
        if (!same_size(t)) sizes.push_back({t.width, t.height});
    const std::vector<Image> resized = resize_lanczos_each(rendered, sizes);
    std::vector<Image> out;
    size_t next = 0;
    // Repeats the same test in the same order, so `next` stays in step with `sizes`: of two
    // targets where the first has the rendered size, the second takes resized[0].
    for (const BatchTarget& t : targets) out.push_back(same_size(t) ? rendered : resized[next++]);
    return out;
}

IngameCell ingame_cell(const Image& rendered, const VehicleRecord& vehicle, const QString& file_name,
                       bool hd) {
    // Must be the size ingame_layout(hd) gives its cells, because the view lays the icon down
    // without scaling it.
    const BatchTarget target = hd ? TECH_TREE_HD_TARGET : TECH_TREE_TARGET;
    return {resize_like_batch(rendered, {target})[0], vehicle, file_name};
}

QString roman_numeral(int tier) {
    // Listing IX and IV as values of their own makes plain subtraction enough: 14 takes X, then
    // IV. A tier below 1 never enters the inner loop.
    static const std::pair<int, const char*> digits[] = {{10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}};
    QString out;
    for (const auto& [value, text] : digits)
        for (; tier >= value; tier -= value) out += QLatin1String(text);
    return out;
}

Image render_ingame_view(const Image& rendered, const VehicleRecord& vehicle, const QString& file_name,
                         const std::vector<IngameCell>& before, const std::vector<IngameCell>& after,
                         bool hd) {
    const IngameLayout l = ingame_layout(hd);
    const int s = l.scale;
    Image view(l.width, l.height, VIEW_BG);
    const std::vector<Image> sized = resize_like_batch(rendered, {l.cell_target, l.carousel_target});

    const int middle = INGAME_NEIGHBOURS_PER_SIDE;
    for (int i = 0; i < int(l.cards.size()); ++i) {
        const IngameRect& card = l.cards[i];
        const IngameRect& icon = l.cell_icons[i];
        const int side = i - middle;  // negative before the current icon, positive after it
        const IngameCell* cell = nullptr;
        // The neighbour lists start at the nearest, so the card left of the middle (side -1) shows
        // before[0] and the outermost one (side -2) before[1].
        if (side < 0 && -side <= int(before.size())) cell = &before[-side - 1];
        if (side > 0 && side <= int(after.size())) cell = &after[side - 1];
        if (side == 0) {
            draw_card(view, card, icon, CELL_HEADER * s, s, vehicle, display_name(vehicle, file_name),
                      CURRENT_BORDER);
            // The card has to be drawn first, since its background fill would cover the icon.
            alpha_composite(view, sized[0], icon.x, icon.y);
        } else if (cell && !cell->icon.is_null()) {
            draw_card(view, card, icon, CELL_HEADER * s, s, cell->vehicle,
                      display_name(cell->vehicle, cell->file_name), CARD_BORDER);
            alpha_composite(view, cell->icon, icon.x, icon.y);
        } else {
            draw_rectangle(view, card.x, card.y, card.x + card.width - 1, card.y + card.height - 1,
                           EMPTY_CARD_BG, CARD_BORDER, s);
        }
    }
    draw_card(view, l.carousel_card, l.carousel_icon, SLOT_HEADER * s, s, vehicle,
              display_name(vehicle, file_name), CURRENT_BORDER);
    alpha_composite(view, sized[1], l.carousel_icon.x, l.carousel_icon.y);
    return view;
}

IngameNeighbourNames ingame_neighbour_names(const QStringList& files, int current) {
    IngameNeighbourNames out;
    const int n = int(files.size());
    // An empty list ends here too, which keeps n = 0 out of the remainders below.
    if (current < 0 || current >= n) return out;
    // Never more neighbours than other icons, so a small folder shows each icon once.
    const int per_side = std::min(INGAME_NEIGHBOURS_PER_SIDE, (n - 1) / 2);
    // With 4 files (4 - 1) / 2 leaves 1 per side, with 2 files none; from 5 files on the full
    // number is reached.
    for (int k = 1; k <= per_side; ++k) {
        // A C++ remainder takes the sign of the dividend, so n is added before the second one:
        // current 0, k 1 and n 5 give -1, then 4.
        out.before << files[((current - k) % n + n) % n];
        out.after << files[(current + k) % n];
    }
    return out;
}

}  // namespace tarrowind
