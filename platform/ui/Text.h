#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"

namespace Platform {

struct CharacterInfo {
    char16_t index = 0;
    int size = 0;
    float advance = 0;
};

// The headless font: fixed metrics, so layout is the same everywhere. Each UTF-16 code unit
// below U+0100 is 0.5 x size wide, every other unit (CJK, kana, symbols; each half of a
// surrogate pair) 1.0 x size; a line is 1.2 x size high. Line feeds have no width.
class Font : public Asset {
public:
    static constexpr float NARROW_ADVANCE = 0.5f;
    static constexpr float WIDE_ADVANCE = 1.0f;
    static constexpr float LINE_HEIGHT = 1.2f;

    static std::shared_ptr<Font> Default();
    float Advance(char16_t unit, int size) const;
    float LineHeight(int size) const { return LINE_HEIGHT * size; }
    bool GetCharacterInfo(char16_t unit, CharacterInfo& info, int size) const;
    // Glyphs are always available; kept for code that asks for them first.
    void RequestCharactersInTexture(const std::string& /*chars*/, int /*size*/ = 0) const {}
    // Width of a line of UTF-16 units.
    float Measure(std::u16string_view units, int size) const;
};

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
PLATFORM_ENUM(HorizontalWrapMode, Wrap, Overflow)
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
PLATFORM_ENUM(VerticalWrapMode, Truncate, Overflow)

// A UI text. Preferred width is the widest line without wrapping; preferred height counts the
// lines as laid out in the current rectangle width when wrapping is on. With rich text, tags
// (<b>, <i>, <color=..>, <size=..>, <material=..> and their ends) take no room.
class Text : public Graphic {
public:
    const std::string& GetText() const { return m_text; }
    virtual void SetText(std::string s) { m_text = std::move(s); }
    const std::string& text() const { return m_text; }

    int fontSize = 14;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    bool resizeTextForBestFit = false;

    std::shared_ptr<Font> GetFont() const;
    void SetFont(std::shared_ptr<Font> f) { m_font = std::move(f); }

    float PreferredWidth() const;
    float PreferredHeight() const;
    // The lines as drawn (tags removed), wrapped at `width` (no wrapping when width <= 0).
    std::vector<std::u16string> LayoutLines(float width) const;
    // The visible text: tags removed when rich text is on.
    std::u16string VisibleUnits() const;
    static std::u16string StripTags(std::u16string_view units);

    template <class V>
    void Reflect(V& v) {
        Graphic::Reflect(v);
        v("m_Text", m_text);
        v("m_FontSize", fontSize);
        v("m_RichText", supportRichText);
        v("m_Alignment", alignment);
        v("m_HorizontalOverflow", horizontalOverflow);
        v("m_VerticalOverflow", verticalOverflow);
        v("m_LineSpacing", lineSpacing);
        v("m_BestFit", resizeTextForBestFit);
    }

protected:
    std::string m_text;
    mutable std::shared_ptr<Font> m_font;
};

}  // namespace Platform
