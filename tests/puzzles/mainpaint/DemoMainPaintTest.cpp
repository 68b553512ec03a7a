/*
 * Enters the demo's chapter 2 painting by its key and plays an input script against it frame by
 * frame, as a player would. SetUp supplies what the script acts on: the screen size, the yellow
 * ink, the input manager and the event system. The painting passes when its three regions are
 * complete, no wrong painting was recorded and the puzzle has ended once.
 */
#include <gtest/gtest.h>

#include <string>

#include "../PuzzleTestSupport.h"
#include "platform/input/InputScript.h"
#include "platform/ui/EventSystem.h"
#include "puzzles/mainpaint/PuzzleMainPaint.h"
#include "services/input/InputManager.h"
#include "storydata/events/UpdateManager.h"
#include "storydata/pigments/PigmentCacher.h"

namespace {

using namespace Tovasi;
using namespace Tovasi::Puzzles;
using namespace PuzzleTest;

// The demo's chapter 2 painting, loaded from its template and painted by the walkthrough's
// input script.
class DemoMainPaintTest : public PuzzleFixture {
public:
    std::string ContentRoot() const override { return TOVASI_SOURCE_DIR "/content/demo"; }
    void SetUp() override {
        PuzzleFixture::SetUp();
        Platform::Screen::SetResolution(1920, 1080);
        PigmentCacher::CurrentMode = [] { return GameFlow::FlowMode::Ingame; };
        PigmentCacher::SetCurrentColor(PigmentColor::Yellow);
        UpdateManager::I();
        Platform::SceneObject::Create("Input")->AddComponent<Inputs::InputManager>()->Init(false);
        auto* es = Platform::SceneObject::Create("EventSystem");
        es->AddComponent<Platform::EventSystem>();
        es->AddComponent<Platform::StandaloneInputModule>();
    }
    void TearDown() override {
        // The mode hook is static, so it is cleared before the next test.
        PigmentCacher::CurrentMode = nullptr;
        PuzzleFixture::TearDown();
    }
};

TEST_F(DemoMainPaintTest, WalkthroughScriptFinishesThePainting) {
    const std::string key = "Shelf/Lever";
    manager->CurrentPuzzle(key);
    current.insert(key);
    auto* puzzle = dynamic_cast<PuzzleMainPaint*>(Enter(key));
    ASSERT_NE(puzzle, nullptr);
    ASSERT_EQ(puzzle->m_prerendersettings.size(), 3u);

    Platform::InputScript script;
    std::string error;
    ASSERT_TRUE(Platform::InputScript::Load(TOVASI_SOURCE_DIR "/content/demo/Scripts/ch2_paint.txt", script, error))
        << error;
    Platform::InputScriptPlayer player;
    player.Play(script);
    // At most 1800 steps, 30 s of game time, so a script that stalls fails the check below instead
    // of looping forever.
    for (int i = 0; i < 60 * 30 && !player.IsFinished(); ++i) Platform::Engine::Step(1.0f / 60);
    ASSERT_TRUE(player.IsFinished());

    for (int i = 0; i < 3; ++i) EXPECT_TRUE(puzzle->m_prerendersettings[i].IsComplete) << i;
    // A wrong painting would have left a pair of region and pigment here.
    EXPECT_TRUE(puzzle->AnalyticsData().RegionPigmentPair.empty());
    Seconds(3);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

}  // namespace
