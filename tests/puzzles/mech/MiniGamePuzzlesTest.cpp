#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MechPuzzleSupport.h"
#include "puzzles/core/PuzzleHooks.h"
#include "puzzles/drag/PuzzleDragableGroup.h"
#include "puzzles/drag/PuzzleTrigger.h"
#include "puzzles/minigame/LettersAndGallery.h"
#include "puzzles/minigame/MiniGames.h"

using namespace Tovasi::Puzzles;
using PuzzleTest::ActionType;

namespace {

class MiniGamePuzzlesTest : public PuzzleTest::MechFixture {
protected:
    void SetUp() override {
        MechFixture::SetUp();
        PuzzleHooks::AddItem = [this](const std::vector<std::string>& keys, std::function<void()> onClose) {
            for (const auto& k : keys) items.push_back(k);
            closes.push_back(std::move(onClose));
        };
    }
    std::vector<std::string> items;
    std::vector<std::function<void()>> closes;
};

TEST_F(MiniGamePuzzlesTest, EnvelopeEndsOnlyWhenTheNotebookClosesAndCountsOnceAcrossTwoViews) {
    auto* letters = dynamic_cast<PuzzleLetterReceiving*>(Live("Mech/Letters"));
    ASSERT_NE(letters, nullptr);
    manager->CurrentPuzzle("Mech/Letters");
    letters->InitView();  // prepared twice: the listeners are added once
    letters->InitView();
    auto* envelope = letters->GetComponentInChildren<PuzzleLetterEnvelope>(true);
    manager->Show("Mech/Letters", 0.2f, 0);
    Seconds(0.3);
    EXPECT_EQ(envelope->State(), EnvelopeState::Front);

    letters->TriggerNextStep();  // turns it over
    Seconds(0.3);
    EXPECT_EQ(envelope->State(), EnvelopeState::Item);
    letters->TriggerNextStep();  // takes the letter out
    EXPECT_EQ(items, (std::vector<std::string>{"Item/Letter"}));
    Seconds(1);
    EXPECT_EQ(envelope->State(), EnvelopeState::Item);  // the notebook still presents it

    ASSERT_EQ(closes.size(), 1u);
    closes[0]();
    Seconds(0.3);
    EXPECT_EQ(envelope->State(), EnvelopeState::End);
    EXPECT_EQ(letters->Pointer(), 1);
    EXPECT_EQ(recorder.Count(ActionType::Preload_NextStep), 1);
    Seconds(3.1);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

TEST_F(MiniGamePuzzlesTest, GalleryGroupsTakeOneTapAfterTheirFadeInAndEndOnceAcrossTwoViews) {
    auto* gallery = dynamic_cast<PuzzleGalleryScene*>(Live("Mech/Gallery"));
    ASSERT_NE(gallery, nullptr);
    manager->CurrentPuzzle("Mech/Gallery");
    gallery->InitView();
    manager->Show("Mech/Gallery", 0.02f, 0);  // the manager's Show prepares the view again
    Frames(3);
    gallery->OnClick();  // during the first group's fade-in: ignored
    EXPECT_EQ(Sounds("tap0"), 0);
    Seconds(0.2);
    gallery->OnClick();
    gallery->OnClick();  // a group reacts to one tap
    EXPECT_EQ(Sounds("tap0"), 1);
    Seconds(0.5);
    EXPECT_EQ(gallery->Pointer(), 1);
    EXPECT_EQ(Sounds("walk"), 1);
    gallery->OnClick();
    Seconds(0.5);
    EXPECT_EQ(Sounds("tap1"), 1);
    EXPECT_EQ(gallery->Pointer(), 2);
    EXPECT_EQ(recorder.Count(ActionType::Preload_NextStep), 1);
    gallery->OnClick();  // past the last group
    Seconds(3.1);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

TEST_F(MiniGamePuzzlesTest, CleaningOpensGroupsInTurnAndAKeptPuzzleGoesOnWithItsOwnGroup) {
    auto* cleaning = Play<PuzzleCleaning>("Mech/Cleaning");
    ASSERT_NE(cleaning, nullptr);
    auto states = [cleaning] {
        std::vector<PuzzleDragableState> s;
        for (auto& g : cleaning->Targets()) s.push_back(g.Get()->State());
        return s;
    };
    using S = PuzzleDragableState;
    EXPECT_EQ(states(), (std::vector<S>{S::Drag, S::Init, S::Init}));
    cleaning->Next();
    EXPECT_EQ(states(), (std::vector<S>{S::Drag, S::Drag, S::Init}));

    // Left unsolved and entered again: the kept puzzle goes on with group 2, not group 3.
    cleaning->OnClickToExit();
    Seconds(2);
    manager->Hidden("Mech/Cleaning", 0.1f, 0, nullptr);
    Seconds(0.2);
    ASSERT_EQ(manager->GetPuzzle("Mech/Cleaning"), cleaning);
    manager->Show("Mech/Cleaning", 0.1f, 0);
    Seconds(0.2);
    EXPECT_EQ(cleaning->Pointer(), 1);
    EXPECT_EQ(states(), (std::vector<S>{S::Drag, S::Drag, S::Init}));

    cleaning->Next();
    cleaning->Next();  // after the last group: the zoom
    EXPECT_EQ(cleaning->Pointer(), 3);
    EXPECT_EQ(recorder.Count(ActionType::Preload_NextStep), 0);  // the drop zones never end it
    cleaning->GetAllItemsCompleted();
    EXPECT_EQ(recorder.Count(ActionType::Preload_NextStep), 1);
}

TEST_F(MiniGamePuzzlesTest, WateringEndsOnlyThroughItsEnd) {
    auto* watering = Play<PuzzleWatering>("Mech/Watering");
    ASSERT_NE(watering, nullptr);
    watering->ResultChecker().Check(watering->GetComponentInChildren<PuzzleTrigger>(true));  // the last final zone
    EXPECT_EQ(Lines("Line/Final"), 1);
    EXPECT_EQ(recorder.Count(ActionType::Preload_NextStep), 0);
    watering->TirggerAnimator();  // without an animator: the end at once
    EXPECT_EQ(Lines("Line/End"), 1);
    EXPECT_EQ(recorder.Count(ActionType::Preload_NextStep), 1);
}

TEST_F(MiniGamePuzzlesTest, FeedingGoesFromTheCanToTheDragAndEndsOnItsTrigger) {
    auto* feeding = Play<PuzzleFeeding>("Mech/Feeding");
    ASSERT_NE(feeding, nullptr);
    EXPECT_EQ(feeding->State(), FeedingState::ClickCan);
    feeding->TriggerPopUpCan_Start();
    EXPECT_EQ(feeding->State(), FeedingState::PopUpCan_Start);
    feeding->TriggerPopUpCan_End();
    EXPECT_EQ(feeding->State(), FeedingState::PopUpCan_Moving);
    Seconds(1.1);  // the can's move (1 s by default)
    EXPECT_EQ(feeding->State(), FeedingState::DragCan);
    EXPECT_EQ(recorder.Count(ActionType::Preload_NextStep), 0);
    feeding->TriggerEnd();
    feeding->TriggerEnd();  // an unchanged state does nothing
    EXPECT_EQ(recorder.Count(ActionType::Preload_NextStep), 1);
}

TEST_F(MiniGamePuzzlesTest, TheLidOpensFrameByFrameAndAWiggleSetsItsAchievementOnce) {
    auto* feeding = dynamic_cast<PuzzleFeeding*>(Play<PuzzleFeeding>("Mech/Feeding"));
    ASSERT_NE(feeding, nullptr);
    EXPECT_EQ(feeding->State(), FeedingState::ClickCan);
    auto* lid = feeding->GetComponentInChildren<PuzzleFeedingCover>(true);
    int ends = 0;
    lid->EndEvent.AddLambda([&ends] { ++ends; });
    Platform::PointerEventData e;
    auto dragTo = [&](float x) {
        e.position = Platform::Vector2(x, 0);
        lid->OnDrag(e);
    };
    e.position = Platform::Vector2(100, 0);
    lid->OnPointerDown(e);
    EXPECT_EQ(lid->Frame(), 1);
    EXPECT_EQ(Sounds("handle"), 1);
    struct Step {
        float x;
        int frame;
        float reference;
        bool achieved;
    };
    const Step steps[] = {
        {120, 1, 100, false},  // 20 px is not enough
        {125, 2, 125, false},  // right: next frame
        {100, 1, 100, false},  // left: back a frame (first change of direction)
        {70, 1, 70, false},    // left on frame 1: no frame, the reference still moves
        {100, 2, 100, false},  // right (second change)
        {70, 1, 70, true},     // left (third change): the achievement
        {100, 2, 100, true},
    };
    for (const Step& s : steps) {
        dragTo(s.x);
        EXPECT_EQ(lid->Frame(), s.frame) << s.x;
        EXPECT_FLOAT_EQ(lid->ReferenceX(), s.reference) << s.x;
        EXPECT_EQ(Achieved("Ach/Wiggle"), s.achieved) << s.x;
    }
    dragTo(130);  // the last frame: locked, then the lid comes off
    EXPECT_EQ(lid->Frame(), 3);
    dragTo(160);
    EXPECT_EQ(lid->Frame(), 3);
    EXPECT_EQ(Sounds("creak"), 6);  // one per frame change
    Seconds(0.1);
    EXPECT_EQ(ends, 0);
    Seconds(0.2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Sounds("separate"), 1);
}

}  // namespace
