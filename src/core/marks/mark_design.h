#pragma once
// The MOE creator's named design: the settings of all three mark levels, {"marks": [level 1, level 2,
// level 3]}, each an object of MarkSettings field names. Pictures are references (relative inside the
// application folder) or null; reading refuses any value the creator's controls could not hold.

#include <QString>
#include <array>
#include <nlohmann/json.hpp>

#include "core/marks/mark_renderer_settings.h"

namespace tarrowind {

using MarkSet = std::array<MarkSettings, 3>;  // levels 1, 2, 3

nlohmann::ordered_json moe_design_to_json(const QString& app_dir, const MarkSet& marks);

struct MoeDesignRead {
    MarkSet marks;
    QString error;  // empty on success
};
// Picture paths come back usable (relative ones resolved against `app_dir`).
MoeDesignRead moe_design_from_json(const QString& app_dir, const nlohmann::ordered_json& design);
// Why the design cannot be used, or empty.
QString check_moe_design(const nlohmann::ordered_json& design);

}  // namespace tarrowind
