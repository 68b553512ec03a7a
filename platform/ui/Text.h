#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/font/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"

namespace Platform {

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
    void SetFont(std::shared_ptr<Font> f) {
        m_font = std::move(f);
        m_fontPath.clear();
    }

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
        ReflectAssetField(v, "m_Font", m_font, m_fontPath);
    }

protected:
    std::string m_text;
    mutable std::shared_ptr<Font> m_font;
    std::string m_fontPath;
};

}  // namespace Platform
