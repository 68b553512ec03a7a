/*
 * Tests UI parts in small hierarchies built in code: rect placement, text measuring, canvas
 * groups, canvas lookup, draw order, copying, toggle groups and fades. Fields and setters are
 * changed and the result is read back at once, without a frame in between; the fade alone steps
 * the engine, because it needs time to pass. The UI tests share a fixture that resets the platform
 * first, so that no test sees objects of the one before. The UTF-16 string test uses no platform
 * state and stands outside the fixture.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/text/Utf16.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"
#include "tests/platform/ui/UiNodes.h"

using namespace Platform;

namespace {

class UITest : public ::testing::Test {
protected:
    // No resolution is set here, so a test that depends on the screen asks for its width instead
    // of assuming one.
    void SetUp() override { Platform::Reset(); }
    // The shared helper zeroes the local position last, so anchors and anchored positions have to
    // be set after this call. A null parent makes a root.
    static RectTransform* Node(const char* name, RectTransform* parent, Vector2 size) {
        return UiTests::Node(name, parent, size);
    }
};

TEST_F(UITest, AnchorsPivotAndCornersFollowTheParent) {
    RectTransform* root = Node("root", nullptr, {200, 100});
    RectTransform* child = Node("child", root, {20, 10});
    // Anchored at the parent's top-right corner, pivot at its own top-right.
    child->SetAnchorMin({1, 1});
    child->SetAnchorMax({1, 1});
    child->SetPivot({1, 1});
    child->SetAnchoredPosition({-5, -5});
    // The parent's top-right corner is (100, 50) from its central pivot, and (-5, -5) from there
    // is (95, 45). The child's pivot is its own top-right corner, so the corner at index 2 is the
    // same point.
    EXPECT_EQ(child->LocalPosition(), (Vector3{95, 45, 0}));
    auto c = child->GetWorldCorners();
    EXPECT_EQ(c[0], (Vector3{75, 35, 0}));  // bottom-left
    EXPECT_EQ(c[2], (Vector3{95, 45, 0}));  // top-right

    // A stretched child grows with its parent and keeps its offsets.
    RectTransform* fill = Node("fill", root, {0, 0});
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({1, 1});
    // Offsets are measured from the anchors, so the anchors are set first. Ten off each side of
    // 200 by 100 leaves 180 by 80.
    fill->SetOffsetMin({10, 10});
    fill->SetOffsetMax({-10, -10});
    EXPECT_EQ(fill->Size(), (Vector2{180, 80}));
    // The right edge moves from 100 to 150, so the child's x becomes 150 - 5 = 145.
    root->SetSizeDelta({300, 100});
    EXPECT_EQ(fill->Size(), (Vector2{280, 80}));
    EXPECT_EQ(fill->OffsetMin(), (Vector2{10, 10}));
    EXPECT_EQ(child->AnchoredPosition(), (Vector2{-5, -5}));  // kept through the parent's change
    EXPECT_NEAR(child->LocalPosition().x, 145, 1e-4f);
}

TEST_F(UITest, TextMetricsFollowTheFixedFontAndWrapping) {
    RectTransform* rt = Node("t", nullptr, {100, 50});
    Text* text = rt->Owner()->AddComponent<Text>();
    text->SetFont(Font::FixedMetric());
    text->fontSize = 20;  // narrow 10, wide 20, line 24
    // The width is that of the unwrapped text; the height counts the lines left after wrapping in
    // the rect, which is 100 wide.
    struct Case {
        const char* s;
        bool rich;
        float width;
        float height;
    };
    // With rich text off, the bold tags count as characters: nine narrow ones make 90. Ten wide
    // characters need 200, so five fit on a line and two lines make 48. Empty text has no line at
    // all, hence a height of 0 and not 24.
    const Case cases[] = {
        {"abcd", true, 40, 24},
        {"日本語", true, 60, 24},
        {"<color=#ff0000>ab</color>", true, 20, 24},
        {"<b>ab</b>", false, 90, 24},
        {"line1\nline2", true, 50, 48},
        {"aaaa bbbb cccc", true, 140, 48},  // wraps at 100: "aaaa bbbb" / "cccc"
        {"あいうえおかきくけこ", true, 200, 48},
        {"", true, 0, 0},
    };
    for (const Case& c : cases) {
        text->SetText(c.s);
        // Set after the text, so measuring has to go by the flag as it is when the size is asked
        // for.
        text->supportRichText = c.rich;
        EXPECT_FLOAT_EQ(text->PreferredWidth(), c.width) << c.s;
        EXPECT_FLOAT_EQ(text->PreferredHeight(), c.height) << c.s;
    }
    text->SetText("aaaa bbbb cccc");
    // Without wrapping the 14 characters stay on one line, although they are wider than the rect.
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_FLOAT_EQ(text->PreferredHeight(), 24);
}

TEST_F(UITest, CanvasGroupsCombineUpToAnIgnoringGroup) {
    RectTransform* a = Node("a", nullptr, {10, 10});
    RectTransform* b = Node("b", a, {10, 10});
    RectTransform* c = Node("c", b, {10, 10});
    auto* ga = a->Owner()->AddComponent<CanvasGroup>();
    auto* gb = b->Owner()->AddComponent<CanvasGroup>();
    ga->SetAlpha(0.5f);
    gb->SetAlpha(0.5f);
    auto* img = c->Owner()->AddComponent<Image>();
    img->SetColor({1, 1, 1, 0.8f});
    // Both groups multiply into the image's own alpha: 0.5 * 0.5 * 0.8 = 0.2.
    EXPECT_FLOAT_EQ(img->EffectiveAlpha(), 0.2f);
    // One group above that lets hits through is enough, even though the nearer group still blocks
    // them.
    ga->blocksRaycasts = false;
    EXPECT_FALSE(img->IsRaycastCandidate());
    // The ignoring group cuts off those above it but still counts itself: 0.5 * 0.8 = 0.4.
    gb->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(img->EffectiveAlpha(), 0.4f);
    EXPECT_TRUE(img->IsRaycastCandidate());
    ga->interactable = false;
    auto* button = c->Owner()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddLambda([&] { ++clicks; });
    button->Press();
    EXPECT_EQ(clicks, 1);  // the ignoring group cuts the parent's flag off
    // The button's own group now switches it off, so the second press adds no click.
    gb->interactable = false;
    button->Press();
    EXPECT_EQ(clicks, 1);
}

// What a graphic finds above it (its canvas, the groups that block hits) follows every change
// of the hierarchy: a canvas or group added or destroyed, a parent changed.
TEST_F(UITest, CanvasAndGroupsAboveAGraphicFollowTheHierarchy) {
    RectTransform* a = Node("a", nullptr, {10, 10});
    RectTransform* b = Node("b", a, {10, 10});
    RectTransform* c = Node("c", b, {10, 10});
    auto* outer = a->Owner()->AddComponent<Canvas>();
    auto* img = c->Owner()->AddComponent<Image>();
    // The canvas is asked for before and after each change, so an answer remembered from an
    // earlier lookup would show up as stale.
    EXPECT_EQ(img->GetCanvas(), outer);
    EXPECT_TRUE(CanvasGroup::EffectiveBlocksRaycasts(c->Owner()));
    auto* inner = b->Owner()->AddComponent<Canvas>();
    EXPECT_EQ(img->GetCanvas(), inner);
    auto* group = b->Owner()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_FALSE(CanvasGroup::EffectiveBlocksRaycasts(c->Owner()));
    c->SetParent(a);
    EXPECT_EQ(img->GetCanvas(), outer);
    EXPECT_TRUE(CanvasGroup::EffectiveBlocksRaycasts(c->Owner()));
    c->SetParent(b);
    // Destroyed at once rather than at a later step, as the lookups below run in the same frame.
    Object::DestroyImmediate(inner);
    Object::DestroyImmediate(group);
    EXPECT_EQ(img->GetCanvas(), outer);
    EXPECT_TRUE(CanvasGroup::EffectiveBlocksRaycasts(c->Owner()));
    // A root made after the old tree is gone must find no canvas, not a leftover one.
    Object::DestroyImmediate(a->Owner());
    RectTransform* d = Node("d", nullptr, {10, 10});
    EXPECT_EQ(d->Owner()->AddComponent<Image>()->GetCanvas(), nullptr);
}

TEST_F(UITest, OverlayCanvasMapsToScreenAndOrdersGraphics) {
    SceneObject* co = SceneObject::Create("canvas");
    auto* canvas = co->AddComponent<Canvas>();
    canvas->FitToScreen();
    RectTransform* croot = RectTransform::Ensure(co);
    RectTransform* r1 = Node("back", croot, {100, 100});
    RectTransform* r2 = Node("front", croot, {50, 50});
    auto* back = r1->Owner()->AddComponent<Image>();
    auto* front = r2->Owner()->AddComponent<Image>();
    Rect sr = back->ScreenRect();
    EXPECT_NEAR(sr.Center().x, Screen::Width() * 0.5f, 1e-3f);
    EXPECT_NEAR(sr.width, 100, 1e-3f);
    auto order = Graphic::GraphicsInDrawOrder();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[1], front);  // later sibling on top

    // Copies keep run-time sprites and colours.
    auto tex = std::make_shared<Texture2D>(8, 4);
    // The sprite is made at run time from an 8 by 4 texture, which is also the size SetNativeSize
    // gives the rect.
    back->SetSprite(Sprite::Create(tex));
    back->SetColor(Color::Red());
    back->SetNativeSize();
    EXPECT_EQ(r1->SizeDelta(), (Vector2{8, 4}));
    SceneObject* copy = SceneObject::Instantiate(r1->Owner(), croot);
    auto* copied = copy->GetComponent<Image>();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->GetSprite(), back->GetSprite());
    EXPECT_EQ(copied->GetColor(), Color::Red());
    EXPECT_TRUE(dynamic_cast<RectTransform*>(copy->GetTransform()));
}

TEST_F(UITest, ToggleGroupKeepsOneOnAndFadesRunOnGraphics) {
    SceneObject* root = SceneObject::Create("root");
    auto* group = root->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        SceneObject* o = SceneObject::Create("t");
        o->GetTransform()->SetParent(root->GetTransform());
        auto* t = o->AddComponent<Toggle>();
        // Set before the toggle joins the group, so the group's rule plays no part in the starting
        // state: the first on, the others off.
        t->SetIsOnWithoutNotify(i == 0);
        t->group = group;
        toggles.push_back(t);
    }
    int changes = 0;
    // Listens to the first toggle alone, so the one change counted is the group switching it off
    // when the third goes on.
    toggles[0]->onValueChanged.AddLambda([&](bool) { ++changes; });
    toggles[2]->SetIsOn(true);
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_EQ(changes, 1);
    toggles[2]->SetIsOn(false);  // the last one on stays on
    EXPECT_TRUE(toggles[2]->IsOn());

    auto* img = root->AddComponent<Image>();
    auto t = DOFade(img, 0.0f, 1.0f);
    // With linear easing, half of the one-second fade from 1 to 0 is exactly 0.5; the colour
    // channels must stay as they were.
    t->SetEase(Ease::Linear);
    Engine::Step(0.5f);
    EXPECT_FLOAT_EQ(img->GetColor().a, 0.5f);
    EXPECT_FLOAT_EQ(img->GetColor().r, 1.0f);
}

// Indexes count UTF-16 units, not bytes or characters: this string has 9 bytes and 4 characters
// but 1 + 1 + 2 + 1 = 5 units.
TEST(Utf16Test, IndexesByCodeUnit) {
    const std::string s = "a日\xF0\x9F\x98\x80z";  // a, CJK, an emoji (two units), z
    EXPECT_EQ(Utf16::Length(s), 5u);
    EXPECT_EQ(Utf16::CharAt(s, 1), u'日');
    // The first half of the emoji's surrogate pair; the second half is at index 3, so z is at 4.
    EXPECT_EQ(Utf16::CharAt(s, 2), 0xD83D);
    // Reading past the end gives 0, and a substring that starts there is empty.
    EXPECT_EQ(Utf16::CharAt(s, 9), 0);
    EXPECT_EQ(Utf16::Substring(s, 1, 1), "日");
    EXPECT_EQ(Utf16::Substring(s, 2, 2), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16::Substring(s, 3), "\xEF\xBF\xBDz");  // half a pair comes back as U+FFFD
    EXPECT_EQ(Utf16::Substring(s, 7), "");
    EXPECT_EQ(Utf16::ToUtf8(Utf16::FromUtf8(s)), s);
    EXPECT_EQ(Utf16::FromUtf8("\xC3"), u"\uFFFD");      // cut sequence
    EXPECT_EQ(Utf16::FromUtf8("\xC0\xAF"), u"\uFFFD");  // over-long form
}

}  // namespace
