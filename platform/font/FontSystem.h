#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// A rendered glyph: 8-bit coverage rows, top row first, placed by its bearings from the pen
// on the baseline (left: pixels right of the pen; top: pixels above the baseline).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<uint8_t> coverage;
};

// The machine's fonts: faces found by family name through fontconfig and read with FreeType.
// Faces are opened once per process and shared by every font asset; glyphs are rendered once
// per face, glyph and pixel size. Main thread only.
class FontSystem {
public:
    static constexpr int NO_FACE = -1;

    static FontSystem& I();

    // The face fontconfig matches for a family name (its best substitute when the family is not
    // installed), or NO_FACE when no font at all can be opened.
    int FaceForFamily(const std::string& family);
    // A face that has a glyph for `codePoint`, preferring faces like `family`; NO_FACE for none.
    int FaceForCharacter(char32_t codePoint, const std::string& family);

    // The glyph index of a code point in a face (0: the face has none).
    unsigned GlyphIndex(int face, char32_t codePoint);
    // Horizontal advance of a glyph in ems (fractions of the font size), unhinted.
    float AdvanceEm(int face, unsigned glyph);
    // Ascent above the baseline and full line height, in ems.
    float AscentEm(int face);
    float LineHeightEm(int face);
    // The glyph rendered at `pixelSize` pixels per em (anti-aliased); never null.
    const GlyphBitmap& Render(int face, unsigned glyph, int pixelSize);
    // The family name of an opened face (for logs and tests).
    std::string FamilyName(int face);

private:
    FontSystem();
    ~FontSystem();
    FontSystem(const FontSystem&) = delete;
    FontSystem& operator=(const FontSystem&) = delete;

    struct State;
    State* m_state;
};

}  // namespace Platform
