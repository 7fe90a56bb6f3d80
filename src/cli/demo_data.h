#pragma once
// Demo data for trying every tab without the game: invented vehicles with drawn tank icons, mark textures
// for every nation, sample pictures for the pickers and the background sets. Everything is drawn here;
// nothing comes from the game's files.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

#include "core/image/image.h"

namespace tarrowind::demo {

struct DemoVehicle {
    QString tag;  // also the icon's file name without ".png"
    QString nation;
    QString type;  // lightTank, mediumTank, heavyTank, AT-SPG or SPG
    int tier = 1;
    bool premium = false;
    QString short_name;
};

// A relative path ("images/Shape/star.png") and its picture.
using NamedPicture = std::pair<QString, Image>;

const std::vector<DemoVehicle>& demo_vehicles();

// A 380 x 304 side view on a transparent background, shaped by the vehicle's class and tier.
Image draw_tank_icon(const DemoVehicle& vehicle);

// json/vehicle.json in the layout of a web API answer, listing demo_vehicles().
QByteArray vehicle_json();

// Pictures for the mark creator (stripe/background, shape, dirt and wear) and one set of icon backgrounds
// per nation, tier and vehicle class.
std::vector<NamedPicture> sample_pictures();

// The picture of mark level 1..3 of a nation's demo insignia ("custom" for the special set).
Image draw_insignia(const QString& nation, int level);

}  // namespace tarrowind::demo
