#pragma once

#include "platform/render/Texture.h"

namespace Platform {

// The device screen: size in pixels, density and the area not covered by notches or bars.
// Settable, so tests and the player can describe the device they pretend to be.
struct Screen {
    static int Width();
    static int Height();
    static float Dpi();
    // In pixels, origin bottom-left; the whole screen unless set.
    static Rect SafeArea();

    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(Rect area);
    // Seconds of no input before the device dims; NeverSleep keeps it lit.
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
    static int SleepTimeout();
    static void SetSleepTimeout(int timeout);
    static void ResetState();
};

}  // namespace Platform
