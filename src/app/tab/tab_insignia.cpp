/*
 * Keeps the host frame pointer and reports no running watcher.
 */
#include "app/tab/tab_insignia.h"

namespace tarrowind {

IngameInsignia::IngameInsignia(QWidget* host_frame) : host_(host_frame) {}

void IngameInsignia::set_selected_by_name(const QString&) {}

// False makes MainApplication skip its stop_watcher calls.
bool IngameInsignia::watcher_running() const { return false; }

void IngameInsignia::stop_watcher(int) {}

}  // namespace tarrowind
