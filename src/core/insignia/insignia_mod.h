#pragma once
// Packages one DDS set as a marks-of-excellence mod: its three levels are copied under the game's texture
// names for every nation (and, on request, every special "custom" mark) and written as a .wotmod package.

#include <QString>
#include <QStringList>
#include <functional>

#include "core/support/interaction.h"

namespace tarrowind {

extern const QStringList MOE_NATIONS;       // the 10 nations
extern const QStringList MOE_CUSTOM_MARKS;  // the 97 special marks, in the game's letter case

struct MoeModRequest {
    QString set_folder;  // the folder holding {base}_1.dds .. {base}_3.dds
    QString base;        // the set's base name; empty when no set is selected
    bool include_custom = false;
    QString app_dir;   // where {name}.wotmod goes
    QString work_dir;  // where the temporary build folder is made
};

// What the window adds to the road; unset, a package of the same name is replaced and the success is a
// plain information box.
struct MoeModHooks {
    // Asked before a package of the chosen name is replaced; false asks for another name.
    std::function<bool(const QString& package_path)> may_replace;
    std::function<void(const QString& title, const QString& text, const QString& package_path)> report_made;
};

// Asks for the package name, builds, packages and reports every outcome through `ui`. Returns the path
// of the package written, or an empty string.
QString create_moe_from_set(const MoeModRequest& request, Interaction& ui, const MoeModHooks& hooks = {});

}  // namespace tarrowind
