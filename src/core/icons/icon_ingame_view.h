#pragma once
// The "In game" view of a tank icon: the icon as the player meets it, in a row of tech-tree cells beside
// its neighbours from the same folder and in a carousel slot. Icons are resized with the batch's own
// resize, so every icon pixel of the view is the pixel the batch writes, laid over a dark card.

#include <QString>
#include <QStringList>
#include <vector>

#include "core/icons/batch_export.h"
#include "core/icons/vehicle_data.h"
#include "core/image/image.h"

namespace tarrowind {

// Icons on each side of the current one in the tech-tree row.
constexpr int INGAME_NEIGHBOURS_PER_SIDE = 2;

struct IngameRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where everything lies in the view; every length doubles in HD.
struct IngameLayout {
    BatchTarget cell_target, carousel_target;  // the batch sizes the icons are shown at
    int width = 0, height = 0;                 // the whole view
    std::vector<IngameRect> cards;       // tech-tree cards, left to right; the current one in the middle
    std::vector<IngameRect> cell_icons;  // the icon inside each card
    IngameRect carousel_card, carousel_icon;
    int scale = 1;  // 2 in HD
};
IngameLayout ingame_layout(bool hd);

// The picture resized to each target exactly as the batch resizes it before writing.
std::vector<Image> resize_like_batch(const Image& rendered, const std::vector<BatchTarget>& targets);

// One icon as a tech-tree cell shows it: already at the cell size.
struct IngameCell {
    Image icon;  // null for an empty cell
    VehicleRecord vehicle;
    QString file_name;  // names the vehicle when the vehicle data does not know it
};
// A neighbour's cell from its rendered icon.
IngameCell ingame_cell(const Image& rendered, const VehicleRecord& vehicle, const QString& file_name,
                       bool hd);

// "I" to "X" and beyond; empty for tiers below 1.
QString roman_numeral(int tier);

// The whole view: `rendered` is the current icon as the column renders it (any size; the batch's sizes
// come from it), `before` and `after` the neighbours' cells nearest first; missing ones leave empty cells.
Image render_ingame_view(const Image& rendered, const VehicleRecord& vehicle, const QString& file_name,
                         const std::vector<IngameCell>& before, const std::vector<IngameCell>& after,
                         bool hd);

// The names of the neighbours of `current` in `files` (the folder's icons in the tab's order), nearest
// first, up to INGAME_NEIGHBOURS_PER_SIDE each side; the list wraps around as the tab's stepping does.
struct IngameNeighbourNames {
    QStringList before, after;
};
IngameNeighbourNames ingame_neighbour_names(const QStringList& files, int current);

}  // namespace tarrowind
