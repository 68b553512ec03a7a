/*
 * Holds four authored widths as a settings asset, while the two width getters return a constant
 * and read none of them. Changing the asset therefore has no effect on callers that go through the
 * getters.
 */
#pragma once

#include <string>

#include "framework/core/AssetSingleton.h"

namespace Tovasi {

// Desktop window widths; not used on this platform (both widths read 0).
class ResolutionSettings : public Orvane::AssetSingleton<ResolutionSettings> {
public:
    int manualScreenWidthWin = 0;
    int manualScreenWidthOsx = 1920;
    int windowedScreenWidthWin = 0;
    int windowedScreenWidthOsx = 1280;

    std::string AssetPath() const override { return "Settings/ResolutionSettings"; }
    // Neither field behind this name is consulted, so the 1920 default does not show up here.
    int manualScreenWidth() const { return 0; }
    int windowedScreenWidth() const { return 0; }

    template <class V>
    void Reflect(V& v) {
        v("manualScreenWidthWin", manualScreenWidthWin);
        v("manualScreenWidthOsx", manualScreenWidthOsx);
        v("windowedScreenWidthWin", windowedScreenWidthWin);
        v("windowedScreenWidthOsx", windowedScreenWidthOsx);
    }
};

}  // namespace Tovasi
