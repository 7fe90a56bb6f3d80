#pragma once
// Turning the cap circle texture into a mod: the texture is converted to the DDS texture circle.dds by
// the converter and packed as CapCircle-{name}.wotmod in the application folder. Every outcome the user
// must see goes through the Interaction; the build folder never outlives the call.

#include <QString>
#include <functional>

#include "core/capcircle/cap_circle_renderer.h"
#include "core/support/interaction.h"

namespace tarrowind::cap_circle {

// The mod name with every character Windows forbids in file names (\ / : * ? " < > |) and every control
// character removed and the whitespace at both ends trimmed; empty when nothing usable is left (nothing,
// or dots only).
QString sanitize_mod_name(const QString& name);

// The full path of CapCircle-{name}.wotmod in `app_dir`, in the system's separators.
QString package_path(const QString& app_dir, const QString& name);

struct ModResult {
    bool success = false;
    QString wotmod_path;  // full path of the written package on success
};

// What the window adds to the road. Without them an older package is replaced and a plain box reports
// the success.
struct ModSteps {
    // Asked with the package's path before it is written; false keeps the old file and asks for another
    // name.
    std::function<bool(const QString& package_path)> may_replace;
    // Shows the success box in place of the plain one.
    std::function<void(const QString& title, const QString& text, const QString& package_path)> created;
};

// Asks for the name, renders the texture, converts it in the build folder temp_cap_build_{name} inside
// `work_dir` and writes CapCircle-{name}.wotmod into `app_dir`. Runs the converter found in `app_dir` (or
// on PATH) and waits for it.
ModResult create_mod(const Settings& settings, const QString& app_dir, const QString& work_dir,
                     Interaction& interaction, const ModSteps& steps = {});

}  // namespace tarrowind::cap_circle
