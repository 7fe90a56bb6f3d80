#pragma once
// What every mod road shares while it builds a package: the build folder that never outlives the export,
// the converter run, the check of a name that becomes a file or folder name, and colours as "#rrggbb".

#include <QString>
#include <QStringList>

#include "core/image/image.h"

namespace tarrowind {

// "#rrggbb" with lower-case digits; components are clamped to 0..255.
QString rgb_to_hex(Rgb colour);

// ---- names ---------------------------------------------------------------------------------------

// The characters Windows refuses in file names, in the order the messages list them.
inline const QString FORBIDDEN_FILE_NAME_CHARS = QStringLiteral("<>:\"/\\|?*");

enum class FileNameProblem {
    None,
    Blank,               // empty or blanks only
    ForbiddenCharacter,  // one of FORBIDDEN_FILE_NAME_CHARS
    ControlCharacter,    // a line break, a tab or another control character
    DotsOnly,            // ".", ".." and the like name no file of their own
};

// Whether `name` can be used as it stands as one file or folder name inside a folder.
FileNameProblem check_file_name(const QString& name);

// "{subject} cannot contain: < > : \" / \\ | ? *", "{subject} cannot be made of blanks only." and so on;
// empty for FileNameProblem::None.
QString file_name_problem_text(FileNameProblem problem, const QString& subject);

// The name without forbidden and control characters, trimmed at both ends (the roads that clean a typed
// name instead of refusing it).
QString remove_forbidden_file_name_chars(const QString& name);

// ---- the build folder ----------------------------------------------------------------------------

// A folder in which a package is put together, with a name of its own for one run, so two runs at once
// (two windows, or the window and the command line) never share or remove each other's folder. It is
// removed with everything in it when the object goes out of scope, however the export ends; a road keeps
// its temporary files in it. Nothing outside the folder is ever removed.
class ModBuildFolder {
  public:
    // A new folder in `parent` whose name is `prefix` followed by six random characters; the prefix must
    // be a plain file name.
    static ModBuildFolder unique(const QString& parent, const QString& prefix);
    ~ModBuildFolder();
    ModBuildFolder(ModBuildFolder&& other) noexcept;
    ModBuildFolder(const ModBuildFolder&) = delete;
    ModBuildFolder& operator=(const ModBuildFolder&) = delete;
    ModBuildFolder& operator=(ModBuildFolder&&) = delete;

    // Empty when the folder exists; otherwise why it could not be made.
    const QString& error() const { return error_; }
    bool ok() const { return error_.isEmpty(); }
    // The folder's absolute path (also when it could not be made).
    const QString& path() const { return path_; }
    QString file_path(const QString& relative) const;

    // Removes the folder now; true when the folder existed and is gone.
    bool remove();

  private:
    ModBuildFolder() = default;
    QString path_;
    QString error_;
    bool owned_ = false;
};

// ---- the converter -------------------------------------------------------------------------------

struct ConverterRun {
    bool started = false;
    QString start_error;  // why it could not be started
    bool crashed = false;
    int exit_code = -1;
    QString error_output;  // its standard error

    bool succeeded() const { return started && !crashed && exit_code == 0; }
};

// Runs the converter with the argument list (no shell in between), captures its output and waits for
// it; blocks the calling thread. A run that fails puts the converter's standard error on the console.
ConverterRun run_converter(const QString& converter, const QStringList& args);

}  // namespace tarrowind
