#pragma once
// What the user has chosen in the insignia set browser, as one value: the folder browsed, the set shown
// and the "Include Custom Marks" box.

#include <QString>

namespace tarrowind {

struct InsigniaBrowserState {
    QString folder;       // empty: images/Insignia under the application folder
    QString current_set;  // the shown set's base name; empty while the folder holds none
    bool include_custom_marks = false;

    friend bool operator==(const InsigniaBrowserState&, const InsigniaBrowserState&) = default;
};

}  // namespace tarrowind
