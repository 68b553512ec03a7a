/*
 * Runs four puzzles of the demo from start to end. A test opens its puzzle by key, casts it to the
 * expected class, plays a script file against it, then reads the outcome from the puzzle's state
 * and the fixture's recorder. The Puzzle_End count comes last, after a further wait.
 */
#include <gtest/gtest.h>

#include <string>

#include "../DemoPuzzleSupport.h"
#include "puzzles/locks/ButtonGridLocks.h"
#include "puzzles/locks/RoomLocks.h"
#include "puzzles/minigame/MiniGames.h"
#include "puzzles/routine/Routines.h"

using namespace Tovasi;
using namespace Tovasi::Puzzles;
using namespace PuzzleTest;

namespace {

// The demo's mechanical puzzles, each solved by its script with real pointer input.
class DemoMechPuzzlesTest : public DemoPuzzleFixture {
protected:
    // Passes on Play's result without checking it, so the caller has to assert it.
    bool PlayScript(const std::string& name) { return Play(ScriptFile(name)); }
};

TEST_F(DemoMechPuzzlesTest, TheCrumbsScriptCleansTheCounter) {
    auto* cleaning = dynamic_cast<PuzzleCleaning*>(PlayKey("Bakery/Crumbs"));
    // The cast gives null for any other class; the fatal check stops the test before cleaning is
    // dereferenced.
    ASSERT_NE(cleaning, nullptr);
    // The second crumb cannot be lifted before the first is in the bin.
    EXPECT_FALSE(Platform::SceneObject::Find("BakeryCrumb2")->GetComponent<Platform::BoxCollider2D>()->Enabled());
    ASSERT_TRUE(PlayScript("dlc_crumbs.txt"));
    // One Next() moves the pointer by one, so 2 means two groups are done.
    EXPECT_EQ(cleaning->Pointer(), 2);
    EXPECT_EQ(recorder.Lines("Puzzle/Bakery/Crumbs/End"), 1);
    // The end line is already counted, while the action gets 1.1 s more to arrive; a count of
    // exactly 1 also fails on a second end.
    Seconds(1.1);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

TEST_F(DemoMechPuzzlesTest, TheDrawerScriptOpensTheBakeryDrawer) {
    auto* lock = dynamic_cast<PuzzleDayMissingCatLock*>(PlayKey("Bakery/Drawer"));
    // The pointer serves only this type check; the results below come from the recorder.
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(PlayScript("dlc_drawer.txt"));
    EXPECT_EQ(recorder.Lines("Puzzle/Bakery/Drawer/Open"), 1);
    EXPECT_EQ(recorder.Lines("Puzzle/Bakery/Drawer/End"), 1);
    Seconds(1.1);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

TEST_F(DemoMechPuzzlesTest, TheKeypadScriptOpensAndPrints) {
    auto* keypad = dynamic_cast<PuzzleNightComputer*>(PlayKey("Study/Keypad"));
    ASSERT_NE(keypad, nullptr);
    ASSERT_TRUE(PlayScript("ch3_keypad.txt"));
    EXPECT_TRUE(keypad->IsSuccess());
    // The Enter that solves the keypad does not print; the script has to press it once more.
    EXPECT_TRUE(keypad->IsPrinted());
    EXPECT_EQ(recorder.Lines("Puzzle/Study/Keypad/Open"), 1);
    Seconds(1.6);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

TEST_F(DemoMechPuzzlesTest, TheCoffeeScriptMakesTheCoffeeAndThePictureFollows) {
    auto* coffee = dynamic_cast<PuzzleDayCoffee*>(PlayKey("Study/Coffee"));
    ASSERT_NE(coffee, nullptr);
    EXPECT_EQ(coffee->DefaultState(), RoutineState::Action);
    ASSERT_TRUE(PlayScript("ch3_coffee.txt"));
    Seconds(2.5);  // the picture fades in after its delay
    EXPECT_EQ(coffee->State(), RoutineState::Popup);
    EXPECT_TRUE(Platform::SceneObject::Find("CoffeePicture"));
    // Popup is read at 2.5 s, the end line at 6 s after the script.
    Seconds(3.5);
    EXPECT_EQ(recorder.Lines("Puzzle/Study/Coffee/End"), 1);
    Seconds(1.1);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

}  // namespace
