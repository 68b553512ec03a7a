/*
 * Drives the day and night routine puzzles through a fixture that offers a manager, an action
 * recorder and a clock stepped by hand. Most tests start a puzzle by key with Play, step frames or
 * seconds, call the methods a player's input would reach, then check the state, the sounds and
 * lines played and the actions recorded. Tests with several cases call Fresh or build new objects
 * for each row, so that counts start again from zero. The kitchen drop, timer and achievement
 * tests skip the manager and put the components on bare scene objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MechPuzzleSupport.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "puzzles/drag/PuzzleTrigger.h"
#include "puzzles/routine/Kitchen.h"
#include "puzzles/routine/NightArrows.h"
#include "puzzles/routine/Routines.h"

using namespace Tovasi::Puzzles;
using PuzzleTest::ActionType;

namespace {

class RoutinePuzzlesTest : public PuzzleTest::MechFixture {};

using R = RoutineState;

// One routine template, one definition per key. The mess is tidied and the action finished as
// soon as they are entered; the pop-up phase runs on its own delays.
TEST_F(RoutinePuzzlesTest, EachDefinitionPlaysItsPhasesInOrder) {
    // The phases are the distinct states expected in order, without Init. The flag tells whether
    // the pop-up picture is active straight after Play.
    struct Case {
        std::string key;
        std::vector<R> phases;
        bool pictureAtView;
    };
    const Case cases[] = {
        {"Mech/MAP", {R::Messy, R::Action, R::Popup, R::Complete}, false},
        {"Mech/AP", {R::Action, R::Popup, R::Complete}, false},
        {"Mech/MP", {R::Messy, R::Popup, R::Complete}, false},
        {"Mech/MA", {R::Messy, R::Action, R::Complete}, false},
        {"Mech/P", {R::Popup, R::Complete}, true},
        {"Mech/None", {R::Complete}, false},
        {"Mech/NoDefine", {R::Messy, R::Action, R::Popup, R::Complete}, false},  // logged, every phase
    };
    for (const Case& c : cases) {
        Fresh();
        auto* coffee = Play<PuzzleDayCoffee>(c.key);
        ASSERT_NE(coffee, nullptr) << c.key;
        ASSERT_NE(coffee->PopUp(), nullptr);
        // No frame has been stepped yet, so this reads the picture as it stands at view time. Only
        // the definition that opens with the pop-up shows it this early.
        EXPECT_EQ(coffee->PopUp()->Owner()->GetTransform()->GetChild(0)->Owner()->ActiveSelf(), c.pictureAtView)
            << c.key;
        std::vector<R> seen;
        // The cap of 200 frames turns a routine that never ends into a failed comparison instead
        // of an endless loop.
        for (int frame = 0; frame < 200; ++frame) {
            R state = coffee->State();
            // A phase can last many frames, so a state is noted only when it differs from the last
            // one noted.
            if (state != R::Init && (seen.empty() || seen.back() != state)) seen.push_back(state);
            if (state == R::Messy) coffee->ShowMessyCompleteOS();
            if (state == R::Action) coffee->PopUpStart();
            // Leaving the loop only after the state is noted lets the final Complete reach the
            // list even if the routine has already left the registry.
            if (!coffee->IsStepRegistered()) break;
            Frames(1);
        }
        EXPECT_EQ(seen, c.phases) << c.key;
        EXPECT_FALSE(coffee->IsStepRegistered());
        // The tidy line belongs to the messy phase, so definitions that skip this phase must not
        // play it at all.
        EXPECT_EQ(Lines("Line/Tidy"), c.phases.front() == R::Messy ? 1 : 0);
        EXPECT_EQ(recorder.Count(ActionType::Preload_NextStep), 1) << c.key;
    }
}

TEST_F(RoutinePuzzlesTest, ARoutineOutsideItsTurnStaysInInit) {
    auto* coffee = dynamic_cast<PuzzleDayCoffee*>(Enter("Mech/MAP"));  // Before
    Seconds(1);
    // The definition is known, since the default state is Messy, yet a whole second does not start
    // the first phase.
    EXPECT_EQ(coffee->State(), R::Init);
    EXPECT_EQ(coffee->DefaultState(), R::Messy);
}

TEST_F(RoutinePuzzlesTest, ARoutineDestroyedBeforeItsEndLeavesTheRegistry) {
    auto* coffee = Play<PuzzleDayCoffee>("Mech/MAP");
    Frames(2);
    // Without this check the unload could pass simply because nothing was registered.
    ASSERT_TRUE(coffee->IsStepRegistered());
    manager->Unload("Mech/MAP");
    Frames(3);  // the registry walks on without it
    EXPECT_EQ(manager->GetPuzzle("Mech/MAP"), nullptr);
}

// The résumé has three lines; typing it all with one key earns the achievement on entering the
// pop-up, a second key loses it, and a day without the pop-up never sets it.
TEST_F(RoutinePuzzlesTest, TypingTheWholeResumeWithOneKeyEarnsTheAchievement) {
    struct Case {
        std::string key;
        std::vector<int> presses;  // button index per press
        bool achieved;
    };
    const Case cases[] = {
        {"Mech/Computer", {0, 0, 0}, true},
        {"Mech/Computer", {1, 1, 1, 0}, true},  // the fourth press comes after the résumé is done
        {"Mech/Computer", {0, 1, 0}, false},
        {"Mech/ComputerNoPopUp", {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        Fresh();
        auto* computer = Play<PuzzleDayComputer>(c.key);
        ASSERT_NE(computer, nullptr);
        ASSERT_NE(computer->Resume(), nullptr);
        // A definition that opens with Messy must be tidied before typing can begin. The frame
        // beforehand lets the routine leave Init.
        if (computer->DefaultState() == R::Messy) {
            Frames(1);
            computer->ShowMessyCompleteOS();
        }
        Frames(2);
        auto buttons = computer->GetComponentsInChildren<PuzzleDayComputerButton>(true);
        for (int i : c.presses) buttons[i]->Press();
        // Every row ends at 3, even the one with four presses. The extra press moves no pointer,
        // makes no sound and does not count as a second key.
        EXPECT_EQ(computer->Pointer(), 3);
        EXPECT_EQ(Sounds("type"), 3);
        Seconds(1);
        EXPECT_EQ(Achieved("Ach/SameKey"), c.achieved) << c.key << " " << ::testing::PrintToString(c.presses);
        EXPECT_FALSE(computer->IsStepRegistered());
    }
}

TEST_F(RoutinePuzzlesTest, KitchenDropsAddTheirCookedLevels) {
    struct Case {
        std::string tag;
        float value;
        bool onItsZone;
        int cooked;
    };
    // The egg's level counts sixteenfold and the toaster's once. A value of 0.5 is level 1, so the
    // egg gives 16; 0.75 is level 2, so the egg gives 32 and the toaster 2.
    const Case cases[] = {
        {"PanEgg", 0.5f, true, 16}, {"PanEgg", 0.75f, true, 32}, {"Toaster", 0.75f, true, 2},
        {"Toaster", 0.25f, true, 0}, {"PanEgg", 0.5f, false, 0},  // a zone of another tag
    };
    for (const Case& c : cases) {
        Platform::SceneObject* root = Platform::SceneObject::Create("Kitchen");
        auto* kitchen = root->AddComponent<PuzzleDayKitchen>();
        Platform::SceneObject* itemObj = Platform::SceneObject::Create("Food");
        itemObj->GetTransform()->SetParent(root->GetTransform(), false);
        auto* item = itemObj->AddComponent<KitchenItem>();
        item->SetItemTag(c.tag);
        item->EnsureParam().FloatParam = c.value;
        auto* zone = Platform::SceneObject::Create("Zone")->AddComponent<PuzzleTrigger>();
        zone->TargetItemTag = c.onItsZone ? c.tag : "Plate";
        int heard = 0;
        kitchen->Register(item);
        // The drop is staged without a drag. The zone has to be set before the release, because
        // the released item is judged against it.
        kitchen->SetActiveTrigger(item, zone);
        zone->OnTriggerEvent().AddLambda([&heard] { ++heard; });
        kitchen->ReleaseItem(item, nullptr);
        EXPECT_EQ(kitchen->CookedValue(), c.cooked) << c.tag << " " << c.value;
        // The food is a child of the root and goes with it. The frame lets the destruction finish
        // before the next row builds its own kitchen.
        Platform::SceneObject::Destroy(root);
        Frames(1);
    }
}

TEST_F(RoutinePuzzlesTest, TheNightArrowShowsTheOtherPuzzlesStateAndPassesWithoutTheBaseExit) {
    // The state is set before the arrow is played, because the arrow picks its picture from it
    // when it is shown.
    manager->SetState("Mech/Keypad", Tovasi::Puzzles::PuzzleState::Current);
    auto* arrow = Play<PuzzleNightArrow>("Mech/Arrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->GetTransform()->GetChild(0)->Owner()->ActiveSelf());   // before: the other is current
    EXPECT_FALSE(arrow->GetTransform()->GetChild(1)->Owner()->ActiveSelf());  // after

    arrow->TriggerKitchenLockPuzzle();
    Frames(5);
    EXPECT_NE(manager->GetPuzzle("Mech/Keypad"), nullptr);
    EXPECT_EQ(manager->FadeOutKey(), "Mech/Arrow");
    EXPECT_EQ(Sounds("arrow"), 1);

    arrow->CompletePuzzle();
    EXPECT_TRUE(arrow->IsComplete());
    // The arrow records its own pass action with its own key, and not the preload action that the
    // other routines record at their end.
    ASSERT_EQ(recorder.Count(ActionType::Puzzle_PassAndFlow), 1);
    EXPECT_EQ(recorder.events.back().Value, "Mech/Arrow");
    EXPECT_EQ(recorder.Count(ActionType::Preload_NextStep), 0);
}

// A breakfast-only day: the breakfast shows at view time and clicks itself through; after the
// second dish the kitchen waits 6 s on a washing chapter, else 2 s, then ends.
TEST_F(RoutinePuzzlesTest, BreakfastWaitsLongerOnWashingDays) {
    struct Case {
        Tovasi::GameFlow::Chapter chapter;
        double wait;
    };
    for (Case c : {Case{Tovasi::GameFlow::Chapter::Ch1, 6}, Case{Tovasi::GameFlow::Chapter::Ch2, 2}}) {
        Fresh();
        // The chapter must be known before the kitchen runs, since it decides both the wait and
        // the mask.
        manager->Init(c.chapter, false);
        auto* kitchen = Play<PuzzleDayKitchen>("Mech/Kitchen");
        ASSERT_NE(kitchen, nullptr);
        auto* breakfast = kitchen->GetComponentInChildren<PuzzleDayBreakfast>(true);
        EXPECT_TRUE(breakfast->Owner()->ActiveSelf());
        Frames(2);
        EXPECT_EQ(kitchen->State(), R::Popup);
        EXPECT_EQ(Lines("Line/Eat"), 1);
        EXPECT_TRUE(breakfast->IsAutoRunning());
        // Completing both dishes by hand fixes the moment at which the final wait starts, whatever
        // the auto-run's own pace.
        breakfast->TriggerComplete();
        breakfast->TriggerComplete();
        EXPECT_FALSE(breakfast->IsAutoRunning());
        auto* mask = breakfast->GetTransform()->GetChild(0)->Owner();
        EXPECT_EQ(mask->ActiveSelf(), c.wait == 6);
        // The end is bracketed: at 5.8 s the routine is still registered and at 6.1 s it is gone,
        // or 1.8 s and 2.1 s for the short wait.
        Seconds(c.wait - 0.2);
        EXPECT_TRUE(kitchen->IsStepRegistered());
        Seconds(0.3);
        EXPECT_FALSE(kitchen->IsStepRegistered());
        EXPECT_EQ(recorder.Count(ActionType::Preload_NextStep), 1);
    }
}

// The radio shows the clip object of tape | clip; a messy day hides the clip.
TEST_F(RoutinePuzzlesTest, TheRadioShowsTheClipOfItsTapeAndClipBits) {
    // The names of all active clips are joined, so two clips shown at once give a string that
    // matches no expected name, and none gives an empty one.
    auto shown = [](PuzzleDayRadio* radio) {
        std::string name;
        Platform::Transform* clips = radio->GetTransform()->GetChild(0);
        for (int i = 0; i < clips->ChildCount(); ++i)
            if (clips->GetChild(i)->Owner()->ActiveSelf()) name += clips->GetChild(i)->Owner()->Name();
        return name;
    };
    auto* messy = Play<PuzzleDayRadio>("Mech/RadioMessy");
    EXPECT_EQ(shown(messy), "Hidden");
    messy->AfterMessyClip();
    EXPECT_EQ(shown(messy), "Close_TapeOff");

    Fresh();
    auto* radio = Play<PuzzleDayRadio>("Mech/Radio");
    EXPECT_EQ(shown(radio), "Close_TapeOff");
    radio->OpenClip();
    EXPECT_EQ(shown(radio), "Open_TapeOff");
    radio->PutTapeIntoClip();
    EXPECT_EQ(shown(radio), "Open_TapeOn");
    radio->CloseClip();
    EXPECT_EQ(shown(radio), "Close_TapeOn");
    Frames(1);
    radio->PlayRadio();  // ends the action; without a pop-up picture the routine completes
    Frames(3);
    EXPECT_FALSE(radio->IsStepRegistered());
}

TEST_F(RoutinePuzzlesTest, KitchenTimeAchievementCountsOnlyWhileCounting) {
    auto* counter = Platform::SceneObject::Create("Clock")->AddComponent<PuzzleKitchenAchievement>();
    counter->StartTimeCount();
    Seconds(4);
    counter->PauseTimeCount();
    Seconds(10);
    counter->ResumeTimeCount();
    Seconds(4);
    EXPECT_NEAR(counter->TimeCount(), 8, 0.05);
    EXPECT_FALSE(counter->Triggered());
    // Counted time is now 4 + 4 + 2.1 = 10.1 s, with the 10 s pause left out. The trigger point
    // therefore lies above 8 s and not beyond 10.1 s.
    Seconds(2.1);
    EXPECT_TRUE(counter->Triggered());
    counter->EndTimeCount();
    float at = counter->TimeCount();
    Seconds(1);
    EXPECT_FLOAT_EQ(counter->TimeCount(), at);
}

TEST_F(RoutinePuzzlesTest, CookingLevelsRoundHalvesToEven) {
    struct Case {
        float value;
        int level;
    };
    // The rows fit doubling the value and rounding ties to even: 0.25 gives 0.5 and level 0, 0.75
    // gives 1.5 and level 2, 1.25 gives 2.5 and level 2.
    for (Case c : {Case{0, 0}, {0.25f, 0}, {0.5f, 1}, {0.75f, 2}, {1.25f, 2}, {0.8f, 2}, {1, 2}})
        EXPECT_EQ(PuzzleDayKitchen::CookedLevel(c.value), c.level) << c.value;
}

TEST_F(RoutinePuzzlesTest, CookingTimerClimbsInTwoStretchesAndEndsAtItsEndValue) {
    Platform::SceneObject* obj = Platform::SceneObject::Create("Pan");
    auto* timer = obj->AddComponent<KitchenTimerTrigger>();
    auto* follower = Platform::SceneObject::Create("Toast")->AddComponent<KitchenTimerTrigger>();
    follower->SetRelativeValue(0);  // driven from outside only
    struct Sample {
        double at;
        float value;
    };
    double now = 0;
    // The first 3 s climb from 0 to 0.5 and the next 5 s from 0.5 to 1. At 5.5 s half of the
    // second stretch is done, so the value is 0.5 + 0.25 = 0.75. Seconds takes a step and not a
    // time, hence the subtraction.
    for (Sample s : {Sample{1.5, 0.25f}, {3, 0.5f}, {5.5, 0.75f}, {7.9, 0.99f}, {8.05, 1}, {12, 1}}) {
        Seconds(s.at - now);
        now = s.at;
        EXPECT_NEAR(timer->Value, s.value, 0.011) << s.at;
    }
    EXPECT_FLOAT_EQ(timer->Value, 1);  // exactly the end value, not the last frame's before it
    // Setting a relative value, even 0, takes the follower off its own clock, so 12 s leave it
    // where it was.
    EXPECT_FLOAT_EQ(follower->Value, 0);
    EXPECT_TRUE(follower->IsRelated());
}

}  // namespace
