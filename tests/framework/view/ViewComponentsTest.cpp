/*
 * Checks view components that push a value into the objects below them or remember how their own
 * object began. The groups act during a frame, so the tests set a value, step one frame and read
 * the members' colours. AlphaGroup multiplies alphas it captured earlier, ColorGroup replaces
 * whole colours when its value changes, and RichTextAlphaAdapter writes a text's alpha into its
 * colour tags.
 */
#include <gtest/gtest.h>

#include "framework/view/BaseBehaviour.h"
#include "framework/view/ViewGroups.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

using namespace Orvane;
using Platform::Color;
using Platform::SceneObject;

namespace {

// Steps a single frame of a sixtieth of a second; the groups and the text adapter do their work in
// it.
void Frame() { Platform::Engine::Step(1.0f / 60); }

SceneObject* Child(SceneObject* parent, const char* name) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform()->SetParent(parent->GetTransform(), false);
    return o;
}

TEST(ViewGroupsTest, AlphaGroupScalesCapturedAlphasAndRestoresThem) {
    Platform::Reset();
    SceneObject* root = SceneObject::Create("group");
    auto* sprite = Child(root, "sprite")->AddComponent<Platform::SpriteRenderer>();
    sprite->SetColor({1, 0, 0, 0.8f});
    auto* image = Child(root, "image")->AddComponent<Platform::Image>();
    image->SetColor({0, 1, 0, 0.5f});
    SceneObject* textObj = Child(root, "text");
    auto* text = textObj->AddComponent<Platform::Text>();
    SceneObject* hidden = Child(root, "hidden");
    hidden->SetActive(false);
    auto* hiddenImage = hidden->AddComponent<Platform::Image>();
    hiddenImage->SetColor({1, 1, 1, 0.3f});

    auto* group = root->AddComponent<AlphaGroup>();
    group->m_value = 0;
    Frame();  // equal to the last applied value (0): members untouched
    EXPECT_FALSE(group->IsInitialized());
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.8f);

    // The first value that differs from the last applied one makes the group capture its members,
    // at their authored alphas.
    group->m_value = 1;
    Frame();
    group->m_value = 0.5f;
    Frame();
    // Captured alpha times value: 0.8 x 0.5 = 0.4 here and 0.5 x 0.5 = 0.25 for the image.
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.4f);
    EXPECT_FLOAT_EQ(sprite->GetColor().r, 1);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.25f);
    EXPECT_FLOAT_EQ(text->GetColor().a, 0.5f);
    EXPECT_FLOAT_EQ(hiddenImage->GetColor().a, 0.3f);  // inactive when captured: never a member
    // The group gives a text member this adapter, as alpha written inside colour tags would not
    // follow the text's own.
    EXPECT_NE(textObj->GetComponent<RichTextAlphaAdapter>(), nullptr);
    group->m_value = 1;
    Frame();
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.8f);  // the base is never read again
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.5f);

    group->m_ignoreBaseValue = true;
    group->m_value = 0.2f;
    Platform::Object::DestroyImmediate(image->Owner());  // a destroyed member is skipped
    Frame();
    // The value itself, where scaling the base would give 0.8 x 0.2 = 0.16.
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.2f);
}

TEST(ViewGroupsTest, ColorGroupPushesOnlyChanges) {
    Platform::Reset();
    SceneObject* root = SceneObject::Create("group");
    auto* image = Child(root, "image")->AddComponent<Platform::Image>();
    image->SetColor({0.1f, 0.2f, 0.3f, 0.4f});
    auto* text = Child(root, "text")->AddComponent<Platform::Text>();
    auto* group = root->AddComponent<ColorGroup>();
    group->m_value = Color{1, 0, 0, 1};  // authored before start: not pushed
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FLOAT_EQ(image->GetColor().g, 0.2f);
    group->m_value = Color{0, 0, 1, 0.5f};
    Frame();
    EXPECT_FLOAT_EQ(image->GetColor().b, 1);
    // The alpha is replaced as well: 0.5, not a product with the authored 0.4.
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.5f);
    EXPECT_FLOAT_EQ(text->GetColor().b, Color::White().b);  // texts are not touched
    // White and the pushed blue both have blue at 1, so red is the channel that tells them apart.
    EXPECT_FLOAT_EQ(text->GetColor().r, Color::White().r);
}

TEST(ViewGroupsTest, RichTextTagsCarryTheTextAlpha) {
    struct Case {
        const char* in;
        float alpha;
        const char* out;
    } cases[] = {
        {"<color=#FF0000>red</color>", 0.5f, "<color=#FF00007f>red</color>"},
        {"<color=#FF0000>red</color>", 1, "<color=#FF0000ff>red</color>"},
        {"<color=\"#00ff00cc\">g</color>", 0, "<color=\"#00ff0000\">g</color>"},
        {"<color=red>n</color> <color=#abc>s</color>", 0.5f, "<color=red>n</color> <color=#abc>s</color>"},
        {"<color=#AbCdEf>a</color><color=#123456>b</color>", 0.05f,
         "<color=#AbCdEf0c>a</color><color=#1234560c>b</color>"},
        {"<COLOR=#abcdef12\">x", 1, "<COLOR=#abcdefff\">x"},
        {"<color=#abcdef1>x", 1, "<color=#abcdef1>x"},  // seven digits: no tag
        {"<color=#abcdef12345>x", 1, "<color=#abcdef12345>x"},
    };
    // Alpha becomes two hex digits, cut and not rounded: 0.5 x 255 = 127.5 gives 7f, and 0.05 x
    // 255 = 12.75 gives 0c. Six digits get them appended, eight have their last two replaced, and
    // named or other-length colours stay as they are.
    for (const auto& c : cases) EXPECT_EQ(RichTextAlphaAdapter::Rewrite(c.in, c.alpha), c.out) << c.in;

    Platform::Reset();
    SceneObject* o = SceneObject::Create("text");
    auto* text = o->AddComponent<Platform::Text>();
    text->SetText("<color=#FF0000>red</color>");
    text->SetColor({1, 1, 1, 0.5f});
    o->AddComponent<RichTextAlphaAdapter>();
    Frame();
    EXPECT_EQ(text->GetText(), "<color=#FF00007f>red</color>");
    // The tag now has eight digits, so a second pass replaces the alpha instead of adding two more
    // digits.
    Frame();
    EXPECT_EQ(text->GetText(), "<color=#FF00007f>red</color>");
}

TEST(BaseBehaviourTest, RemembersItsOriginAndDestroysItsObject) {
    Platform::Reset();
    SceneObject* o = SceneObject::Create("b");
    o->GetTransform()->SetLocalPosition({1, 2, 3});
    o->SetLayer(5);
    // Position and layer are taken as the component is added, so they must be set before this
    // line; the later move does not alter the origin.
    auto* b = o->AddComponent<BaseBehaviour>();
    o->GetTransform()->SetLocalPosition({9, 9, 9});
    EXPECT_EQ(b->OriginPosition(), (Platform::Vector3{1, 2, 3}));
    EXPECT_EQ(b->OriginLayer(), 5);
    b->SetActive(false);
    EXPECT_FALSE(b->Active());
    // The handle tests false once its object is destroyed, so it can be asked after the frame
    // where a plain pointer could not.
    Platform::Ref<SceneObject> ref(o);
    b->Destroy();
    Frame();
    EXPECT_FALSE(ref);
}

}  // namespace
