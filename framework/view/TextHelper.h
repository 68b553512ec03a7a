#pragma once

#include <string>

#include "platform/ui/Text.h"

namespace Orvane {

// Whether a string overflows a UI text box, and cutting a string so that it fits.
struct TextHelper {
    // True when the advances of `str` at the text's font size exceed the lines that fit
    // (box height / font size, whole lines) times the box width.
    static bool IsLongerThanWidth(Platform::Text* text, const std::string& str);
    // Sets the text to `str`, or to a cut of it ending with `replaceSuffix` when it overflows;
    // the cut falls after a whole word that leaves room for the suffix where there is one.
    static void ReplaceLongTextWith(Platform::Text* text, const std::string& str, const std::string& replaceSuffix);
};

// Seconds as minutes and seconds ("01:30").
struct StringHelper {
    static std::string GetMinuteSecondTime(float time);
};

}  // namespace Orvane
