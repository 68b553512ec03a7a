/*
 * Turns UTF-16 text into widths, line metrics and glyph bitmaps, by fixed proportions or through
 * the shared FontSystem. With a real font, measuring goes from units to code points, then through
 * Find to a face and glyph whose advance in ems is scaled by the size. Faces and lookups are
 * cached in m_faces, filled on first need even by const methods and without a lock, and dropped by
 * OnLoaded.
 */
#include "platform/font/Font.h"

#include <unordered_map>

#include "platform/text/Utf16.h"

namespace Platform {

namespace {
constexpr char32_t REPLACEMENT = 0xFFFD;
bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
}  // namespace

struct Font::Faces {
    std::vector<int> faces;  // one per family name that could be opened, in order
    std::unordered_map<char32_t, Found> found;
};

// All callers share this one object, so a change to its fields reaches every text that uses it.
std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> f = [] {
        auto font = std::make_shared<Font>();
        font->SetName("DejaVu Sans");
        font->fontNames = {"DejaVu Sans", "WenQuanYi Micro Hei"};
        return font;
    }();
    return f;
}

std::shared_ptr<Font> Font::FixedMetric() {
    static std::shared_ptr<Font> f = [] {
        auto font = std::make_shared<Font>();
        font->SetName("Fixed");
        font->fixedMetric = true;
        return font;
    }();
    return f;
}

// The family list is read once and then kept: later changes to fontNames take effect only after
// OnLoaded clears m_faces. A fixed-metric font stores an empty list without asking FontSystem.
const Font::Faces& Font::Resolve() const {
    if (!m_faces) {
        auto faces = std::make_shared<Faces>();
        if (!fixedMetric)
            for (const auto& name : fontNames) {
                int face = FontSystem::I().FaceForFamily(name);
                if (face != FontSystem::NO_FACE) faces->faces.push_back(face);
            }
        m_faces = faces;
    }
    return *m_faces;
}

bool Font::IsFixedMetric() const { return fixedMetric || Resolve().faces.empty(); }

// Tries the font's own faces in order, then any installed font, then glyph 0 of the first face.
// Glyph index 0 means the face lacks the character, which is why it ends no search.
Font::Found Font::Find(char32_t cp) const {
    const Faces& faces = Resolve();
    auto& found = m_faces->found;
    if (auto it = found.find(cp); it != found.end()) return it->second;
    Found f;
    auto& fs = FontSystem::I();
    for (int face : faces.faces)
        if (unsigned g = fs.GlyphIndex(face, cp)) {
            f = {face, g};
            break;
        }
    if (f.face == FontSystem::NO_FACE) {
        // Any installed font that has the character, preferring ones like the first family.
        int face = fs.FaceForCharacter(cp, fontNames.empty() ? std::string() : fontNames.front());
        if (face != FontSystem::NO_FACE)
            f = {face, fs.GlyphIndex(face, cp)};
        else if (!faces.faces.empty())
            f = {faces.faces.front(), 0};  // the missing-glyph box of the first face
    }
    // The last-resort result is stored too, so a character no font has is searched for only once.
    found.emplace(cp, f);
    return f;
}

float Font::AdvanceOf(char32_t cp, int size) const {
    if (cp == U'\n' || cp == U'\r') return 0;
    Found f = Find(cp);
    return FontSystem::I().AdvanceEm(f.face, f.glyph) * static_cast<float>(size);
}

float Font::Advance(char16_t unit, int size) const {
    if (unit == u'\n' || unit == u'\r') return 0;
    if (IsFixedMetric()) return (Utf16::IsNarrow(unit) ? NARROW_ADVANCE : WIDE_ADVANCE) * size;
    if (IsLow(unit)) return 0;
    return AdvanceOf(IsHigh(unit) ? REPLACEMENT : unit, size);
}

float Font::AdvanceAt(std::u16string_view units, size_t i, int size) const {
    if (i >= units.size()) return 0;
    char16_t u = units[i];
    if (IsFixedMetric() || !(IsHigh(u) || IsLow(u))) return Advance(u, size);
    // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (IsHigh(u) && i + 1 < units.size() && IsLow(units[i + 1]))
        return AdvanceOf(0x10000 + ((char32_t(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00), size);
    // The high half before it already carried the pair's advance; counting again would widen the
    // line.
    if (IsLow(u) && i > 0 && IsHigh(units[i - 1])) return 0;
    return AdvanceOf(REPLACEMENT, size);
}

// The first face sets the height for all lines, even where another face draws the character.
// front() is valid because a font with no faces has already returned as fixed-metric.
float Font::LineHeight(int size) const {
    if (IsFixedMetric()) return LINE_HEIGHT * size;
    float em = FontSystem::I().LineHeightEm(Resolve().faces.front());
    return (em > 0 ? em : LINE_HEIGHT) * size;
}

float Font::Ascent(int size) const {
    if (IsFixedMetric()) return 0.95f * size;
    float em = FontSystem::I().AscentEm(Resolve().faces.front());
    return (em > 0 ? em : 0.95f) * size;
}

bool Font::GetCharacterInfo(char16_t unit, CharacterInfo& info, int size) const {
    info.index = unit;
    info.size = size;
    info.advance = Advance(unit, size);
    return true;
}

float Font::Measure(std::u16string_view units, int size) const {
    float w = 0;
    // Goes through AdvanceAt rather than Advance so that surrogate pairs are measured as one
    // character.
    for (size_t i = 0; i < units.size(); ++i) w += AdvanceAt(units, i, size);
    return w;
}

const GlyphBitmap& Font::Render(char32_t cp, int pixelSize) const {
    static const GlyphBitmap empty;
    if (IsFixedMetric()) return empty;
    Found f = Find(cp);
    return FontSystem::I().Render(f.face, f.glyph, pixelSize);
}

std::string Font::FamilyFor(char32_t cp) const {
    if (IsFixedMetric()) return {};
    return FontSystem::I().FamilyName(Find(cp).face);
}

PLATFORM_REGISTER_ASSET(Font)

}  // namespace Platform
