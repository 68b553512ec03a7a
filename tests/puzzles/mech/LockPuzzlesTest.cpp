#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MechPuzzleSupport.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "puzzles/locks/ButtonGridLocks.h"
#include "puzzles/locks/RoomLocks.h"
#include "puzzles/locks/SlotLocks.h"

using namespace Tovasi::Puzzles;
using PuzzleTest::ActionType;

namespace {

class LockPuzzlesTest : public PuzzleTest::MechFixture {};

bool GettersOn(PuzzleBase* lock) {
    for (PuzzleItemGetter* g : lock->Getters())
        if (!g->Enabled()) return false;
    return true;
}

// Buttons 0 and 2 make the answer. Each tap waits out the button's fade unless marked quick.
TEST_F(LockPuzzlesTest, MissingCatGridOpensOnlyOnItsAnswer) {
    struct Case {
        std::vector<int> taps;
        bool quick;  // the taps follow each other within one fade
        bool opens;
    };
    const Case cases[] = {
        {{0, 2}, false, true},        {{2, 0}, false, true},    {{0}, false, false},
        {{0, 1, 2}, false, false},    {{0, 1, 2, 1}, false, true},
        {{0, 0, 2}, true, true},  // the second tap on 0 falls in its fade: dropped, 0 stays pressed
        {{0, 2, 0}, false, true},  // opened by the second tap; the locked grid ignores the third
    };
    for (const Case& c : cases) {
        Fresh();
        auto* lock = Play<PuzzleDayMissingCatLock>("Mech/GridLock");
        ASSERT_NE(lock, nullptr);
        ASSERT_EQ(lock->Items().size(), 3u);
        EXPECT_FALSE(GettersOn(lock));
        for (int i : c.taps) {
            lock->Items()[i]->Click();
            Seconds(c.quick ? 0.05 : 0.8);
        }
        EXPECT_EQ(GettersOn(lock), c.opens) << ::testing::PrintToString(c.taps);
        EXPECT_EQ(Lines("Line/Final"), c.opens ? 1 : 0);
        EXPECT_EQ(Sounds("unlock"), c.opens ? 1 : 0);
        if (c.opens)
            for (auto* item : lock->Items()) EXPECT_FALSE(item->IsTappable());
    }
}

TEST_F(LockPuzzlesTest, PressingEveryButtonSetsTheAchievementWhetherOrNotItOpens) {
    auto* wrong = Play<PuzzleDayMissingCatLock>("Mech/GridLock");  // the answer is not every button
    for (auto* item : wrong->Items()) item->Click();
    EXPECT_TRUE(Achieved("Ach/AllPressed"));
    EXPECT_FALSE(GettersOn(wrong));

    Fresh();
    EXPECT_FALSE(Achieved("Ach/AllPressed"));
    auto* all = Play<PuzzleDayMissingCatLock>("Mech/GridAll");
    all->Items()[0]->Click();
    EXPECT_FALSE(Achieved("Ach/AllPressed"));
    all->Items()[1]->Click();  // one tap both opens and sets it
    EXPECT_TRUE(GettersOn(all));
    EXPECT_TRUE(Achieved("Ach/AllPressed"));
}

TEST_F(LockPuzzlesTest, FadesHoldTheirStartDuringTheDelayAndEndExactlyOnTheirEndValue) {
    struct Case {
        float now;
        LockBtnFadeData data;
        float alpha;
    };
    const Case cases[] = {
        {10.2f, {10, 0.3f, 0.4f, 0, 1}, 0},     // in the delay
        {10.5f, {10, 0.3f, 0.4f, 0, 1}, 0.5f},  // half way
        {11, {10, 0.3f, 0.4f, 1, 0}, 0},        // past the end
        {10.3f, {10, 0.3f, 0, 0, 1}, 1},        // no length: 0 / 0 counts as done
        {9, {10, 0.3f, 0, 0, 1}, 0},            // no length, not yet due
    };
    for (const Case& c : cases) {
        float alpha = -1;
        LockBtnFadeJob job{&c.data, c.now, &alpha};
        job.Execute(0);
        EXPECT_NEAR(alpha, c.alpha, 1e-5) << c.now;
    }
}

TEST_F(LockPuzzlesTest, MissingCatButtonFadesItsFrontAndIsBlockedMeanwhile) {
    auto* lock = Play<PuzzleDayMissingCatLock>("Mech/GridLock");
    PuzzleDayMissingCatLockItem* b1 = lock->Items()[1];
    auto* front = b1->GetTransform()->GetChild(0)->Owner()->GetComponent<Platform::Image>();
    b1->Click();
    EXPECT_TRUE(b1->IsClick());
    EXPECT_TRUE(front->Owner()->ActiveSelf());
    EXPECT_FALSE(b1->IsTappable());
    Seconds(0.2);  // in its delay: still the start alpha
    EXPECT_FLOAT_EQ(front->GetColor().a, 0);
    Seconds(0.35);
    EXPECT_GT(front->GetColor().a, 0);
    EXPECT_LT(front->GetColor().a, 1);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(front->GetColor().a, 1);
    EXPECT_TRUE(b1->IsTappable());
    b1->Click();  // released: the front fades out and goes
    Seconds(0.8);
    EXPECT_FALSE(b1->IsClick());
    EXPECT_FALSE(front->Owner()->ActiveSelf());
    EXPECT_EQ(Sounds("press"), 1);
    EXPECT_EQ(Sounds("pop"), 1);
}

TEST_F(LockPuzzlesTest, GridButtonsStayLockedOutsideTheirTurnAndTheItemsEndTheLock) {
    auto* preview = dynamic_cast<PuzzleDayMissingCatLock*>(Enter("Mech/GridLock"));  // Before
    for (auto* item : preview->Items()) EXPECT_FALSE(item->IsTappable());
    manager->Unload("Mech/GridLock");

    auto* lock = Play<PuzzleDayMissingCatLock>("Mech/GridLock");
    lock->Items()[0]->Click();
    lock->Items()[2]->Click();
    Seconds(0.8);
    // Left with the drawer open and entered again: the buttons stay locked.
    manager->Hidden("Mech/GridLock", 0.1f, 0, nullptr);
    Seconds(0.2);
    ASSERT_EQ(manager->GetPuzzle("Mech/GridLock"), lock);
    manager->Show("Mech/GridLock", 0.1f, 0);
    Seconds(0.2);
    for (auto* item : lock->Items()) EXPECT_FALSE(item->IsTappable());
    lock->GetItem({"Item/Photo"}, nullptr);
    EXPECT_EQ(Lines("Line/End"), 1);
    Seconds(3.1);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

// Button 0 wants pressing, button 1 (pressed at start) wants releasing; the check runs only on
// taps that make a button right.
TEST_F(LockPuzzlesTest, SunflowerGridChecksOnTapsThatMakeAButtonRight) {
    struct Case {
        std::vector<int> taps;
        bool opens;
    };
    const Case cases[] = {{{0, 1}, true}, {{1, 0}, true}, {{0}, false}, {{0, 0, 1}, false}, {{0, 0, 1, 0}, true}};
    for (const Case& c : cases) {
        Fresh();
        auto* lock = Play<PuzzleDaySunFlowerLock>("Mech/SunLock");
        ASSERT_EQ(lock->Items().size(), 2u);
        EXPECT_TRUE(lock->Items()[1]->IsClick());
        for (int i : c.taps) lock->Items()[i]->OnClick();
        EXPECT_EQ(GettersOn(lock), c.opens) << ::testing::PrintToString(c.taps);
    }
}

TEST_F(LockPuzzlesTest, ReelStartsAtItsDefaultAndWrapsToTheAnswer) {
    auto* lock = Play<SlotLockHandler>("Mech/Reel");
    ASSERT_EQ(lock->Slots().size(), 1u);
    SlotHandler* reel = lock->Slots()[0];
    Platform::Transform* column = reel->GetTransform()->GetChild(0);
    EXPECT_EQ(reel->Pointer(), 2);
    EXPECT_FLOAT_EQ(column->LocalPosition().y, -20);
    // The pictures before the default wait above the column's top.
    EXPECT_FLOAT_EQ(column->GetChild(0)->LocalPosition().y, 50);
    EXPECT_FLOAT_EQ(column->GetChild(1)->LocalPosition().y, 60);

    for (int expected : {3, 4}) {
        reel->OnClick();
        Seconds(0.15);
        EXPECT_EQ(reel->Pointer(), expected);
        EXPECT_EQ(Sounds("unlock"), 0);
    }
    reel->OnClick();
    Seconds(0.15);
    EXPECT_EQ(reel->Pointer(), 0);
    EXPECT_TRUE(reel->IsCorrect());
    EXPECT_EQ(Sounds("roll"), 3);
    EXPECT_EQ(Sounds("unlock"), 1);
    EXPECT_TRUE(reel->IsTweening());  // stopped for good
    reel->OnClick();
    Seconds(0.15);
    EXPECT_EQ(reel->Pointer(), 0);
    EXPECT_EQ(Lines("Line/Final"), 0);
    Seconds(0.5);
    EXPECT_EQ(Lines("Line/Final"), 1);
    // The rolled-out pictures went back above: the column stays endless.
    EXPECT_FLOAT_EQ(column->LocalPosition().y, -50);
    EXPECT_FLOAT_EQ(column->GetChild(2)->LocalPosition().y, 70);

    // Left open and entered again: the solved reels stay stopped.
    manager->Hidden("Mech/Reel", 0.1f, 0, nullptr);
    Seconds(0.2);
    ASSERT_EQ(manager->GetPuzzle("Mech/Reel"), lock);
    manager->Show("Mech/Reel", 0.1f, 0);
    Seconds(0.2);
    reel->OnClick();
    Seconds(0.15);
    EXPECT_EQ(reel->Pointer(), 0);
    EXPECT_EQ(Sounds("roll"), 3);
}

TEST_F(LockPuzzlesTest, TwoTapsInOneFrameStartOneRoll) {
    auto* lock = Play<SlotLockHandler>("Mech/Reel");
    SlotHandler* reel = lock->Slots()[0];
    reel->OnClick();
    reel->OnClick();
    Seconds(0.3);
    EXPECT_EQ(reel->Pointer(), 3);
    EXPECT_EQ(Sounds("roll"), 1);
}

TEST_F(LockPuzzlesTest, ReelsOfAPreviewTakeNoTaps) {
    auto* lock = dynamic_cast<SlotLockHandler*>(Enter("Mech/Reel"));  // Before
    lock->Slots()[0]->OnClick();
    Seconds(0.2);
    EXPECT_EQ(lock->Slots()[0]->Pointer(), 2);
}

// One box template serves several keys; this key's entry holds no items, so the box ends the
// puzzle as soon as its storage opens.
TEST_F(LockPuzzlesTest, AmberBoxWithoutItemsEndsWhenItsStorageOpens) {
    auto* box = Play<AmberBoxLock>("Mech/Amber");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->BoxInfo(), nullptr);
    EXPECT_EQ(box->BoxInfo()->Parameter, "Open");
    EXPECT_TRUE(box->Getters().empty());  // this key's entry replaced the getters
    box->Slots()[0]->OnClick();
    Seconds(0.15);  // solved: the zoom-out starts
    EXPECT_EQ(Sounds("open"), 0);
    Seconds(0.3);
    EXPECT_EQ(Sounds("open"), 1);
    EXPECT_EQ(Lines("Line/End"), 1);
    EXPECT_EQ(Sounds("close"), 1);
    Seconds(3.1);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

TEST_F(LockPuzzlesTest, StoreroomDoorFadesOpenThenEnds) {
    auto* door = Play<StoreroomDoorLock>("Mech/Door");
    auto* open = door->GetTransform()->GetChild(1)->Owner();
    auto* closed = door->GetTransform()->GetChild(0)->Owner();
    EXPECT_FALSE(open->ActiveSelf());
    EXPECT_TRUE(closed->ActiveSelf());
    door->TriggerBlackMask();
    EXPECT_TRUE(open->ActiveSelf());
    Seconds(0.2);
    EXPECT_EQ(Sounds("door"), 0);  // the fade waits its delay
    Seconds(0.4);
    EXPECT_EQ(Sounds("door"), 1);
    EXPECT_FALSE(closed->ActiveSelf());
    EXPECT_EQ(recorder.Count(ActionType::Preload_NextStep), 1);
}

TEST_F(LockPuzzlesTest, LightNeedsBothTriggersInAnyOrder) {
    struct Case {
        std::vector<char> triggers;  // 'k' doorknob, 'l' light
        int status;
        int shocks;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{'k'}, TurnOnLight::DOORKNOB, 0},
        {{'l'}, TurnOnLight::LIGHT, 0},
        {{'k', 'l'}, -1, 1},
        {{'l', 'k'}, -1, 1},
        {{'k', 'k', 'l', 'k', 'l'}, -1, 1},  // complete once, never again
    };
    for (const Case& c : cases) {
        Fresh();
        auto* light = Play<TurnOnLight>("Mech/Light");
        for (char t : c.triggers) t == 'k' ? light->TriggerDoorknob() : light->TriggerLight();
        EXPECT_EQ(light->Status(), c.status) << std::string(c.triggers.begin(), c.triggers.end());
        EXPECT_EQ(Sounds("shock"), c.shocks);
    }
}

TEST_F(LockPuzzlesTest, TheEleventhKnobClickSetsItsAchievementOnce) {
    auto* light = Play<TurnOnLight>("Mech/Light");
    for (int i = 0; i < 10; ++i) light->TriggerDoorknob();
    EXPECT_FALSE(Achieved("Ach/Knob"));
    light->TriggerDoorknob();
    EXPECT_TRUE(Achieved("Ach/Knob"));
    light->TriggerLight();  // the light still completes it
    EXPECT_EQ(Sounds("shock"), 1);
}

TEST_F(LockPuzzlesTest, TakingTheKeyItemEndsTheLightPuzzle) {
    auto* light = Play<TurnOnLight>("Mech/Light");
    light->TriggerDoorknob();
    light->TriggerLight();
    PuzzleItemGetter* key = light->Getters()[0];
    Platform::PointerEventData e;
    key->Owner()->SetActive(true);
    key->OnPointerClick(e);
    Seconds(3.1);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

std::vector<std::string> Screen(PuzzleNightComputer* keypad) {
    std::vector<std::string> shown;
    for (auto* t : keypad->GetComponentsInChildren<Platform::Text>(true)) shown.push_back(t->GetText());
    return shown;
}

TEST_F(LockPuzzlesTest, KeypadTakesFourDigitsAndPrintsOnTheEnterAfterSolving) {
    auto* keypad = Play<PuzzleNightComputer>("Mech/Keypad");
    ASSERT_NE(keypad, nullptr);

    // Two digits stand for 2700: wrong, and the entry is cleared.
    keypad->KeyboardInput(2);
    keypad->KeyboardInput(7);
    EXPECT_EQ(Screen(keypad), (std::vector<std::string>{"2", "7", "", ""}));
    keypad->Enter();
    EXPECT_FALSE(keypad->IsSuccess());
    EXPECT_EQ(Lines("Line/Wrong"), 1);
    EXPECT_EQ(Sounds("wrong"), 1);
    EXPECT_EQ(Screen(keypad), (std::vector<std::string>{"", "", "", ""}));

    // A fifth digit only plays the typing sound.
    for (int d : {2, 7, 1, 8, 9}) keypad->KeyboardInput(d);
    EXPECT_EQ(keypad->InputValue(), (std::vector<int>{2, 7, 1, 8}));
    EXPECT_EQ(Sounds("type"), 7);

    keypad->Enter();
    EXPECT_TRUE(keypad->IsSuccess());
    EXPECT_EQ(Lines("Line/Open"), 1);
    EXPECT_EQ(Sounds("right"), 1);
    EXPECT_EQ(recorder.Count(ActionType::Preload_NextStep), 0);

    keypad->Enter();  // prints and completes
    EXPECT_TRUE(keypad->IsPrinted());
    EXPECT_EQ(Sounds("print"), 1);
    EXPECT_FALSE(backButton);
    keypad->Enter();  // nothing more
    EXPECT_EQ(Sounds("print"), 1);
    Seconds(3.1);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

TEST_F(LockPuzzlesTest, KeypadBackClearsTheEntry) {
    auto* keypad = Play<PuzzleNightComputer>("Mech/Keypad");
    keypad->KeyboardInput(3);
    ASSERT_TRUE(backButton);
    backButton();
    EXPECT_EQ(keypad->InputValue(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(Screen(keypad), (std::vector<std::string>{"", "", "", ""}));
    Seconds(2);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_Pending), 1);
}

}  // namespace
