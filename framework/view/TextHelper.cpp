/*
 * Estimates whether a string fits a text box, shortens it if it doesn't, and formats seconds as a
 * clock. Both text methods compare summed character advances with the box width times its whole
 * lines. The shortening method also feeds the string into the text component unit by unit and
 * watches the preferred height, which reveals line breaks that a plain sum of advances misses. It
 * therefore overwrites the component's content while measuring.
 */
#include "framework/view/TextHelper.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/text/Utf16.h"
#include "platform/ui/RectTransform.h"

namespace Orvane {

using Platform::Utf16;

namespace {

struct Box {
    float width = 0;
    int lines = 0;
};

Box BoxOf(Platform::Text* text) {
    Platform::Rect r = text->GetRectTransform()->GetRect();
    // A height of 50 at font size 20 holds 2 lines. A font size of zero gives no lines, so the
    // width limit is zero too.
    int lines = text->fontSize > 0 ? static_cast<int>(std::floor(r.height / static_cast<float>(text->fontSize))) : 0;
    return {r.width, lines};
}

bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

bool TextHelper::IsLongerThanWidth(Platform::Text* text, const std::string& str) {
    auto font = text->GetFont();
    font->RequestCharactersInTexture(str, text->fontSize);
    std::u16string units = Utf16::FromUtf8(str);
    float sum = 0;
    for (size_t i = 0; i < units.size(); ++i) sum += font->AdvanceAt(units, i, text->fontSize);
    Box box = BoxOf(text);
    return sum > static_cast<float>(box.lines) * box.width;
}

void TextHelper::ReplaceLongTextWith(Platform::Text* text, const std::string& str, const std::string& replaceSuffix) {
    text->SetText("");
    auto font = text->GetFont();
    font->RequestCharactersInTexture(str, text->fontSize);
    const std::u16string units = Utf16::FromUtf8(str);
    size_t lastPos = units.find_last_not_of(u' ');
    if (lastPos == std::u16string::npos) {
        // Nothing but spaces (or nothing at all): there is nothing to cut.
        text->SetText(str);
        return;
    }
    const long last = static_cast<long>(lastPos);
    const Box box = BoxOf(text);
    const float limit = static_cast<float>(box.lines) * box.width;
    int lineCount = 1;
    float sum = 0;
    std::vector<long> wordEnds;
    std::u16string shown;
    for (size_t k = 0; k < units.size(); ++k) {
        const long i = static_cast<long>(k);
        float height = text->PreferredHeight();
        float advance = font->AdvanceAt(units, k, text->fontSize);
        // Records the index of the first space after a word, so a cut there ends with the whole
        // word; further spaces in a run are ignored.
        if (i > 0 && units[k] == u' ' && units[k - 1] != u' ') wordEnds.push_back(i);
        shown += units[k];
        text->SetText(Utf16::ToUtf8(shown));
        // The first character fills the first line, already counted (an empty text has no height).
        if (i > 0 && text->PreferredHeight() != height) ++lineCount;
        bool overflow = box.lines < lineCount;
        if (!overflow) {
            sum += advance;
            overflow = sum > limit;
        }
        if (!overflow) continue;
        if (i > last) {  // only trailing spaces overflowed
            text->SetText(str);
            return;
        }
        const long n = static_cast<long>(Utf16::FromUtf8(replaceSuffix).size());
        // Room for the suffix is counted in UTF-16 units, not in width. If "hello big world"
        // overflows at index 12 with the suffix "...", the word end at 9 fails since 9 + 3 is not
        // below 12, so the one at 5 gives "hello...". Without a usable word end the cut falls at
        // 8.
        long cut = i - n - 1;
        for (auto e = wordEnds.rbegin(); e != wordEnds.rend(); ++e)
            if (*e + n < i) {
                cut = *e;
                break;
            }
        // A box too small for even the suffix and one character shows the suffix alone.
        if (cut < 0) cut = 0;
        if (cut > 0 && IsLowSurrogate(units[static_cast<size_t>(cut)])) --cut;  // keep pairs whole
        text->SetText(Utf16::ToUtf8(units.substr(0, static_cast<size_t>(cut))) + replaceSuffix);
        return;
    }
    text->SetText(str);
}

std::string StringHelper::GetMinuteSecondTime(float time) {
    // Both parts are truncated, so 90.9 gives 01:30; there is no hour part, and 3600 gives 60:00.
    int minutes = static_cast<int>(time / 60);
    int seconds = static_cast<int>(std::fmod(time, 60.0f));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
    return buf;
}

}  // namespace Orvane
