#include <gtest/gtest.h>

#include "PuzzleTestSupport.h"
#include "platform/input/Input.h"
#include "puzzles/core/PuzzleVariants.h"
#include "services/input/BackController.h"
#include "storydata/events/LogReporter.h"

using namespace Tovasi;
using namespace Tovasi::Puzzles;
using namespace PuzzleTest;

namespace {

class PuzzleBaseTest : public PuzzleFixture {
protected:
    // Development builds (the fixture's default) keep the reports in the in-memory log report.
    std::string Analytics() const { return LogReporter::Log(); }
    bool BackRegistered() const { return Inputs::BackController::I()->IsRegistered(Inputs::BackPriority::Puzzle); }
};

// Solved: the next step is preloaded at once and the end follows the success delay; the
// analysed time is rounded up to the next second.
TEST_F(PuzzleBaseTest, SolvedPuzzleEndsAfterItsSuccessDelayAndReportsItsTime) {
    LogReporter::SetIsRecord(true);
    manager->CurrentPuzzle("Test/Tap");
    auto* p = static_cast<PuzzleOneTouch*>(Enter("Test/Tap"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->EnterState(), PuzzleState::Current);
    EXPECT_TRUE(BackRegistered());  // the go-home dialog
    EXPECT_FALSE(blockMask);
    Seconds(2.1);
    p->TriggerOneTouchPuzzleEnd();
    p->TriggerOneTouchPuzzleEnd();
    EXPECT_EQ(recorder.Count(ActionType::Preload_NextStep), 1);
    EXPECT_FALSE(BackRegistered());
    Seconds(2.9);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 0);
    Seconds(0.2);
    ASSERT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
    EXPECT_EQ(recorder.events.back().Value, "Test/Tap");
    EXPECT_NE(Analytics().find("\"TimeInSecond\":3"), std::string::npos) << Analytics();
    EXPECT_NE(Analytics().find("SpentTime"), std::string::npos);
}

// Each way a before or after visit ends: what ends it and when the pending report comes.
TEST_F(PuzzleBaseTest, EveryVisitEndsWithOnePendingReport) {
    struct Case {
        const char* name;
        const char* key;
        bool passed;  // an after visit
        std::function<void(PuzzleBaseTest&, PuzzleBase*)> leave;
        double pendingAfter;  // seconds from the leave to the report
    };
    const Case cases[] = {
        // Counts from the entry, a frame or two before the visit is handed to the case.
        {"count down", "Test/Tap", true, [](PuzzleBaseTest&, PuzzleBase*) {}, 1.45},
        {"click, twice", "Test/Tap", false,
         [](PuzzleBaseTest& t, PuzzleBase*) {
             ASSERT_TRUE(t.maskClick);
             auto click = t.maskClick;
             click();
             click();
         },
         1.5},
        {"back button", "Test/Back", false,
         [](PuzzleBaseTest& t, PuzzleBase* p) {
             EXPECT_TRUE(p->IsBackButtonEnabled());
             ASSERT_TRUE(t.backButton);
             t.backButton();
             EXPECT_FALSE(p->IsBackButtonEnabled());
         },
         1.5},
        {"back key", "Test/Back", false,
         [](PuzzleBaseTest&, PuzzleBase*) { Platform::Input::TapKey(Platform::KeyCode::Escape); }, 1.5},
        {"preview background", "Test/Back", true,
         [](PuzzleBaseTest& t, PuzzleBase* p) {
             EXPECT_FALSE(t.blockMask);
             p->TriggerPreview(PuzzlePreviewType::Background);
             EXPECT_TRUE(t.blockMask);
         },
         1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.events.clear();
        manager->Init(GameFlow::Chapter::Ch1, true);
        if (c.passed) manager->PassPuzzle(c.key, nullptr);
        PuzzleBase* p = Enter(c.key);
        ASSERT_NE(p, nullptr);
        c.leave(*this, p);
        Frames(1);
        Seconds(c.pendingAfter - 0.15);
        EXPECT_EQ(recorder.Count(ActionType::Puzzle_Pending), 0);
        Seconds(0.3);
        EXPECT_EQ(recorder.Count(ActionType::Puzzle_Pending), 1);
        Seconds(3);
        EXPECT_EQ(recorder.Count(ActionType::Puzzle_Pending), 1);
        EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 0);
        EXPECT_FALSE(BackRegistered());
    }
}

// The delayed line shows after a second; a click on the mask then ends the line but the visit,
// already counting down, reports its pending once.
TEST_F(PuzzleBaseTest, DelayedLineVisitReportsOnePendingEvenWhenClicked) {
    auto lines = [&](const std::string& key) {
        int n = 0;
        for (const auto& e : recorder.events) n += e.Type == ActionType::OS_Lower && e.Value == key;
        return n;
    };
    PuzzleBase* p = Enter("Test/Delay", 0.1f);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(lines("Line/Before"), 0);
    Seconds(1.0);
    ASSERT_EQ(lines("Line/Before"), 1);
    ASSERT_TRUE(maskClick);
    maskClick();
    EXPECT_EQ(recorder.Count(ActionType::OS_End), 1);
    Seconds(0.5);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_Pending), 1);
    Seconds(3);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_Pending), 1);
    // The pending line of the record is shown once, when the visit is left.
    EXPECT_EQ(lines("Line/Pending"), 1);
}

TEST_F(PuzzleBaseTest, CurrentVisitWithBackButtonLeavesByItAndSkipVisitDoesNothing) {
    manager->CurrentPuzzle("Test/Back");
    PuzzleBase* p = Enter("Test/Back");
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(backButton);
    p->TriggerPreview(PuzzlePreviewType::Background);  // enabled while the back button shows
    Seconds(1.6);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_Pending), 1);
    manager->Hidden("Test/Back", 0, 0, nullptr);

    recorder.events.clear();
    manager->CurrentPuzzle("Test/Tap");
    manager->SkipPuzzle("Test/Tap");
    PuzzleBase* skipped = Enter("Test/Tap");
    ASSERT_NE(skipped, nullptr);
    EXPECT_FALSE(BackRegistered());
    Seconds(5);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(PuzzleBaseTest, GoHomeFromAPuzzleSwallowsFurtherBackPresses) {
    int asked = 0;
    PuzzleHooks::GoHome = [&](std::function<void()> onConfirm, std::function<void()>) {
        ++asked;
        onConfirm();
    };
    manager->CurrentPuzzle("Test/Tap");
    ASSERT_NE(Enter("Test/Tap"), nullptr);
    Platform::Input::TapKey(Platform::KeyCode::Escape);
    Frames(2);
    Platform::Input::TapKey(Platform::KeyCode::Escape);
    Frames(2);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(BackRegistered());
}

TEST_F(PuzzleBaseTest, ItemGettersEndThePuzzleOnceAllAreUsed) {
    int closed = 0;
    PuzzleHooks::AddItem = [&](const std::vector<std::string>& keys, std::function<void()> onClose) {
        EXPECT_EQ(keys, std::vector<std::string>{"Item/Key"});
        ++closed;
        onClose();
    };
    PuzzleBase* p = Live("Test/Tap");
    ASSERT_EQ(p->Getters().size(), 1u);
    bool done = false;
    p->Getters()[0]->ClickEvent(p->Getters()[0]->Keys, [&] { done = true; });
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(done);
    EXPECT_EQ(p->ItemCount(), 1);
}

TEST_F(PuzzleBaseTest, LinesFallBackToEveryChapterAndToEmpty) {
    PuzzleOSInfo os;
    EXPECT_EQ(os.GetKey(GameFlow::Chapter::Ch2).Start, "");
    os.Info = {{GameFlow::Chapter::Unknown, "b", "s", "", "", "", ""},
               {GameFlow::Chapter::Ch2, "b2", "s2", "", "", "", ""}};
    PuzzleOSInfo fresh = os;
    EXPECT_EQ(fresh.GetKey(GameFlow::Chapter::Ch2).Start, "s2");
    EXPECT_EQ(fresh.GetKey(GameFlow::Chapter::Ch5).Start, "s");
}

}  // namespace
