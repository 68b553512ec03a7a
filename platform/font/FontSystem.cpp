/*
 * Finds font files with fontconfig, opens them with FreeType and caches whatever is derived from
 * them. A family or character is turned into a pattern, matched to a file and opened once; callers
 * then hold only an integer id, the face's position in a list that never shrinks. Metrics are
 * given in ems, while bitmaps are made per pixel size. Failed lookups are cached like successes,
 * so they are neither repeated nor logged again. Each public lookup takes the one lock, and the
 * State helpers rely on their caller holding it.
 */
#include "platform/font/FontSystem.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/log/Log.h"

namespace Platform {

namespace {

struct Face {
    FT_Face face = nullptr;
    std::string family;
    // The size last set on the FreeType face, 0 before the first; it spares setting the same size
    // again.
    int pixelSize = 0;
    std::unordered_map<char32_t, unsigned> glyphs;
    std::unordered_map<unsigned, float> advances;
    // Map nodes stay in place when others are added, so a returned bitmap reference remains valid.
    std::map<std::pair<unsigned, int>, GlyphBitmap> bitmaps;
};

// The text belongs to the pattern, so it is copied here before the caller destroys the pattern.
std::string PatternString(FcPattern* p, const char* object) {
    FcChar8* s = nullptr;
    return FcPatternGetString(p, object, 0, &s) == FcResultMatch && s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

struct FontSystem::State {
    std::mutex lock;
    FT_Library library = nullptr;
    bool fontconfig = false;
    std::deque<Face> faces;  // never moved: glyph bitmaps are handed out by reference
    // Keyed by file and index, so two families that resolve to the same file share one face and
    // its caches.
    std::map<std::pair<std::string, int>, int> byFile;
    std::map<std::string, int> byFamily;
    std::map<std::pair<std::string, char32_t>, int> byCharacter;
    GlyphBitmap empty;

    // Opens (once) the face of a font file; NO_FACE when FreeType cannot read it.
    int Open(const std::string& file, int index) {
        auto key = std::make_pair(file, index);
        if (auto it = byFile.find(key); it != byFile.end()) return it->second;
        int id = NO_FACE;
        FT_Face face = nullptr;
        if (library && FT_New_Face(library, file.c_str(), index, &face) == 0) {
            // Metrics are divided by units_per_EM, so it must be positive; a face with only fixed
            // bitmap sizes cannot be drawn at any requested size.
            if (face->units_per_EM > 0 && FT_IS_SCALABLE(face)) {
                // FT_Get_Char_Index reads the selected charmap, and code points are looked up as
                // Unicode.
                FT_Select_Charmap(face, FT_ENCODING_UNICODE);
                Face f;
                f.face = face;
                f.family = face->family_name ? face->family_name : "";
                faces.push_back(std::move(f));
                // The id is the position just filled: the first face opened gets 0.
                id = static_cast<int>(faces.size()) - 1;
            } else {
                FT_Done_Face(face);
            }
        }
        if (id == NO_FACE) Log::Warning("[FontSystem] cannot read the font file " + file);
        byFile[key] = id;
        return id;
    }

    // The index picks one face within a collection file and stays 0 when the pattern names none.
    int OpenMatch(FcPattern* font) {
        std::string file = PatternString(font, FC_FILE);
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        return file.empty() ? NO_FACE : Open(file, index);
    }

    // Builds the search pattern, which the caller must destroy. Both substitution calls are needed
    // before matching: they apply the configuration's rules and fill in the defaults. An empty
    // family leaves the choice to them.
    FcPattern* Query(const std::string& family) {
        FcPattern* p = FcPatternCreate();
        if (!family.empty()) FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddBool(p, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, p, FcMatchPattern);
        FcDefaultSubstitute(p);
        return p;
    }
};

FontSystem& FontSystem::I() {
    // Kept for the whole process (faces are a cache of the machine's files, not game state) and
    // closed at exit, when fontconfig is shut down so that it holds nothing.
    static FontSystem system;
    return system;
}

// A library that fails to start is not fatal: the lookups check both and then give NO_FACE, so
// fonts end up without faces.
FontSystem::FontSystem() : m_state(new State()) {
    if (FT_Init_FreeType(&m_state->library) != 0) {
        m_state->library = nullptr;
        Log::Error("[FontSystem] FreeType could not start; texts use the fixed-metric font");
    }
    m_state->fontconfig = FcInit() == FcTrue;
    if (!m_state->fontconfig) Log::Error("[FontSystem] fontconfig could not start; no font can be found");
}

// Order matters: faces belong to the FreeType library and must be closed before it.
FontSystem::~FontSystem() {
    for (auto& f : m_state->faces) FT_Done_Face(f.face);
    if (m_state->library) FT_Done_FreeType(m_state->library);
    if (m_state->fontconfig) FcFini();
    delete m_state;
}

int FontSystem::FaceForFamily(const std::string& family) {
    std::lock_guard guard(m_state->lock);
    auto& s = *m_state;
    if (auto it = s.byFamily.find(family); it != s.byFamily.end()) return it->second;
    int id = NO_FACE;
    if (s.fontconfig && s.library) {
        FcPattern* p = s.Query(family);
        FcResult result = FcResultNoMatch;
        // The match is a new pattern owned here, so it is destroyed as well as the query.
        if (FcPattern* match = FcFontMatch(nullptr, p, &result)) {
            id = s.OpenMatch(match);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(p);
    }
    if (id == NO_FACE) Log::Warning("[FontSystem] no font found for the family '" + family + "'");
    s.byFamily[family] = id;
    return id;
}

// Results are kept per family and code point together, since the preferred family changes which
// font comes first.
int FontSystem::FaceForCharacter(char32_t codePoint, const std::string& family) {
    std::lock_guard guard(m_state->lock);
    auto& s = *m_state;
    auto key = std::make_pair(family, codePoint);
    if (auto it = s.byCharacter.find(key); it != s.byCharacter.end()) return it->second;
    int id = NO_FACE;
    if (s.fontconfig && s.library) {
        FcPattern* p = s.Query(family);
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, codePoint);
        FcPatternAddCharSet(p, FC_CHARSET, wanted);
        FcResult result = FcResultNoMatch;
        // Candidates come sorted by closeness to the pattern. FcFalse keeps the full list instead
        // of trimming fonts that add no new characters.
        if (FcFontSet* set = FcFontSort(nullptr, p, FcFalse, nullptr, &result)) {
            for (int i = 0; i < set->nfont && id == NO_FACE; ++i) {
                FcCharSet* has = nullptr;
                // The listed character set is checked first, so files without the character are
                // not opened.
                if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
                    !FcCharSetHasChar(has, codePoint))
                    continue;
                int face = s.OpenMatch(set->fonts[i]);
                // The opened face has the last word: if its charmap has no glyph for the
                // character, the search goes on.
                if (face != NO_FACE && FT_Get_Char_Index(s.faces[face].face, codePoint) != 0) id = face;
            }
            FcFontSetDestroy(set);
        }
        FcCharSetDestroy(wanted);
        FcPatternDestroy(p);
    }
    s.byCharacter[key] = id;
    return id;
}

unsigned FontSystem::GlyphIndex(int face, char32_t codePoint) {
    std::lock_guard guard(m_state->lock);
    if (face < 0 || face >= static_cast<int>(m_state->faces.size())) return 0;
    Face& f = m_state->faces[face];
    // One lookup both finds and inserts; fresh is true only the first time, so FreeType is asked
    // once per code point, even when the answer is 0.
    auto [it, fresh] = f.glyphs.try_emplace(codePoint, 0u);
    if (fresh) it->second = FT_Get_Char_Index(f.face, codePoint);
    return it->second;
}

float FontSystem::AdvanceEm(int face, unsigned glyph) {
    std::lock_guard guard(m_state->lock);
    if (face < 0 || face >= static_cast<int>(m_state->faces.size())) return 0;
    Face& f = m_state->faces[face];
    auto [it, fresh] = f.advances.try_emplace(glyph, 0.0f);
    if (fresh) {
        FT_Fixed advance = 0;
        // Without scaling the advance comes in font units: 1024 in a face of 2048 units per em
        // gives 0.5, or 10 at size 20. On failure the stored 0 stays.
        if (FT_Get_Advance(f.face, glyph, FT_LOAD_NO_SCALE, &advance) == 0)
            it->second = static_cast<float>(advance) / static_cast<float>(f.face->units_per_EM);
    }
    return it->second;
}

float FontSystem::AscentEm(int face) {
    std::lock_guard guard(m_state->lock);
    if (face < 0 || face >= static_cast<int>(m_state->faces.size())) return 0;
    FT_Face f = m_state->faces[face].face;
    return static_cast<float>(f->ascender) / static_cast<float>(f->units_per_EM);
}

float FontSystem::LineHeightEm(int face) {
    std::lock_guard guard(m_state->lock);
    if (face < 0 || face >= static_cast<int>(m_state->faces.size())) return 0;
    FT_Face f = m_state->faces[face].face;
    return static_cast<float>(f->height) / static_cast<float>(f->units_per_EM);
}

// The cache entry is inserted before rendering, so each early return below leaves an empty bitmap
// that later calls receive without a new attempt.
const GlyphBitmap& FontSystem::Render(int face, unsigned glyph, int pixelSize) {
    std::lock_guard guard(m_state->lock);
    auto& s = *m_state;
    if (face < 0 || face >= static_cast<int>(s.faces.size()) || pixelSize <= 0) return s.empty;
    Face& f = s.faces[face];
    auto [it, fresh] = f.bitmaps.try_emplace(std::make_pair(glyph, pixelSize));
    if (!fresh) return it->second;
    GlyphBitmap& out = it->second;
    // The size is state of the FreeType face shared by all its glyphs, so it must match before the
    // glyph is loaded.
    if (f.pixelSize != pixelSize) {
        if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return out;
        f.pixelSize = pixelSize;
    }
    if (FT_Load_Glyph(f.face, glyph, FT_LOAD_DEFAULT | FT_LOAD_RENDER) != 0) return out;
    const FT_Bitmap& bm = f.face->glyph->bitmap;
    // The copy below reads one byte per pixel, which holds only for gray bitmaps.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return out;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = f.face->glyph->bitmap_left;
    out.top = f.face->glyph->bitmap_top;
    out.coverage.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        // Pitch is the byte step between rows and may exceed the width. When negative, the bottom
        // row comes first in memory: with height 3 and pitch -8, the top row starts at byte 16.
        const unsigned char* row = bm.pitch >= 0 ? bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch
                                                 : bm.buffer + static_cast<ptrdiff_t>(out.height - 1 - y) * -bm.pitch;
        for (int x = 0; x < out.width; ++x) out.coverage[static_cast<size_t>(y) * out.width + x] = row[x];
    }
    return out;
}

std::string FontSystem::FamilyName(int face) {
    std::lock_guard guard(m_state->lock);
    if (face < 0 || face >= static_cast<int>(m_state->faces.size())) return {};
    return m_state->faces[face].family;
}

}  // namespace Platform
