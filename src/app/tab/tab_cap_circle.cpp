/*
 * Records the page without adopting it as QObject parent.
 */
#include "app/tab/tab_cap_circle.h"

namespace tarrowind {

NewCapCircleGenerator::NewCapCircleGenerator(QWidget* page) : page_(page) {}

}  // namespace tarrowind
