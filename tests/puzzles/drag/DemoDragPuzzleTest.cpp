#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../DemoPuzzleSupport.h"
#include "puzzles/drag/PuzzleDragHandler.h"

using namespace Tovasi;
using namespace Tovasi::Puzzles;
using namespace PuzzleTest;

namespace {

// Chapter 1's desk puzzle of the bundled demo, played with real pointer input.
class DemoDragPuzzleTest : public DemoPuzzleFixture {};

TEST_F(DemoDragPuzzleTest, TheChapterOneScriptSolvesTheDeskPuzzle) {
    manager->CurrentPuzzle("Desk/Bell");
    PuzzleBase* puzzle = Enter("Desk/Bell");
    ASSERT_NE(dynamic_cast<PuzzleDragHandler*>(puzzle), nullptr);

    // A drop on the other item's place counts for nothing and sends the bell home.
    ASSERT_TRUE(Play("drag @DeskBell @DeskInkZone 0.4\nwait 1\n"));
    EXPECT_EQ(static_cast<PuzzleDragHandler*>(puzzle)->ResultChecker().TriggerCount(), 0);
    EXPECT_EQ(sounds, (std::vector<std::string>{"Click", "Fail", "Click"}));

    ASSERT_TRUE(Play(ScriptFile("ch1_drag.txt")));
    EXPECT_EQ(static_cast<PuzzleDragHandler*>(puzzle)->ResultChecker().TriggerCount(), 2);
    EXPECT_FALSE(Platform::SceneObject::Find("DeskBell"));  // placed: shown in its place instead
    EXPECT_TRUE(Platform::SceneObject::Find("BellPlaced"));
    EXPECT_TRUE(Platform::SceneObject::Find("InkPlaced"));
    EXPECT_EQ(recorder.Count(ActionType::Preload_NextStep), 1);
    Seconds(2);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

}  // namespace
