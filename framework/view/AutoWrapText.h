#pragma once

#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIBehaviour.h"

namespace Orvane {

// Breaks the text of the UI text beside it into lines itself, measuring each piece with that
// text, and keeps the line-breaking rules of Japanese: closing brackets, small kana, the
// prolonged-sound mark and punctuation never begin a line, opening brackets never end one, and
// runs of Latin letters and digits stay together. Characters are UTF-16 code units.
class AutoWrapText : public Platform::UIBehaviour {
public:
    // Tags removed before a piece is measured (used as authored: the colour alternative is greedy).
    static const char* const RITCH_TEXT_REPLACE;
    static const std::u16string& HYP_FRONT();  // may not begin a line
    static const std::u16string& HYP_BACK();   // may not end a line
    static const std::u16string& HYP_LATIN();  // runs that stay together

    static bool IsLatin(char16_t ch);
    static bool CHECK_HYP_FRONT(char16_t ch);
    static bool CHECK_HYP_BACK(char16_t ch);

    // The unbroken source text.
    std::string text;

    void SetText(const std::string& str);
    float textWidth();
    void SetTextWidth(float width);
    int fontSize();
    void SetFontSize(int size);

    // The pieces a line may break between.
    static std::vector<std::u16string> GetWordList(std::u16string_view text);
    // Width of a message as the text would show it (tags removed when rich text is on).
    static float GetTextWidth(Platform::Text* textComp, const std::u16string& message);
    static float GetSpaceWidth(Platform::Text* textComp);
    // The laid-out text for the rectangle's current width.
    std::u16string GetFormatedText(Platform::Text* textComp, const std::u16string& msg);

    void OnRectTransformDimensionsChange() override;

    template <class V>
    void Reflect(V& v) {
        v("text", text);
    }

private:
    Platform::RectTransform* Rect();
    Platform::Text* UIText();
    void Layout();

    Platform::Ref<Platform::RectTransform> _rectTransform;
    Platform::Ref<Platform::Text> _text;
    bool m_layingOut = false;
};

}  // namespace Orvane
