/*
 * Keeps the page pointer it is given and puts no widgets on it.
 */
#include "app/tab/tab_tank_icon_builder.h"

namespace tarrowind {

TankIconBuilderTab::TankIconBuilderTab(QWidget* page) : page_(page) {}

void TankIconBuilderTab::handle_key(int) {}

void TankIconBuilderTab::_stop_watchdog() {}

}  // namespace tarrowind
