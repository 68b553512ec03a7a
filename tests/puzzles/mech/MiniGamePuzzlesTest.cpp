#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MechPuzzleSupport.h"
#include "puzzles/core/PuzzleHooks.h"
#include "puzzles/drag/PuzzleDragableGroup.h"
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

}  // namespace
