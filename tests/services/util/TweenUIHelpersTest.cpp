/*
 * Covers the small helpers behind the UI: fades, alpha setters, object creation, string distances,
 * shuffling and JSON arrays. The fade tests advance time by hand with Step and check state, alpha
 * and callback counts between steps, so their results depend on the exact step lengths. Each test
 * starts from a platform reset, which the shuffle test also relies on for a repeatable random
 * sequence.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "services/util/GameUtil.h"
#include "services/util/JsonHelper.h"
#include "services/util/RandomHelper.h"
#include "services/util/TweenFadeHelper.h"
#include "services/util/TweenTextFade.h"
#include "services/util/UIHepler.h"
#include "services/util/ZEBStringHelper.h"

using namespace Platform;
using namespace Tovasi;

namespace {

class TweenUIHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
};

TEST_F(TweenUIHelpersTest, FadeDeactivatesAtOnceOrAfterTheTween) {
    SceneObject* o = SceneObject::Create("panel");
    auto* group = o->AddComponent<CanvasGroup>();
    int calls = 0;
    // With zero duration there is no tween to return; the object is switched off and the callback
    // runs inside the call.
    EXPECT_EQ(TweenFadeHelper::Fade(group, false, 1, 0, 0, [&] { ++calls; }), nullptr);
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_EQ(calls, 1);

    // The object, switched off above, comes back on at the starting alpha. The two steps of 0.25 s
    // add up to the 0.5 s duration, and only then is it switched off and the callback run.
    auto tween = TweenFadeHelper::Fade(group, false, 1, 0, 0.5f, [&] { ++calls; });
    EXPECT_TRUE(o->ActiveSelf());  // shown for the fade
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    Engine::Step(0.25f);
    EXPECT_TRUE(o->ActiveSelf());
    Engine::Step(0.25f);
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_EQ(calls, 2);

    auto* image = SceneObject::Create("img")->AddComponent<Image>();
    TweenFadeHelper::Fade(image, true, 0, 1, 0.5f);
    Engine::StepFrames(2, 0.25f);
    EXPECT_TRUE(image->Owner()->ActiveSelf());
    EXPECT_FLOAT_EQ(image->GetColor().a, 1);
    // A null target does nothing at all: the callback is not run either, so calls stays at 2.
    TweenFadeHelper::Fade(static_cast<Image*>(nullptr), true, 0, 1, 0.5f, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
}

TEST_F(TweenUIHelpersTest, TextFadeWalksItsStatesAndAShowCancelsTheOldLine) {
    SceneObject* o = SceneObject::Create("line");
    auto* text = o->AddComponent<Text>();
    auto* fade = o->AddComponent<TweenTextFade>();
    fade->Parameter().TimeIn = 0.5f;
    fade->Parameter().TimeOut = 0.5f;
    int fadedIn = 0, completed = 0, oldCompleted = 0;
    // Show leaves the object off until the next step. Two steps of 0.25 s then cover the 0.5 s
    // fade-in and reach Display.
    fade->Show("old", 0, nullptr, [&] { ++oldCompleted; });
    EXPECT_FALSE(o->ActiveSelf());
    Engine::Step(0.25f);
    EXPECT_EQ(fade->State(), TextFadeState::FadeIn);
    EXPECT_TRUE(o->ActiveSelf());
    Engine::Step(0.25f);
    EXPECT_EQ(fade->State(), TextFadeState::Display);

    fade->Show(
        "new", 1.0f, [&] { ++fadedIn; }, [&] { ++completed; });
    // The second Show takes over at once: new text, alpha back to 0, and the callback of the old
    // line is dropped.
    EXPECT_EQ(text->GetText(), "new");
    EXPECT_FLOAT_EQ(text->GetColor().a, 0);
    // The new line takes eight steps of 0.25 s: two to fade in, four to hold for 1 s and two to
    // fade out, 2 s in all.
    Engine::StepFrames(2, 0.25f);  // in
    EXPECT_EQ(fadedIn, 1);
    Engine::StepFrames(3, 0.25f);  // hold 1 s (the fade-out was made during the last frame)
    EXPECT_EQ(fade->State(), TextFadeState::Display);
    Engine::Step(0.25f);
    EXPECT_EQ(fade->State(), TextFadeState::FadeOut);
    Engine::StepFrames(2, 0.25f);
    EXPECT_EQ(fade->State(), TextFadeState::NoContent);
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(oldCompleted, 0);

    // A forced fade-out runs without the completion callback.
    fade->Show("x", 0, nullptr, [&] { ++completed; });
    Engine::StepFrames(2, 0.25f);
    // The forced fade-out is over within 0.2 s although TimeOut is 0.5, so it does not use that
    // time.
    fade->TriggerHidden();
    Engine::StepFrames(2, 0.1f);
    EXPECT_EQ(fade->State(), TextFadeState::NoContent);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenUIHelpersTest, AlphaSettersKeepColourAndCheckActivity) {
    auto* image = SceneObject::Create("img")->AddComponent<Image>();
    image->SetColor({0.1f, 0.2f, 0.3f, 1});
    UIHepler::SetImageAlpha(image, 0.5f, false);
    EXPECT_TRUE(image->Owner()->ActiveSelf());
    // The check switches the object off at alpha 0 while red, green and blue stay as they were.
    UIHepler::SetImageAlpha(image, 0, true);
    EXPECT_FALSE(image->Owner()->ActiveSelf());
    EXPECT_EQ(image->GetColor(), (Color{0.1f, 0.2f, 0.3f, 0}));
    // With false as the last argument the image keeps its own alpha, here the 0 set above.
    UIHepler::SetImageColor(image, {1, 1, 1, 1}, false);
    EXPECT_EQ(image->GetColor(), (Color{1, 1, 1, 0}));
    UIHepler::SetImageAlpha(nullptr, 1, true);  // ignored
    LogCapture cap;
    // Unlike a null image, a null canvas group must be reported as an error.
    UIHepler::SetCanvasGroupAlpha(nullptr, 1, true);
    EXPECT_TRUE(cap.Contains("canvas group is missing", LogLevel::Error));

    auto* parent = SceneObject::Create("p")->GetTransform();
    // Set before the child is made, because the child takes its layer from the parent.
    parent->Owner()->SetLayer(5);
    auto* made = GameUtil::CreateSceneObject<Image>("made", parent, {1, 2, 3});
    EXPECT_EQ(made->Owner()->Layer(), 5);
    EXPECT_EQ(made->GetTransform()->LocalPosition(), (Vector3{1, 2, 3}));
    // An existing component is returned instead of a second one being added.
    EXPECT_EQ(GameUtil::CreateComponentIfNoExists<Image>(made->Owner()), made);
}

TEST_F(TweenUIHelpersTest, StringDistancesAndSuffixes) {
    struct Case {
        const char* s;
        const char* t;
        int plain, transposed;
    };
    // A swap of neighbours costs 2 plain edits but 1 when transpositions count, as in ab and ba.
    // Swapped letters are not edited again, so ca to abc stays at 3 rather than 2. The Japanese
    // pair shows that characters are counted, not UTF-8 bytes.
    const Case cases[] = {
        {"flaw", "lawn", 2, 2}, {"ab", "ba", 2, 1}, {"", "abc", 3, 3}, {"ca", "abc", 3, 3}, {"日本", "本日", 2, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZEBStringHelper::LevenshteinDistance(c.s, c.t), c.plain) << c.s << "/" << c.t;
        EXPECT_EQ(ZEBStringHelper::GetDamerauLevenshteinDistance(c.s, c.t), c.transposed) << c.s << "/" << c.t;
    }
    // Both candidates are one edit away, and the earlier one wins.
    EXPECT_EQ(ZEBStringHelper::GetNearestStr({"abc", "abd"}, "abx"), "abc");
    EXPECT_EQ(ZEBStringHelper::GetNearestStr({}, "abx"), "");
    // Both occurrences of Item are gone from the result; an empty suffix leaves the text alone.
    EXPECT_EQ(ZEBStringHelper::GetPostFixStr("Item/Item", "Item"), "/");
    EXPECT_EQ(ZEBStringHelper::GetPostFixStr("abc", ""), "abc");
    std::vector<int> keys{1, 2};
    // The result is the key's string form, not the key itself.
    EXPECT_EQ(KeyStringHelper::GetNearestKey<int>("k2", keys, [](const int& k) { return "k" + std::to_string(k); }),
              "k2");
}

TEST_F(TweenUIHelpersTest, ShuffleAndJsonArrays) {
    std::vector<int> one{7};
    // A copy of the generator's state; if it still compares equal afterwards, no number was drawn.
    auto before = RandomHelper::Generator();
    RandomHelper::Shuffle(one);
    EXPECT_EQ(RandomHelper::Generator(), before);  // a one-element array draws nothing
    std::vector<int> many{1, 2, 3, 4, 5, 6};
    RandomHelper::Shuffle(many);
    // Sorting a copy shows that no element was lost or doubled, and keeps many in its shuffled
    // order for the comparison below.
    std::vector<int> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // The first shuffle of six also began from a freshly reset generator, since the one-element
    // shuffle drew nothing, so both must give the same order.
    Platform::Reset();
    std::vector<int> again{1, 2, 3, 4, 5, 6};
    RandomHelper::Shuffle(again);
    EXPECT_EQ(again, many);  // same seed after a reset

    // The array is wrapped in an object under the key Items, and FromJson reads that same shape.
    std::string json = JsonHelper::ToJson(std::vector<int>{1, 2});
    EXPECT_EQ(json, R"({"Items":[1,2]})");
    EXPECT_EQ(JsonHelper::FromJson<int>(json), (std::vector<int>{1, 2}));
}

}  // namespace
