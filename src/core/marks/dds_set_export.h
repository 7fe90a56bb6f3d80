#pragma once
// Writes the three levels of a mark design as a DDS set: {set}_1.dds, {set}_2.dds and {set}_3.dds in
// images/Insignia under the application folder, through temporary PNGs and the texture converter.
// Runs on the caller's thread; every outcome the user must see goes through `ui`.

#include <QString>
#include <array>
#include <functional>

#include "core/marks/mark_renderer_settings.h"
#include "core/support/interaction.h"

namespace tarrowind {

// The typed set name without the characters a file name cannot hold (control characters included),
// trimmed at both ends; empty when nothing usable is left (nothing, or dots only).
QString sanitize_set_name(const QString& typed);

struct DdsSetResult {
    bool success = false;
    QString set_name;  // the sanitised name, once one was accepted
};

// marks[0..2] are the settings of levels 1 to 3. `on_created`, when given, receives the set's base name
// after all three files were written. `may_replace`, when given, is asked about the first file of an
// existing set of the same name; false asks for another name.
DdsSetResult create_dds_set(const QString& app_dir, const std::array<MarkSettings, 3>& marks, Interaction& ui,
                            const std::function<void(const QString&)>& on_created = {},
                            const std::function<bool(const QString& path)>& may_replace = {});

}  // namespace tarrowind
