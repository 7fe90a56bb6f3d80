/*
 * Stores the page pointer; whoever creates the object must delete it.
 */
#include "app/tab/tab_damage_sticker.h"

namespace tarrowind {

DamageStickerGenerator::DamageStickerGenerator(QWidget* page) : page_(page) {}

}  // namespace tarrowind
