/*
 * Both functions share one function-local string; while it is empty, each call asks Qt for the
 * executable's folder, which needs an existing application object.
 */
#include "app/common/app_folder.h"

#include <QCoreApplication>

namespace tarrowind {

namespace {
QString& override_folder() {
    static QString folder;
    return folder;
}
}  // namespace

QString application_folder() {
    if (!override_folder().isEmpty()) return override_folder();
    return QCoreApplication::applicationDirPath();
}

void set_application_folder_override(const QString& folder) {
    override_folder() = folder;
}

}  // namespace tarrowind
