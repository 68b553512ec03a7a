/*
 * Converts text between UTF-8 and UTF-16 and answers questions about UTF-8 text by UTF-16 index.
 * Decode and Encode handle one code point at a time and carry the conversions. Length decodes
 * without building a string, while Substring and CharAt first convert the whole text. No state is
 * kept between calls.
 */
#include "platform/text/Utf16.h"

#include <algorithm>

namespace Platform {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Decodes one code point at `i`, advancing it; malformed input gives U+FFFD and skips one byte.
char32_t Decode(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    // A stray continuation byte, an invalid lead byte or a sequence cut off by the end of the text
    // lands here.
    if (len == 0 || i + len > s.size()) {
        ++i;
        return REPLACEMENT;
    }
    char32_t cp = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (int k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return REPLACEMENT;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point that needs each length, indexed by `len`. C0 80 decodes to 0, below
    // 0x80, so this overlong form gives U+FFFD with both bytes consumed.
    static constexpr char32_t MIN[5] = {0, 0, 0x80, 0x800, 0x10000};
    i += len;
    if (cp < MIN[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return REPLACEMENT;
    return cp;
}

void Encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::u16string Utf16::FromUtf8(std::string_view s) {
    std::u16string out;
    // One byte yields at most one unit, so this is an upper bound.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        char32_t cp = Decode(s, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600: the top bits 0x3D give D83D and the low ten bits 0x200 give
            // DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16::ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t u = s[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            char32_t cp = 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            Encode(cp, out);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            Encode(REPLACEMENT, out);
        } else {
            Encode(u, out);
        }
    }
    return out;
}

size_t Utf16::Length(std::string_view s) {
    size_t n = 0;
    // Must count exactly as FromUtf8 writes, or lengths and indices would disagree.
    for (size_t i = 0; i < s.size();) n += Decode(s, i) >= 0x10000 ? 2 : 1;
    return n;
}

std::string Utf16::Substring(std::string_view s, size_t start, size_t count) {
    std::u16string u = FromUtf8(s);
    if (start >= u.size()) return {};
    // `start` is below the size here, so the subtraction cannot wrap, and the default npos shrinks
    // to the rest of the text. A cut inside a pair leaves a lone surrogate for ToUtf8 to replace.
    count = std::min(count, u.size() - start);
    return ToUtf8(std::u16string_view(u).substr(start, count));
}

char16_t Utf16::CharAt(std::string_view s, size_t index) {
    std::u16string u = FromUtf8(s);
    return index < u.size() ? u[index] : char16_t{0};
}

}  // namespace Platform
