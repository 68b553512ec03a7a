/*
 * Checks the small parts that drag puzzles are built from: an event that fires after a number of
 * triggers, a time line of events, a group of tweens played together, and a pop-up with its
 * records per chapter. The tests set the parts up in code, let time pass with Seconds or single
 * engine steps, and count the callbacks. Delays, tweens and fades need frames to advance, so a
 * check made before any have run shows what must not have happened yet.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../PuzzleTestSupport.h"
#include "platform/tween/TweenAnimation.h"
#include "puzzles/drag/PuzzlePopUp.h"
#include "puzzles/drag/PuzzleTimedEvents.h"
#include "puzzles/drag/PuzzleTweenGroup.h"

using namespace Tovasi;
using namespace Tovasi::Puzzles;

namespace {

using DragKitPartsTest = PuzzleTest::PuzzleFixture;

TEST_F(DragKitPartsTest, ConditionEventFiresOnceOnItsTargetCount) {
    auto* condition = Platform::SceneObject::Create("Condition")->AddComponent<PuzzleConditionEvent>();
    condition->SetTarget(3, 0.5f);
    int fired = 0;
    condition->OnConditionMet().AddLambda([&] { ++fired; });
    condition->Trigger();
    condition->Trigger();
    condition->Trigger();
    EXPECT_EQ(fired, 0);  // after the delay
    Seconds(0.6);
    EXPECT_EQ(fired, 1);
    // Five more triggers are enough to reach a target of 3 again, so a counter that started over
    // after firing would be caught here.
    for (int i = 0; i < 5; ++i) condition->Trigger();
    Seconds(0.6);
    EXPECT_EQ(fired, 1);
}

// Events fire in time order once the clock is strictly past them; equal times fire together;
// a paused or disabled time line keeps its clock and its fired events.
TEST_F(DragKitPartsTest, TimerTriggerFiresEachEventOnceStrictlyPastItsTime) {
    Platform::SceneObject* obj = Platform::SceneObject::Create("Timer");
    // Inactive until the list is filled, so that the time line does not start on half-set events.
    obj->SetActive(false);
    auto* timer = obj->AddComponent<TimerTrigger>();
    std::vector<std::string> fired;
    timer->EventList.resize(3);
    // Out of order on purpose: the first entry is the latest, so the expected order 1, 2, 0 shows
    // that time decides and not the place in the list.
    const float times[] = {1.0f, 0.5f, 0.5f};
    for (int i = 0; i < 3; ++i) {
        timer->EventList[i].OnTriggerTime = times[i];
        timer->EventList[i].OnTrigger.AddLambda([&fired, i] { fired.push_back(std::to_string(i)); });
    }
    obj->SetActive(true);
    // Quarter-second frames add up exactly.
    for (int i = 0; i < 8 && timer->Timer() < 0.5f; ++i) Platform::Engine::Step(0.25);
    ASSERT_EQ(timer->Timer(), 0.5f);
    // The clock stands exactly on the time of events 1 and 2, which is not yet past it; the next
    // step, to 0.75, fires both.
    EXPECT_TRUE(fired.empty());
    Platform::Engine::Step(0.25);
    EXPECT_EQ(fired, (std::vector<std::string>{"1", "2"}));
    timer->PauseTimer();
    timer->PauseTimer();
    Seconds(1);
    EXPECT_EQ(timer->Timer(), 0.75f);
    timer->ResumeTimer();
    timer->ResumeTimer();  // still one tick a frame
    obj->SetActive(false);
    obj->SetActive(true);
    Platform::Engine::Step(0.25);
    // 0.75 plus one step of 0.25. A second tick from the doubled resume would give 1.25 and
    // already fire event 0, which is due past 1.0.
    EXPECT_EQ(timer->Timer(), 1.0f);
    EXPECT_EQ(fired.size(), 2u);
    Platform::Engine::Step(0.25);
    EXPECT_EQ(fired, (std::vector<std::string>{"1", "2", "0"}));
    EXPECT_TRUE(timer->AllComplete());
}

// Each PlayAll adds a listener to the longest tween, so a group played twice reports each
// completion twice; templates that replay a group rely on this.
TEST_F(DragKitPartsTest, TweenGroupReportsOnTheLongestTweenOncePerPlay) {
    Platform::SceneObject* root = Platform::SceneObject::Create("Group");
    root->SetActive(false);
    for (float d : {0.2f, 0.4f, 0.4f}) {
        Platform::SceneObject* child = Platform::SceneObject::Create("Tween");
        child->GetTransform()->SetParent(root->GetTransform(), false);
        auto* t = child->AddComponent<Platform::TweenAnimation>();
        t->animationType = Platform::TweenAnimationType::LocalMove;
        t->duration = d;
        t->autoPlay = false;
        // The tweens have to survive their first completion, because the group resets and plays
        // them again below.
        t->autoKill = false;
        t->endValueV3 = Platform::Vector3(1, 0, 0);
    }
    // The group is not handed its tweens but finds the three children itself, so they are in place
    // before the root is switched on.
    auto* group = root->AddComponent<PuzzleTweenGroup>();
    root->SetActive(true);
    int done = 0;
    group->OnComplete([&] { ++done; });
    ASSERT_EQ(group->Tweeners().size(), 3u);
    // Two tweens last 0.4 seconds; the tie goes to the later one.
    EXPECT_EQ(group->GetMaxDurationTween(), group->Tweeners()[2].Get());
    group->PlayAll();
    Seconds(0.6);
    EXPECT_EQ(done, 1);
    group->ResetAll();
    group->PlayAll();
    Seconds(0.6);
    // One report from the first play and two from the second, which has two listeners.
    EXPECT_EQ(done, 3);
}

TEST_F(DragKitPartsTest, PopUpGroupFallsBackToTheChapterlessRecord) {
    using GameFlow::Chapter;
    PopUpGroup group;
    EXPECT_EQ(group.GetInfo(Chapter::Ch1), nullptr);
    group.Info = {{Chapter::Ch2, {}}, {Chapter::Unknown, {}}, {Chapter::Ch1, {}}};
    // The exact chapter wins although the chapterless record stands earlier in the list.
    EXPECT_EQ(group.GetInfo(Chapter::Ch1), &group.Info[2]);
    EXPECT_EQ(group.GetInfo(Chapter::Ch3), &group.Info[1]);
}

TEST_F(DragKitPartsTest, PopUpShowsFadesAndHides) {
    Platform::SceneObject* root = Platform::SceneObject::Create("PopUp");
    auto* popUp = root->AddComponent<PuzzlePopUp>();
    Platform::SceneObject* panel = Platform::SceneObject::Create("Panel");
    panel->GetTransform()->SetParent(root->GetTransform(), false);
    auto* group = panel->AddComponent<Platform::CanvasGroup>();
    popUp->SetCanvasGroup(group);
    popUp->IninView(false);
    EXPECT_FALSE(panel->ActiveSelf());
    int shown = 0, done = 0;
    popUp->OnPopUp().AddLambda([&] { ++shown; });
    popUp->ShowPopUp(true, 0.2f, 0.1f, [&] { ++done; });
    // The two times add up to 0.3 seconds, so the pop-up has settled by now.
    Seconds(0.5);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    EXPECT_EQ(shown, 1);
    popUp->ShowPopUp(true, 0.2f, 0, [&] { ++done; });  // already shown: at once
    // No frame has run since the call, so the callback came from within it.
    EXPECT_EQ(done, 2);
    EXPECT_EQ(shown, 2);
    popUp->ShowPopUp(false, 0.2f, 0, nullptr);
    Seconds(0.4);
    EXPECT_FALSE(panel->ActiveSelf());
    // Hiding accepts a null callback and does not raise OnPopUp.
    EXPECT_EQ(shown, 2);
}

}  // namespace
