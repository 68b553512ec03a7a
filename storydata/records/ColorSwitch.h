/*
 * Holds six independent flags, off by default, with comparison and reflection.
 */
#pragma once

#include "platform/serial/Reflect.h"

namespace Tovasi {

// Which pots the painting palette shows.
struct ColorSwitch {
    bool ShowWhite = false;
    bool ShowGreen = false;
    bool ShowBlue = false;
    bool ShowYellow = false;
    bool ShowRed = false;
    bool ShowPurple = false;

    // Compares memberwise, so a new flag is included automatically, but Reflect needs its own line
    // for it.
    bool operator==(const ColorSwitch&) const = default;

    template <class V>
    void Reflect(V& v) {
        v("ShowWhite", ShowWhite);
        v("ShowGreen", ShowGreen);
        v("ShowBlue", ShowBlue);
        v("ShowYellow", ShowYellow);
        v("ShowRed", ShowRed);
        v("ShowPurple", ShowPurple);
    }
};

}  // namespace Tovasi
