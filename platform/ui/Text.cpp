/*
 * Turns the stored UTF-8 text into visible UTF-16 units, breaks them into lines and measures the
 * result. Both preferred sizes go through LayoutLines, which takes its units from VisibleUnits, so
 * removed tags add neither width nor lines. The font is resolved on first use and then kept.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "platform/text/Utf16.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

std::shared_ptr<Font> Text::GetFont() const {
    if (!m_font && !m_fontPath.empty()) {
        m_font = Resources::Load<Font>(m_fontPath);
        if (!m_font) Log::Warning("[Text] no font at '" + m_fontPath + "'; the default font is used", this);
    }
    // The fallback is stored in m_font as well, so a path that failed is not loaded and warned
    // about again on later calls.
    if (!m_font) m_font = Font::Default();
    return m_font;
}

std::u16string Text::StripTags(std::u16string_view s) {
    static const std::u16string names[] = {u"b", u"i", u"color", u"size", u"material", u"quad"};
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == u'<') {
            size_t close = s.find(u'>', i);
            if (close != std::u16string_view::npos) {
                std::u16string_view body = s.substr(i + 1, close - i - 1);
                if (!body.empty() && body[0] == u'/') body.remove_prefix(1);
                // Without '=', find gives npos and min takes the whole body; "color=red" is cut to
                // "color".
                size_t nameEnd = std::min(body.find(u'='), body.size());
                std::u16string_view name = body.substr(0, nameEnd);
                bool known =
                    std::any_of(std::begin(names), std::end(names), [&](const std::u16string& n) { return name == n; });
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unknown or unclosed tag loses nothing: just its '<' is copied and the scan goes on
        // from the next unit. So "a<<b>c" becomes "a<c", as the inner tag is still found.
        out += s[i++];
    }
    return out;
}

std::u16string Text::VisibleUnits() const {
    std::u16string u = Utf16::FromUtf8(m_text);
    return supportRichText ? StripTags(u) : u;
}

// Fills a line unit by unit and, when the next one does not fit, cuts at the last break
// opportunity and carries the rest over. With advances of 1 and width 5, "ab cde" overflows at
// 'e': the cut falls after the space, "ab" is emitted, and "cd" starts the next line, which 'e'
// joins.
std::vector<std::u16string> Text::LayoutLines(float width) const {
    auto font = GetFont();
    std::u16string all = VisibleUnits();
    std::vector<std::u16string> lines;
    std::u16string line;
    float lineW = 0;
    // A break may fall after a space or between two wide units.
    auto flush = [&] {
        lines.push_back(line);
        line.clear();
        lineW = 0;
    };
    auto isHigh = [](char16_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    auto isLow = [](char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
    for (size_t i = 0; i < all.size(); ++i) {
        char16_t c = all[i];
        if (c == u'\n') {
            flush();
            continue;
        }
        float adv = font->AdvanceAt(all, i, fontSize);
        // A surrogate pair is one character: never broken between its halves.
        if (width > 0 && lineW + adv > width + 1e-4f && !line.empty() && c != u' ' && !isLow(c)) {
            // The last break opportunity: after a space, or next to a wide unit.
            size_t cut = std::u16string::npos;
            for (size_t k = line.size(); k-- > 0;) {
                char16_t next = k + 1 < line.size() ? line[k + 1] : c;
                // Cutting after a high surrogate would split its pair.
                if (isHigh(line[k])) continue;
                if (line[k] == u' ' || !Utf16::IsNarrow(line[k]) || !Utf16::IsNarrow(next)) {
                    cut = k + 1;
                    break;
                }
            }
            // A single word longer than the line has no break opportunity and is cut right before
            // c.
            if (cut == std::u16string::npos || cut == 0) cut = line.size();
            std::u16string rest = line.substr(cut);
            line.erase(cut);
            while (!line.empty() && line.back() == u' ') line.pop_back();
            flush();
            line = rest;
            lineW = font->Measure(line, fontSize);
        }
        line += c;
        lineW += adv;
    }
    // Pushed even when empty: "a\n" gives two lines, and an empty text gives one.
    lines.push_back(line);
    return lines;
}

float Text::PreferredWidth() const {
    auto font = GetFont();
    float best = 0;
    for (const auto& l : LayoutLines(0)) best = std::max(best, font->Measure(l, fontSize));
    return best;
}

float Text::PreferredHeight() const {
    float width = 0;
    if (horizontalOverflow == HorizontalWrapMode::Wrap && Owner()) width = GetRectTransform()->GetRect().width;
    // Needed because LayoutLines would count one line for an empty text.
    if (m_text.empty()) return 0;
    size_t n = LayoutLines(width > 0 ? width : 0).size();
    return static_cast<float>(n) * GetFont()->LineHeight(fontSize) * lineSpacing;
}

PLATFORM_REGISTER_COMPONENT(Text)

}  // namespace Platform
