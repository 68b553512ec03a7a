/*
 * Breaks a source string into lines that fit the width of the rectangle and writes them to the UI
 * text on the same object. SetText and a change of dimensions both lead to Layout, which has
 * GetFormatedText cut the string into pieces with GetWordList, measure them one by one and put a
 * newline before a piece that no longer fits. Measuring goes through that same UI text and
 * overwrites its content, so the result must be written last. The string is cut as UTF-16, while
 * tags are removed and text is stored as UTF-8.
 */
#include "framework/view/AutoWrapText.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "platform/text/Utf16.h"

namespace Orvane {

using Platform::Text;
using Platform::Utf16;

namespace {

const std::u16string LINE_SEPARATOR = u"\n";

// compare stops at the end of s, so a tail shorter than `what` simply does not match; `at` must
// not exceed s.size().
bool StartsWith(const std::string& s, size_t at, std::string_view what) {
    return s.compare(at, what.size(), what) == 0;
}

// The length of a match of RITCH_TEXT_REPLACE at `at`, or 0. The alternatives are tried in
// their order; "<color=.*>" runs to the last ">" before the end of the line.
size_t TagAt(const std::string& s, size_t at) {
    if (s[at] != '<') return 0;
    if (StartsWith(s, at, "<color=")) {
        size_t lineEnd = std::min(s.find('\n', at), s.size());
        size_t close = s.rfind('>', lineEnd == 0 ? 0 : lineEnd - 1);
        // The last ">" found may lie before this tag, so it must come after the 7 characters of
        // "<color=". "<color=red>Hi</color>" is one match of 21 bytes.
        if (close != std::string::npos && close >= at + 7) return close - at + 1;
    }
    if (StartsWith(s, at, "</color>")) return 8;
    if (StartsWith(s, at, "<size=") && at + 6 < s.size() && s[at + 6] != '\n') {
        // Any one character (of however many UTF-8 bytes), then "n>".
        auto lead = static_cast<unsigned char>(s[at + 6]);
        // The lead byte tells how many bytes the character takes; "<size=5n>" has a one-byte
        // character and matches 6 + 1 + 2 = 9 bytes.
        size_t len = lead < 0x80             ? 1
                     : (lead & 0xE0) == 0xC0 ? 2
                     : (lead & 0xF0) == 0xE0 ? 3
                     : (lead & 0xF8) == 0xF0 ? 4
                                             : 1;
        if (StartsWith(s, at + 6 + len, "n>")) return 6 + len + 2;
    }
    for (std::string_view t : {"</size>", "<b>", "</b>", "<i>", "</i>"})
        if (StartsWith(s, at, t)) return t.size();
    return 0;
}

std::string RemoveTags(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    // A single pass from left to right: a tag that only forms through a removal stays, so "<<b>b>"
    // becomes "<b>".
    for (size_t i = 0; i < s.size();) {
        if (size_t n = TagAt(s, i)) {
            i += n;
            continue;
        }
        out += s[i++];
    }
    return out;
}

// Membership of every code unit in the three tables, built once: bit 1 front, 2 back, 4 Latin.
enum : uint8_t { FRONT = 1, BACK = 2, LATIN = 4 };
const std::vector<uint8_t>& Classes() {
    static const std::vector<uint8_t> table = [] {
        // One entry for every char16_t value, so any code unit can index the table without a range
        // check.
        std::vector<uint8_t> t(0x10000, 0);
        for (char16_t c : AutoWrapText::HYP_FRONT()) t[c] |= FRONT;
        for (char16_t c : AutoWrapText::HYP_BACK()) t[c] |= BACK;
        for (char16_t c : AutoWrapText::HYP_LATIN()) t[c] |= LATIN;
        // GetWordList passes 0 for a neighbour that does not exist, so 0 must belong to no table.
        t[0] = 0;
        return t;
    }();
    return table;
}

}  // namespace

// TagAt matches this pattern with hand-written code, so a change to one has to be made in the
// other.
const char* const AutoWrapText::RITCH_TEXT_REPLACE = "(<color=.*>|</color>|<size=.n>|</size>|<b>|</b>|<i>|</i>)";

const std::u16string& AutoWrapText::HYP_FRONT() {
    static const std::u16string s = {
        0x002C, 0x0029, 0x005D, 0xFF5D, 0x3001, 0x3002, 0xFF09, 0x3015, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011,
        0x3019, 0x3017, 0x301F, 0x2019, 0x201D, 0xFF60, 0x00BB, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3,
        0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x3063, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063,
        0x3083, 0x3085, 0x3087, 0x308E, 0x2010, 0x30A0, 0x2013, 0x301C, 0x30FC, 0x003F, 0x0021, 0xFF01, 0xFF1F,
        0x203C, 0x2047, 0x2048, 0x2049, 0x30FB, 0x003A, 0x003B, 0x3002, 0x002E};
    return s;
}

const std::u16string& AutoWrapText::HYP_BACK() {
    static const std::u16string s = {0x0028, 0xFF08, 0x005B, 0xFF5B, 0x3014, 0x3008, 0x300A, 0x300C, 0x300E,
                                     0x3010, 0x3018, 0x3016, 0x301D, 0x2018, 0x201C, 0xFF5F, 0x00AB};
    return s;
}

const std::u16string& AutoWrapText::HYP_LATIN() {
    static const std::u16string s = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789<>=/().,";
    return s;
}

bool AutoWrapText::IsLatin(char16_t ch) { return Classes()[ch] & LATIN; }
bool AutoWrapText::CHECK_HYP_FRONT(char16_t ch) { return Classes()[ch] & FRONT; }
bool AutoWrapText::CHECK_HYP_BACK(char16_t ch) { return Classes()[ch] & BACK; }

Platform::RectTransform* AutoWrapText::Rect() {
    // The lookup is repeated for as long as the reference is empty, so the result may still be
    // null and callers check it.
    if (!_rectTransform) _rectTransform = GetRectTransform();
    return _rectTransform.Get();
}

Text* AutoWrapText::UIText() {
    if (!_text) _text = GetComponent<Text>();
    return _text.Get();
}

void AutoWrapText::SetText(const std::string& str) {
    text = str;
    Layout();
}

float AutoWrapText::textWidth() { return Rect() ? Rect()->GetRect().width : 0; }

void AutoWrapText::SetTextWidth(float width) {
    if (Rect()) Rect()->SetSizeWithCurrentAnchors(Platform::RectTransform::Axis::Horizontal, width);
}

int AutoWrapText::fontSize() { return UIText() ? UIText()->fontSize : 0; }

void AutoWrapText::SetFontSize(int size) {
    // This does not lay out again; the line breaks follow the new size at the next SetText or
    // change of dimensions.
    if (UIText()) UIText()->fontSize = size;
}

void AutoWrapText::OnRectTransformDimensionsChange() {
    UIBehaviour::OnRectTransformDimensionsChange();
    Layout();
}

void AutoWrapText::Layout() {
    Text* t = UIText();
    if (!t || m_layingOut) return;  // always placed beside a UI text; without one there is nothing to lay out
    // If a text write below leads back here through OnRectTransformDimensionsChange, the nested
    // call returns at once instead of measuring in the middle of a measurement.
    m_layingOut = true;
    // Each layout starts from the unbroken `text`, so newlines inserted for an earlier width never
    // pile up.
    t->SetText(Utf16::ToUtf8(GetFormatedText(t, Utf16::FromUtf8(text))));
    m_layingOut = false;
}

std::vector<std::u16string> AutoWrapText::GetWordList(std::u16string_view s) {
    std::vector<std::u16string> words;
    std::u16string piece;
    for (size_t i = 0; i < s.size(); ++i) {
        // The halves of a surrogate pair are one character, never cut apart: the rules look at
        // the characters around the pair.
        size_t end = i;
        if (s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
            end = i + 1;
        char16_t a = s[i];
        char16_t b = end + 1 < s.size() ? s[end + 1] : 0;
        char16_t c = i > 0 ? s[i - 1] : 0;
        piece.append(s.substr(i, end - i + 1));
        // The second test allows a break between a and b unless b is Latin or may not begin a
        // line, or a may not end one. "ab cd" gives "ab" and " cd": the space is not Latin, so
        // "ab" closes before it, but the Latin c keeps the space with the word after it.
        bool close = (!IsLatin(a) && CHECK_HYP_BACK(c)) || (!IsLatin(b) && !CHECK_HYP_FRONT(b) && !CHECK_HYP_BACK(a)) ||
                     end + 1 == s.size();
        if (close) {
            words.push_back(std::move(piece));
            // A moved-from string has an unspecified value, so it is emptied before the next piece
            // is collected.
            piece.clear();
        }
        // Skips the second half of a pair, which is already in the piece.
        i = end;
    }
    return words;
}

float AutoWrapText::GetTextWidth(Text* textComp, const std::u16string& message) {
    std::string m = Utf16::ToUtf8(message);
    // Every tag begins with "<": without one there is nothing to remove.
    if (textComp->supportRichText && m.find('<') != std::string::npos) m = RemoveTags(m);
    textComp->SetText(m);
    return textComp->PreferredWidth();
}

float AutoWrapText::GetSpaceWidth(Text* textComp) {
    // The space is measured between two letters, by difference: if "m m" is 25 wide and "mm" 20, a
    // space is 5.
    return GetTextWidth(textComp, u"m m") - GetTextWidth(textComp, u"mm");
}

std::u16string AutoWrapText::GetFormatedText(Text* textComp, const std::u16string& msg) {
    if (msg.empty()) return {};
    const float limit = textWidth();
    const float spaceWidth = GetSpaceWidth(textComp);
    // The text never wraps by itself: the lines are ours.
    textComp->horizontalOverflow = Platform::HorizontalWrapMode::Overflow;
    std::u16string out;
    float line = 0;
    for (const auto& piece : GetWordList(msg)) {
        float w = GetTextWidth(textComp, piece);
        // A piece that is just a newline starts the count again; the newline itself is still
        // appended below.
        if (piece == LINE_SEPARATOR) {
            line = 0;
        } else {
            line += w;
            if (piece == u" ") line += spaceWidth;
            // A line exactly as wide as the limit still fits. With limit 100 and 80 used, a piece
            // of 30 makes 110, so the newline goes before it and the new line starts at 30.
            if (line > limit) {
                out += LINE_SEPARATOR;
                line = GetTextWidth(textComp, piece);
            }
        }
        out += piece;
    }
    return out;
}

PLATFORM_REGISTER_COMPONENT(AutoWrapText)

}  // namespace Orvane
