#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font/FontSystem.h"
#include "platform/resources/Resources.h"

namespace Platform {

struct CharacterInfo {
    char16_t index = 0;
    int size = 0;
    float advance = 0;
};

// A font of UI texts. Two kinds:
// - a real font: glyphs of the machine's fonts found by family name (`fontNames`, tried in order,
//   then any installed font that has the character), measured and drawn through FreeType;
// - the fixed-metric font, which keeps layout the same everywhere: each UTF-16 code unit below
//   U+0100 is 0.5 x size wide, every other unit (CJK, kana, symbols; each half of a surrogate
//   pair) 1.0 x size; a line is 1.2 x size high. Tests that need exact widths use it
//   (`FixedMetric()`), and content selects it with a font asset whose "m_FixedMetric" is true.
// A real font whose families cannot be opened at all measures as the fixed-metric font.
// Line feeds have no width.
class Font : public Asset {
public:
    static constexpr float NARROW_ADVANCE = 0.5f;
    static constexpr float WIDE_ADVANCE = 1.0f;
    static constexpr float LINE_HEIGHT = 1.2f;

    // The font of texts that name none: DejaVu Sans, with a CJK family for Chinese and Japanese.
    static std::shared_ptr<Font> Default();
    static std::shared_ptr<Font> FixedMetric();

    // Family names, as the machine's font configuration knows them.
    std::vector<std::string> fontNames;
    bool fixedMetric = false;

    bool IsFixedMetric() const;

    // Advance of one code unit. With a real font a high surrogate alone counts as the
    // replacement character and a low one as nothing; AdvanceAt reads the pair.
    float Advance(char16_t unit, int size) const;
    // Advance of the unit at `i` of `units`: a surrogate pair's whole advance is on its first unit.
    float AdvanceAt(std::u16string_view units, size_t i, int size) const;
    float LineHeight(int size) const;
    // Height of the baseline below the top of a line.
    float Ascent(int size) const;
    bool GetCharacterInfo(char16_t unit, CharacterInfo& info, int size) const;
    // Glyphs are rendered on demand; kept for code that asks for them first.
    void RequestCharactersInTexture(const std::string& /*chars*/, int /*size*/ = 0) const {}
    // Width of a line of UTF-16 units.
    float Measure(std::u16string_view units, int size) const;
    // The glyph of a code point rendered at a pixel size (real fonts; empty for the fixed one).
    const GlyphBitmap& Render(char32_t codePoint, int pixelSize) const;
    // The family of the face that draws a code point (empty with the fixed-metric font).
    std::string FamilyFor(char32_t codePoint) const;

    void OnLoaded() override { m_faces.reset(); }

    template <class V>
    void Reflect(V& v) {
        v("m_FontNames", fontNames);
        v("m_FixedMetric", fixedMetric);
    }

private:
    struct Faces;
    struct Found {
        int face = FontSystem::NO_FACE;
        unsigned glyph = 0;
    };
    const Faces& Resolve() const;
    Found Find(char32_t codePoint) const;
    float AdvanceOf(char32_t codePoint, int size) const;

    mutable std::shared_ptr<Faces> m_faces;
};

}  // namespace Platform
