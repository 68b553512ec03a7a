#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/view/AutoWrapText.h"
#include "framework/view/RollingText.h"
#include "framework/view/TextHelper.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/text/Utf16.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace Orvane;
using Platform::Utf16;

namespace {

// A UI text on the fixed-metric font, so that widths are exact: at size 20 a Latin unit is 10
// wide, any other unit 20, a line 24 high.
class TextFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        obj = Platform::SceneObject::Create("text");
        rect = Platform::RectTransform::Ensure(obj);
        rect->SetSizeDelta({60, 100});
        text = obj->AddComponent<Platform::Text>();
        text->SetFont(Platform::Font::FixedMetric());
        text->fontSize = 20;
    }
    Platform::SceneObject* obj = nullptr;
    Platform::RectTransform* rect = nullptr;
    Platform::Text* text = nullptr;
};

std::string Pieces(const std::string& s) {
    std::string out;
    for (const auto& p : AutoWrapText::GetWordList(Utf16::FromUtf8(s)))
        out += (out.empty() ? "" : "|") + Utf16::ToUtf8(p);
    return out;
}

TEST(AutoWrapTextPieces, FollowTheLineBreakingRules) {
    struct Case {
        const char* text;
        const char* pieces;
    } cases[] = {
        {"あいう。えお", "あ|い|う。|え|お"},    // a full stop never begins a line
        {"「あいう」", "「あ|い|う」"},          // brackets stay with their neighbours
        {"日本語abc日本", "日|本|語abc|日|本"},  // a Latin run with the character before it
        {"abc def", "abc| def"},                 // the space joins the word after it
        {"A1(b).", "A1(b)."},                    // all Latin
        {"ちょっと", "ちょっ|と"},               // small kana stay on the line before
        {"。あ", "。|あ"},                       // at the very start a closing mark stands alone
        {"あ\nい", "あ|\n|い"},                  // a line feed between wide characters
        {"a\nb", "a|\nb"},                       // ... and between Latin letters
        {"𠮷野家", "𠮷|野|家"},                  // a surrogate pair is never cut
        {"「𠮷」", "「𠮷|」"},
        {"", ""},
        {"   ", " | | "},
    };
    for (const auto& c : cases) EXPECT_EQ(Pieces(c.text), c.pieces) << c.text;
}

TEST_F(TextFixture, AutoWrapLaysOutByMeasuredPieces) {
    auto* wrap = obj->AddComponent<AutoWrapText>();
    struct Case {
        float width;
        const char* in;
        const char* out;
    } cases[] = {
        {60, "abc def", "abc\n def"},  // the second line begins with the space
        {200, "abc def", "abc def"},
        {50, "あいう。えお", "あい\nう。\nえお"},
        {50, "あい\nうえお", "あい\nうえ\nお"},  // a line feed resets the running width
        {15, "あい", "\nあ\nい"},                // wider than the box: a line of its own
        {60, "", ""},
    };
    for (const auto& c : cases) {
        wrap->SetTextWidth(c.width);
        wrap->SetText(c.in);
        EXPECT_EQ(text->GetText(), c.out) << c.in << " at " << c.width;
        EXPECT_EQ(text->horizontalOverflow, Platform::HorizontalWrapMode::Overflow);
    }
    // A size change lays the stored text out again.
    wrap->SetText("abc def");
    rect->SetSizeDelta({200, 100});
    EXPECT_EQ(text->GetText(), "abc def");
    EXPECT_FLOAT_EQ(wrap->textWidth(), 200);
}

TEST_F(TextFixture, MeasuringRemovesTheAuthoredTagPattern) {
    struct Case {
        const char* piece;
        float width;
    } cases[] = {
        {"<b>ab</b>", 20},
        {"<color=#f00>ab</color>cd", 20},  // the colour alternative runs to the last ">"
        {"<color=#f00>ab\n</color>", 20},  // ... of its line
        {"<size=2n>ab", 20},
        {"<size=語n>ab", 20},  // any one character
        {"plain", 50},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(AutoWrapText::GetTextWidth(text, Utf16::FromUtf8(c.piece)), c.width) << c.piece;
    text->supportRichText = false;
    EXPECT_FLOAT_EQ(AutoWrapText::GetTextWidth(text, u"<b>ab</b>"), 90);
}

TEST_F(TextFixture, OverflowTestCountsWholeLinesOfTheBox) {
    rect->SetSizeDelta({100, 50});  // two lines of 100
    EXPECT_FALSE(TextHelper::IsLongerThanWidth(text, std::string(20, 'a')));
    EXPECT_TRUE(TextHelper::IsLongerThanWidth(text, std::string(21, 'a')));
    EXPECT_TRUE(TextHelper::IsLongerThanWidth(text, "日本語日本語日本語日本語"));
}

TEST_F(TextFixture, LongTextIsCutToFitWithTheSuffix) {
    struct Case {
        float width;
        const char* in;
        const char* suffix;
        const char* out;
    } cases[] = {
        {100, "short", "...", "short"},
        {100, "hello world again", "...", "hello..."},       // cut after a whole word
        {100, "abcdefghijklmnop", "...", "abcdef..."},       // no word: just early enough
        {100, "abcdefghij     ", "...", "abcdefghij     "},  // only trailing spaces overflow
        {100, "", "...", ""},                                // nothing to cut
        {100, "     ", "...", "     "},
        {20, "abcdef", "...", "..."},       // room for less than the suffix
        {100, "𠮷𠮷𠮷𠮷𠮷𠮷", "…", "𠮷…"},  // a pair is cut whole
    };
    for (const auto& c : cases) {
        rect->SetSizeDelta({c.width, 20});
        TextHelper::ReplaceLongTextWith(text, c.in, c.suffix);
        EXPECT_EQ(text->GetText(), c.out) << c.in << " at " << c.width;
    }
}

TEST(StringHelperTest, MinutesAndSeconds) {
    EXPECT_EQ(StringHelper::GetMinuteSecondTime(90), "01:30");
    EXPECT_EQ(StringHelper::GetMinuteSecondTime(59.7f), "00:59");
    EXPECT_EQ(StringHelper::GetMinuteSecondTime(3600), "60:00");
    EXPECT_EQ(StringHelper::GetMinuteSecondTime(0), "00:00");
}

class RollingFixture : public TextFixture {
protected:
    void SetUp() override {
        TextFixture::SetUp();
        rolling = obj->AddComponent<RollingText>();
        rolling->OnComplete.AddLambda([this] { ++completed; });
    }
    // Steps frames, returning the numbers shown.
    std::vector<std::string> Frames(int n, float dt = 1.0f / 60) {
        std::vector<std::string> shown;
        for (int i = 0; i < n; ++i) {
            Platform::Engine::Step(dt);
            shown.push_back(text->GetText());
        }
        return shown;
    }
    RollingText* rolling = nullptr;
    int completed = 0;
};

TEST_F(RollingFixture, ConstantStepArrivesInFiftyFramesAndCompletesOnce) {
    rolling->Play(100);
    auto shown = Frames(60);
    EXPECT_EQ(shown[0], "2");
    EXPECT_EQ(shown[1], "4");
    EXPECT_EQ(shown[48], "98");
    EXPECT_EQ(shown[49], "100");
    EXPECT_EQ(shown[59], "100");
    EXPECT_EQ(completed, 1);
}

TEST_F(RollingFixture, ConstantStepFromBeyondTheTargetComesBack) {
    for (double target : {10.0, -10.0, 0.0}) {
        rolling->Number(50);
        rolling->Play(target);
        completed = 0;
        Frames(200);
        EXPECT_EQ(text->GetText(), rolling->Format(target)) << target;
        EXPECT_EQ(completed, 1) << target;
    }
}

TEST_F(RollingFixture, TimedCountCompletesOnceWhenTimeRunsOut) {
    rolling->Play(10, 0.5);
    auto shown = Frames(4, 0.1f);
    EXPECT_NE(shown.back(), "10");
    EXPECT_EQ(completed, 0);
    shown = Frames(10, 0.1f);
    EXPECT_EQ(shown.front(), "10");
    EXPECT_EQ(completed, 1);  // not again on every later frame
    rolling->Play(20, 0.2);   // a new play completes again
    Frames(5, 0.1f);
    EXPECT_EQ(text->GetText(), "20");
    EXPECT_EQ(completed, 2);
}

TEST_F(RollingFixture, NumbersShowWithPaddingGroupingAndRounding) {
    rolling->m_numDigits = 5;
    EXPECT_EQ(rolling->Format(42), "00042");
    rolling->m_numDigits = 0;
    rolling->m_forceInt = false;
    EXPECT_EQ(rolling->Format(4.25), "4.3");
    rolling->m_thousandize = true;
    rolling->m_numDigits = 9;  // never filled when grouped
    EXPECT_EQ(rolling->Format(1234567.4), "1,234,567");
    EXPECT_EQ(rolling->Format(2.5), "2");
    EXPECT_EQ(rolling->Format(3.5), "4");
    rolling->SetCultureInfo(CultureInfo{"."});
    rolling->SetPrefix("$");
    rolling->SetPostfix("!");
    EXPECT_EQ(rolling->Format(-1234), "$-1.234!");
    rolling->Play(12.9);
    EXPECT_EQ(rolling->Number(), 12);
    EXPECT_EQ(rolling->GetTargetNum(), 12.9);
}

}  // namespace
