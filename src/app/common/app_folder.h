#pragma once
#include <QString>

namespace tarrowind {

// The application folder: the folder of the executable, unless a test has pointed it elsewhere.
QString application_folder();
void set_application_folder_override(const QString& folder);  // empty restores the default

}  // namespace tarrowind
