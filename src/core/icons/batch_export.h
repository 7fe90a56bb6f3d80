#pragma once
// The batch export of the tank icon builder: every extracted icon recoloured with its column's parameters,
// given its background, resized to the game's icon sizes and written into the res tree of the application
// folder.
//
// Threads: save_all_process runs on one batch thread and drives a pool of rendering threads. `ui` and the
// progress callback are called on the batch thread only; the cancel flag may be set from any thread.

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "core/icons/icon_extraction.h"
#include "core/icons/pool_size.h"
#include "core/image/image.h"
#include "core/settings/background_mode.h"
#include "core/settings/column_params.h"
#include "core/support/interaction.h"

namespace tarrowind {

// A folder below res and the size its icons are written at.
struct BatchTarget {
    QString folder;  // e.g. gui/maps/icons/vehicle/x120x96/
    int width = 0, height = 0;
    friend bool operator==(const BatchTarget&, const BatchTarget&) = default;
};

inline const BatchTarget TECH_TREE_TARGET{QStringLiteral("gui/maps/icons/vehicle/x120x96/"), 120, 96};
inline const BatchTarget CAROUSEL_TARGET{QStringLiteral("gui/maps/icons/vehicle/x380x304/"), 380, 304};
inline const BatchTarget TECH_TREE_HD_TARGET{QStringLiteral("gui/maps/icons/vehicle/x240x192/"), 240, 192};
inline const BatchTarget CAROUSEL_HD_TARGET{QStringLiteral("gui/maps/icons/vehicle/x760x608/"), 760, 608};

// Everything the batch needs, captured when it starts; the batch never reads the tab afterwards.
struct BatchRequest {
    QString app_dir;
    std::vector<BatchTarget> targets;
    std::optional<bool> premium_filter;  // only premium (true) or only non-premium vehicles (false)
    QString type_filter;                 // exact vehicle type; empty for all
    // Only the extracted icons of these file names (folders ignored, letter case too); absent for all.
    std::optional<QStringList> only_files;
    // The column a vehicle's icon is rendered with: premium vehicles the premium one, all others the other.
    ColumnParams premium = PREMIUM_COLUMN_DEFAULTS;
    ColumnParams non_premium = NON_PREMIUM_COLUMN_DEFAULTS;
    BackgroundMode background_mode = BackgroundMode::None;
    double bg_scale = 100, bg_rotate = 0, bg_x = 0, bg_y = 0;  // Scale slider in per cent, degrees, pixels
    QString nation_set, tier_set, type_set;
    QString custom_background_path;             // for mode "user"; empty for none
    IconProgressCallback progress;              // (done, total, file name) after each collected icon
    std::shared_ptr<std::atomic<bool>> cancel;  // may be null
    int threads = 0;  // rendering threads; 0 means one per logical processor, at most 8
};

struct BatchResult {
    bool started = false;  // false when the batch stopped before rendering (no data, no icons)
    bool cancelled = false;
    int total = 0;        // icons selected
    int done = 0;         // tasks collected
    int saved = 0;        // files written by the collected tasks
    QStringList written;  // those files, as paths below res/ with '/' separators
    QStringList errors;   // "file name: error", in finishing order
};

// Runs the whole batch and reports its outcome through `ui`; returns the same outcome.
BatchResult save_all_process(const BatchRequest& request, Interaction& ui);

}  // namespace tarrowind
