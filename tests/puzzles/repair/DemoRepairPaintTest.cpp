/*
 * Plays whole paintings from the demo content by feeding recorded input scripts to the engine,
 * then reads the puzzle's state, its analytics and the recorded actions. The fixture supplies what
 * a running game would have: pigment hooks, an input manager and an event system. Each test enters
 * its puzzle by key, runs one script to its end and, where the ending takes time, waits before
 * counting the end action. The results depend on the scripts and templates as much as on the code.
 */
#include <gtest/gtest.h>

#include <string>

#include "../PuzzleTestSupport.h"
#include "platform/input/InputScript.h"
#include "platform/ui/EventSystem.h"
#include "puzzles/cover/PuzzleExhibitPaint.h"
#include "puzzles/kitchen/PuzzleKitchenPaint.h"
#include "puzzles/repair/PuzzleRepairPaint.h"
#include "services/input/InputManager.h"
#include "storydata/events/UpdateManager.h"
#include "storydata/pigments/PigmentCacher.h"

namespace {

using namespace Tovasi;
using namespace Tovasi::Puzzles;
using namespace PuzzleTest;

// The demo's chapter 3 paintings and the DLC story's exhibit, loaded from their templates and
// played by the walkthrough's input scripts.
class DemoRepairPaintTest : public PuzzleFixture {
public:
    std::string ContentRoot() const override { return TOVASI_SOURCE_DIR "/content/demo"; }
    void SetUp() override {
        PuzzleFixture::SetUp();
        // Fixed so that pointer input and layout don't depend on a default screen size.
        Platform::Screen::SetResolution(1920, 1080);
        PigmentCacher::CurrentMode = [] { return GameFlow::FlowMode::Ingame; };
        PigmentCacher::HasItem = [](const std::string&) { return true; };
        // The remembered pigment is static and could come from an earlier test, so each run begins
        // with a known one.
        PigmentCacher::SetCurrentColor(PigmentColor::Yellow);
        UpdateManager::I();
        Platform::SceneObject::Create("Input")->AddComponent<Inputs::InputManager>()->Init(false);
        auto* es = Platform::SceneObject::Create("EventSystem");
        es->AddComponent<Platform::EventSystem>();
        es->AddComponent<Platform::StandaloneInputModule>();
    }
    void TearDown() override {
        PigmentCacher::CurrentMode = nullptr;
        PigmentCacher::HasItem = nullptr;
        PuzzleFixture::TearDown();
    }
    // Loads a script and plays it at 60 frames a second. The ASSERT macros leave this function
    // alone, not the test that called it, so a test goes on to its own checks after a failure
    // here.
    void Play(const std::string& script) {
        Platform::InputScript input;
        std::string error;
        ASSERT_TRUE(Platform::InputScript::Load(TOVASI_SOURCE_DIR "/content/demo/Scripts/" + script, input, error))
            << error;
        Platform::InputScriptPlayer player;
        player.Play(input);
        // The limit is 1800 frames, or 30 seconds of game time. A script that never finishes fails
        // the check below instead of hanging the run.
        for (int i = 0; i < 60 * 30 && !player.IsFinished(); ++i) Platform::Engine::Step(1.0f / 60);
        ASSERT_TRUE(player.IsFinished());
    }
    // Marks the puzzle as current, both in the manager and in the fixture's own set, before
    // entering it. The cast gives null if the template holds another puzzle type, so callers check
    // the result first.
    template <class T>
    T* EnterCurrent(const std::string& key) {
        manager->CurrentPuzzle(key);
        current.insert(key);
        return dynamic_cast<T*>(Enter(key));
    }
};

TEST_F(DemoRepairPaintTest, WalkthroughRepairsBothAreasAfterOneWrongColour) {
    auto* puzzle = EnterCurrent<PuzzleRepairPaint>("Studio/Repair");
    ASSERT_NE(puzzle, nullptr);
    // Fatal, because the loop further down indexes both settings.
    ASSERT_EQ(puzzle->m_correctPaintingSettings.size(), 2u);
    ASSERT_NE(puzzle->Sampler(), nullptr);
    Play("ch3_repair.txt");
    // The script makes one mistake on purpose. The size is checked fatally before the first entry
    // is read.
    ASSERT_EQ(puzzle->WrongColorAnalytics().WrongColors.size(), 1u);
    EXPECT_EQ(puzzle->WrongColorAnalytics().WrongColors[0].Pigment, PigmentColor::Yellow);
    EXPECT_TRUE(puzzle->WrongAreaAnalytics().WrongAreas.empty());
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(puzzle->m_correctPaintingSettings[i].IsComplete) << i;
    // The closing sequence runs on after the last input, so the end action is counted four seconds
    // later.
    Seconds(4);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

TEST_F(DemoRepairPaintTest, WalkthroughPaintsBothKitchenStages) {
    auto* puzzle = EnterCurrent<KitchenPaint::PuzzleKitchenPaint>("Kitchen/Stove");
    ASSERT_NE(puzzle, nullptr);
    Play("ch3_kitchen.txt");
    EXPECT_TRUE(puzzle->WrongAreaAnalytics().WrongAreas.empty());
    EXPECT_TRUE(puzzle->WrongColorAnalytics().WrongColors.empty());
    // Checked straight after the script, without further waiting: the script itself has to carry
    // the puzzle through both stages to its end phase.
    EXPECT_EQ(puzzle->Current, KitchenPaint::KitchenPaintState::End);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_PassAndFlow), 1);
    EXPECT_EQ(puzzle->FlowState(), PuzzleFlowState::EndPhase);
}

TEST_F(DemoRepairPaintTest, ExhibitDraftsAreRubbedAway) {
    auto* puzzle = EnterCurrent<PuzzleExhibitPaint>("Gallery/Exhibit");
    ASSERT_NE(puzzle, nullptr);
    ASSERT_EQ(puzzle->m_paintDrafts.size(), 2u);
    EXPECT_EQ(puzzle->FlowState(), ExhibitPaintFlowState::Paint);
    Play("dlc_exhibit.txt");
    // With two drafts, index 2 is one past the last, so both have been rubbed away.
    EXPECT_EQ(puzzle->DraftIndex(), 2);
    Seconds(4);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

}  // namespace
