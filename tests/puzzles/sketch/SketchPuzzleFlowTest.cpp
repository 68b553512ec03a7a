// The sketch puzzles' visit without notebook pages: choosing elements, duplicates and the
// failure paths of an element that is not there.
#include "platform/log/Log.h"
#include "puzzles/PuzzleTestSupport.h"
#include "puzzles/sketch/SketchPuzzle.h"

namespace SketchFlowTests {

using namespace Platform;
using namespace Tovasi::Puzzles;
using PuzzleTest::ActionType;

// The scene sketch with its drawn keys open to the test.
class TestScene : public PuzzleJackScene {
public:
    using PuzzleJackScene::m_completedKeys;
};

class SketchPuzzleFlowTest : public PuzzleTest::PuzzleFixture {
protected:
    TestScene* MakeScene(bool sequential) {
        auto* obj = SceneObject::Create("Scene");
        auto* scene = obj->AddComponent<TestScene>();
        scene->Key = "Test/Plain";
        scene->m_isSequentialElement = sequential;
        scene->m_startCameraDelay = 0.5f;
        scene->m_sequentialStartDelay = 1;
        for (const char* key : {"Cup", "Lamp", "Chair"}) {
            SketchElementPair pair(key, nullptr);
            pair.ClickOS = std::string("Click_") + key;
            pair.DuplicatedOS = std::string("Again_") + key;
            scene->m_sketchSettings.push_back(pair);
        }
        scene->Init(Tovasi::GameFlow::Chapter::Unknown);
        obj->SetActive(true);
        Frames(2);
        scene->CurrentPuzzle();
        Frames(3);
        return scene;
    }
    int Lines(const std::string& key) const {
        int n = 0;
        for (const auto& e : recorder.events) n += e.Type == ActionType::OS_Lower && e.Value == key;
        return n;
    }
    using Flow = TestScene::PuzzleFlowState;
    using Paint = TestScene::PaintingPhaseState;
};

TEST_F(SketchPuzzleFlowTest, AClickedElementStartsAfterTheCameraDelayAndADrawnOneOnlyShowsItsLine) {
    TestScene* scene = MakeScene(false);
    ASSERT_EQ(scene->FlowState(), Flow::IdlePhase);
    scene->m_completedKeys.push_back("Lamp");
    scene->OnClick("Lamp");
    Frames(2);
    EXPECT_EQ(Lines("Again_Lamp"), 1);
    EXPECT_EQ(scene->FlowState(), Flow::IdlePhase);

    LogCapture log;
    scene->OnClick("Cup");
    EXPECT_EQ(Lines("Click_Cup"), 1);
    EXPECT_TRUE(scene->NPCClickLocked());
    scene->OnClick("Chair");  // locked while the cup is being drawn
    EXPECT_EQ(Lines("Click_Chair"), 0);
    Frames(5);
    EXPECT_EQ(scene->FlowState(), Flow::IdlePhase);
    Seconds(0.6);
    Frames(6);
    EXPECT_EQ(scene->FlowState(), Flow::PaintingPhase);
    // The cup's pair has no notebook element: nothing is laid on the canvas, the strokes are awaited.
    EXPECT_EQ(scene->PaintState(), Paint::PaintingIdle);
    // Judging without an element is 0, never a pass.
    EXPECT_EQ(scene->GetPaintResult(), 0.0f);
    EXPECT_EQ(log.Count("No handle element now.", LogLevel::Error), 1);
}

TEST_F(SketchPuzzleFlowTest, AKeyWithoutAPairIsLoggedAndThePaintingStillMovesOn) {
    TestScene* scene = MakeScene(false);
    LogCapture log;
    scene->CheckPaintStart("Vase");
    Seconds(0.6);
    Frames(6);
    EXPECT_EQ(log.Count("Element not found with key : Vase", LogLevel::Error), 1);
    EXPECT_EQ(scene->FlowState(), Flow::PaintingPhase);
    EXPECT_EQ(scene->PaintState(), Paint::PaintingIdle);
}

TEST_F(SketchPuzzleFlowTest, SequentialElementsComeOneAfterTheOtherFromThePointer) {
    TestScene* scene = MakeScene(true);
    ASSERT_EQ(scene->FlowState(), Flow::IdlePhase);
    EXPECT_EQ(scene->ElementPointer(), 1);  // the first pair is taken at once, started after the delay
    EXPECT_EQ(Lines("Click_Cup"), 0);
    Seconds(1.1);
    Frames(2);
    EXPECT_EQ(Lines("Click_Cup"), 1);
    scene->OnClickToNextPaint();  // as the click after a finished element does
    EXPECT_EQ(scene->ElementPointer(), 2);
    scene->OnClickToNextPaint();
    scene->OnClickToNextPaint();  // none left: the exit animation, not a fourth element
    EXPECT_EQ(scene->ElementPointer(), 3);
}

}  // namespace SketchFlowTests
