#include <gtest/gtest.h>

#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/font/Font.h"
#include "platform/render/Rasterizer.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf16.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace Platform;

namespace {

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        Resources::SetContentRoot(std::string(TOVASI_TEST_FIXTURES) + "/fonts");
    }
};

TEST_F(FontTest, DefaultFontFindsAFaceForEveryScript) {
    auto font = Font::Default();
    ASSERT_FALSE(font->IsFixedMetric()) << "the set-up installs DejaVu and a CJK font";
    struct Case {
        char32_t cp;
        const char* family;
    } cases[] = {
        {U'A', "DejaVu Sans"},
        {U'語', "WenQuanYi Micro Hei"},  // Traditional Chinese
        {U'あ', "WenQuanYi Micro Hei"},  // Japanese kana
        {U'\U0001D400', "DejaVu"},       // in no named family: found by character
    };
    for (const auto& c : cases) EXPECT_EQ(font->FamilyFor(c.cp).rfind(c.family, 0), 0u) << font->FamilyFor(c.cp);
    EXPECT_NE(font->FamilyFor(U'\U0001D400'), "DejaVu Sans");  // not the first family's missing-glyph box

    // Real metrics: proportional widths, a line taller than the size.
    EXPECT_GT(font->Measure(u"m", 20), font->Measure(u"i", 20));
    EXPECT_GT(font->LineHeight(20), 20);
    EXPECT_NEAR(font->Measure(u"語", 20), 20, 2);

    // A surrogate pair is measured once, on its first unit; a lone half as the replacement glyph.
    std::u16string pair = Utf16::FromUtf8("\U0001D400");
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_GT(font->AdvanceAt(pair, 0, 20), 0);
    EXPECT_EQ(font->AdvanceAt(pair, 1, 20), 0);
    EXPECT_FLOAT_EQ(font->Measure(pair, 20), font->AdvanceAt(pair, 0, 20));
    EXPECT_FLOAT_EQ(font->AdvanceAt(pair.substr(0, 1), 0, 20), font->Measure(u"\uFFFD", 20));
}

TEST_F(FontTest, ContentSelectsFontsByAsset) {
    auto fixed = Resources::Load<Font>("Fonts/Fixed");
    ASSERT_NE(fixed, nullptr);
    EXPECT_TRUE(fixed->IsFixedMetric());
    EXPECT_FLOAT_EQ(fixed->Measure(u"ab語", 20), 40);
    EXPECT_FLOAT_EQ(fixed->LineHeight(20), 24);

    auto sans = Resources::Load<Font>("Fonts/Sans");
    ASSERT_NE(sans, nullptr);
    EXPECT_FALSE(sans->IsFixedMetric());
    EXPECT_FLOAT_EQ(sans->Measure(u"Hello", 20), Font::Default()->Measure(u"Hello", 20));

    // A text authored with the font asset measures with it.
    auto label = Resources::Load<Prefab>("Label");
    ASSERT_NE(label, nullptr);
    Text* text = label->Instantiate()->GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetFont(), fixed);
    EXPECT_FLOAT_EQ(text->PreferredWidth(), 40);

    // A real font with no family to open measures as the fixed-metric font instead of failing.
    auto nameless = Resources::Load<Font>("Fonts/Nameless");
    ASSERT_NE(nameless, nullptr);
    EXPECT_TRUE(nameless->IsFixedMetric());
    EXPECT_FLOAT_EQ(nameless->Measure(u"ab", 20), 20);
}

// Draws one line of text into a small target and counts its ink.
struct Ink {
    int full = 0;
    int partial = 0;
};
Ink DrawLine(const std::shared_ptr<Font>& font, const char* s) {
    Platform::Reset();
    Screen::SetResolution(240, 60);
    SceneObject* co = SceneObject::Create("canvas");
    auto* canvas = co->AddComponent<Canvas>();
    canvas->FitToScreen();
    SceneObject* to = SceneObject::Create("text");
    RectTransform* rt = RectTransform::Ensure(to);
    rt->SetParent(RectTransform::Ensure(co), false);
    rt->SetSizeDelta({240, 60});
    rt->SetLocalPosition({});
    auto* text = to->AddComponent<Text>();
    text->SetFont(font);
    text->fontSize = 24;
    text->SetColor(Color::Black());
    text->SetText(s);
    Texture2D target(240, 60);
    CameraRenderer::DrawCanvas(*canvas, target, Rect{0, 0, 240, 60}, nullptr);
    Ink ink;
    for (const Color32& c : target.GetPixels32()) {
        ink.full += c.a == 255;
        ink.partial += c.a > 0 && c.a < 255;
    }
    return ink;
}

TEST(FontDrawing, RealGlyphsAreAntiAliasedAndBoxesAreNot) {
    Ink real = DrawLine(Font::Default(), "Hello 語あ");
    EXPECT_GT(real.full, 50);
    EXPECT_GT(real.partial, 20);  // glyph edges
    Ink boxes = DrawLine(Font::FixedMetric(), "Hello 語あ");
    EXPECT_GT(boxes.full, 50);
    EXPECT_EQ(boxes.partial, 0);
    // Different strings give different glyphs, not one box shape per character.
    EXPECT_NE(DrawLine(Font::Default(), "lllll").full, DrawLine(Font::Default(), "mmmmm").full);
}

}  // namespace
