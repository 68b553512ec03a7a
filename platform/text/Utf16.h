#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Platform {

// Text is UTF-8; where the game counts characters the way the engine's strings do, it counts
// UTF-16 code units. These helpers index UTF-8 text by code unit. Malformed UTF-8 reads as
// U+FFFD; a lone surrogate (half of a cut pair) is written back as U+FFFD.
struct Utf16 {
    static std::u16string FromUtf8(std::string_view utf8);
    static std::string ToUtf8(std::u16string_view utf16);
    // Number of UTF-16 code units.
    static size_t Length(std::string_view utf8);
    // `count` code units from `start` (clamped to the text).
    static std::string Substring(std::string_view utf8, size_t start, size_t count = std::u16string::npos);
    // The code unit at `index`, or 0 past the end.
    static char16_t CharAt(std::string_view utf8, size_t index);
    // True for code units below 0x100 (the narrow half of the fixed-metric font).
    static bool IsNarrow(char16_t unit) { return unit < 0x100; }
};

}  // namespace Platform
