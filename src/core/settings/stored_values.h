#pragma once
// Small values of the window kept in the settings document beside the tank icon builder's data: the theme
// in force, the game folder, and the last folder of each kind of file dialog. Each is a member of its own
// that older versions ignore and the store keeps like any other; a file without one reads as "not stored".

#include <QString>

#include "core/support/interaction.h"

namespace tarrowind {

// A top-level text member, or an empty string when it is missing, not text, or the file cannot be read.
// Never shows anything.
QString load_stored_text(const QString& app_dir, const char* key);
// Stores it; shows the error and returns false when the document cannot be read or written.
bool save_stored_text(const QString& app_dir, const char* key, const QString& value, Interaction& ui);

// The same for a text member of the object member `group` ("dialog_folders": {"stripe": "..."}).
QString load_stored_text(const QString& app_dir, const char* group, const QString& key);
bool save_stored_text(const QString& app_dir, const char* group, const QString& key, const QString& value,
                      Interaction& ui);

// The theme chosen last ("theme"), or empty.
QString load_theme_name(const QString& app_dir);
bool save_theme_name(const QString& app_dir, const QString& theme, Interaction& ui);

}  // namespace tarrowind
