#pragma once
// Folders the program writes into, above all the application folder: unpacked where the user may not
// write (Program Files), every road would fail on a message of its own. A probe finds out once per write
// and every writer refuses with one reason that says what to do.

#include <QString>
#include <functional>

#include "core/support/interaction.h"

namespace tarrowind {

// Whether a file can be created in `folder` (tried: a file is made there and removed again). A folder that
// does not exist yet counts as writable when its nearest existing parent is; a path that runs into a file
// is left to the writer, whose own message says what is there.
bool folder_is_writable(const QString& folder);

// The one reason given when `folder` cannot be written: names the folder and says what to do.
QString unwritable_folder_reason(const QString& folder);

// Empty when `folder` can be written, else the reason, naming the folder (or its nearest existing parent).
QString write_refusal(const QString& folder);

// For writers that report through a person: true when `folder` can be written; otherwise shows the reason
// (titled "Error") unless refusals are quiet on this thread, and returns false.
bool may_write_into(const QString& folder, Interaction& ui);

// While one exists, `may_write_into` on this thread refuses without a word: the window builds its tabs
// (which save their settings as they start) after it has said once why nothing can be saved.
class QuietWriteRefusals {
  public:
    QuietWriteRefusals();
    ~QuietWriteRefusals();
    QuietWriteRefusals(const QuietWriteRefusals&) = delete;
    QuietWriteRefusals& operator=(const QuietWriteRefusals&) = delete;
};

// Tests: replaces the probe (an empty function restores the real one).
void set_folder_probe_override(std::function<bool(const QString& folder)> probe);

}  // namespace tarrowind
