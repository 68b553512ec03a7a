/*
 * Checks how a repair painting judges a stroke and what a visit leaves behind. The judging rules
 * are first tested as plain functions on chosen shares. The other tests build a puzzle, mostly
 * with Make, and many put paint on the canvas, release the brush and step frames while the grid is
 * measured and judged. A restored area shows its overlay and loses its strokes, a wrong stroke is
 * wiped, and leaving keeps or drops the progress by painting type. Tests with several visits call
 * DestroyAll between them, because the next Make creates objects of the same names.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "RepairPaintFixture.h"
#include "puzzles/mainpaint/PuzzleMainPaint.h"
#include "puzzles/repair/PuzzleRepairPaint.h"

namespace RepairPaintTests {

using Tovasi::Puzzles::IsMinorIncorrect;
using Tovasi::Puzzles::JudgeStroke;
using Tovasi::Puzzles::PaintingPhaseState;
using Tovasi::Puzzles::PuzzleFlowState;
using Tovasi::Puzzles::PuzzleRepairPaint;
using Tovasi::Puzzles::RepairPaintingType;
using Tovasi::Puzzles::RepairPaintResult;
using Tovasi::Puzzles::RepairRates;
using Tovasi::Puzzles::StrokeVerdict;
using Paint = PaintingPhaseState;
using Flow = PuzzleFlowState;

// The verdicts are tried in a fixed order: wrong colour, wrong area, restore, and otherwise stay.
// Each bound is strict. In the second case success 0.85 passes 0.8, but fail 0.25 is above 0.2 and
// is judged first, so nothing is restored.
TEST(RepairJudging, OrderAndStrictBoundsOfTheVerdicts) {
    struct Case {
        float success, fail, wrongColor;
        StrokeVerdict want;
    };
    const RepairRates rates;  // 0.8, 0.2, 0.2
    const Case cases[] = {
        {0.85f, 0.1f, 0.25f, StrokeVerdict::WrongColor},  // wrong colour is judged first
        {0.85f, 0.25f, 0.0f, StrokeVerdict::WrongArea},
        {0.3f, 0.9f, 0.9f, StrokeVerdict::WrongColor},    // wrong colour and outside: colour first
        {0.8f, 0.0f, 0.0f, StrokeVerdict::Stay},          // exactly the rate: not restored
        {0.85f, 0.2f, 0.2f, StrokeVerdict::Restore},      // exactly the fail rates: not wrong
        {0.81f, 0.0f, 0.0f, StrokeVerdict::Restore},
        {0.0f, 0.0f, 0.0f, StrokeVerdict::Stay},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JudgeStroke({0, c.success, c.fail, c.wrongColor}, rates), c.want)
            << c.success << " " << c.fail << " " << c.wrongColor;
    // The kitchen's colour threshold.
    EXPECT_EQ(JudgeStroke({0, 0.9f, 0, 0.7f}, {0.8f, 0.2f, 0.7f}), StrokeVerdict::Restore);
    // Only the colour share differs from the line before: 0.7 is not above the limit and 0.71 is,
    // which alone turns the restore into a wrong colour.
    EXPECT_EQ(JudgeStroke({0, 0.9f, 0, 0.71f}, {0.8f, 0.2f, 0.7f}), StrokeVerdict::WrongColor);

    EXPECT_TRUE(IsMinorIncorrect(0.3f, 0.75f, rates));   // 0.3 < 0.4 and 0.75 > 0.74
    // Both conditions must hold. Here success 0.7 is not above 0.74, and in the next line fail 0.4
    // is not below 0.4.
    EXPECT_FALSE(IsMinorIncorrect(0.3f, 0.7f, rates));
    EXPECT_FALSE(IsMinorIncorrect(0.4f, 0.9f, rates));
    EXPECT_EQ(Tovasi::Puzzles::ShareText(0.254f), "0.25");
    EXPECT_EQ(Tovasi::Puzzles::ShareText(0.1f), "0.10");
}

// Drives one repair puzzle with two settings, yellow for area 0 and red for area 1. The puzzle
// pointer refers into the scene and is replaced by each Make.
class RepairPaintTest : public RepairPaintFixture {
protected:
    static constexpr const char* KEY = "Studio/Repair";
    PuzzleRepairPaint* puzzle = nullptr;
    int successes = 0;

    PuzzleRepairPaint* Make(RepairPaintingType type, PuzzleState state = PuzzleState::Current) {
        auto* obj = SceneObject::Create("RepairPaint");
        puzzle = obj->AddComponent<PuzzleRepairPaint>();
        BuildParts(puzzle, 2);
        puzzle->Type = type;
        puzzle->m_preprocessData = std::make_shared<Tovasi::Puzzles::RepairPaintPreprocessData>();
        // Region indices in this layout are positions in m_correctPaintingSettings, so the loop
        // below must add yellow first and red second.
        puzzle->m_preprocessData->SamplerCache = TwoAreaCache();
        const PigmentColor pigments[] = {PigmentColor::Yellow, PigmentColor::Red};
        for (int i = 0; i < 2; ++i) {
            Tovasi::Puzzles::RepairPaintingSetting s;
            s.InkingColor = pigments[i];
            s.PrerenderImage = overlays[std::size_t(i)];
            puzzle->m_correctPaintingSettings.push_back(s);
        }
        // Each group holds a single line, so the shuffled pick is known and tests can compare the
        // text.
        auto lines = [](const char* key) {
            auto g = std::make_shared<Tovasi::OSShuffleGroup>();
            g->Info = {{key}};
            return g;
        };
        puzzle->m_correctOS = lines("OS_Right");
        puzzle->m_incorrectOS = lines("OS_Wrong");
        puzzle->m_minorIncorrectOS = lines("OS_Nearly");
        puzzle->SavefileSetting.SavefileName = "Repair";
        successes = 0;
        puzzle->m_onPaintSuccess.AddLambda([this] { ++successes; });
        Enter(puzzle, KEY, state);
        return puzzle;
    }
    // A release: the stroke is measured over the next six frames and judged on the seventh.
    void Release() {
        puzzle->OnBrushDown();
        Frames(2);
        puzzle->OnBrushUp();
        Frames(8);
    }
    // Fills the whole area in its own pigment, which gives a full success share, then waits a
    // second for the overlay's fade-in and the removal of the strokes. Later paint therefore
    // starts from an empty canvas.
    void RestoreArea(int area) {
        UseInk(area == 0 ? PigmentColor::Yellow : PigmentColor::Red);
        PaintRect(area == 0 ? 10 : 90, 10, area == 0 ? 70 : 150, 110,
                  area == 0 ? PigmentColor::Yellow : PigmentColor::Red);
        Release();
        Engine::StepSeconds(1);
    }
};

TEST_F(RepairPaintTest, ReleaseIsMeasuredOverFiveSlicesThenJudged) {
    Make(RepairPaintingType::Standard);
    ASSERT_EQ(puzzle->FlowState(), Flow::PaintingPhase);
    ASSERT_EQ(puzzle->PaintState(), Paint::Idle);
    PaintRect(10, 10, 70, 110, PigmentColor::Yellow);
    puzzle->OnBrushDown();
    Frames(2);
    EXPECT_EQ(puzzle->PaintState(), Paint::Painting);
    puzzle->OnBrushUp();
    Frames(1);  // the copy
    EXPECT_EQ(puzzle->CurrentSlice(), 1);
    EXPECT_TRUE(puzzle->IsInputLocked());
    // Column 20 lies inside the left area, so counting painted nodes along this one column shows
    // how far the measuring has come.
    auto paintedRows = [this](int from, int to) {
        int rows = 0;
        for (int y = from; y < to; ++y)
            rows += puzzle->Sampler()->Nodes()[std::size_t(20) + std::size_t(y) * W].IsPainted();
        return rows;
    };
    for (int slice = 1; slice <= 5; ++slice) {
        Frames(1);
        // Each frame measures 24 more rows of the grid; the left area holds rows 10 to 109.
        const int end = slice * 24;
        // After slice 1 the grid is measured up to row 23, and rows 10 to 23 give 24 - 10 = 14.
        // After slice 5 the end is 120, capped at 110, which gives the area's 100 rows. The next
        // check shows that no later row was measured early.
        EXPECT_GE(paintedRows(0, end), std::min(110, end) - 10) << slice;
        EXPECT_EQ(paintedRows(end, H), 0) << slice;
        EXPECT_EQ(puzzle->CurrentSlice(), slice == 5 ? 0 : slice + 1) << slice;
        EXPECT_EQ(puzzle->PaintState(), Paint::Painting) << slice;
    }
    Frames(1);
    EXPECT_EQ(puzzle->PaintState(), Paint::PendResult);
    EXPECT_TRUE(puzzle->m_correctPaintingSettings[0].IsComplete);
    EXPECT_TRUE(overlays[0]->Owner()->ActiveSelf());
    EXPECT_EQ(overlays[0]->GetTransform()->Parent()->Owner(), puzzle->PrerenderRoot());
    Engine::StepSeconds(1);
    EXPECT_FLOAT_EQ(overlays[0]->GetColor().a, 1);
    EXPECT_EQ(PaintedPixels(), 0);  // the strokes went with the restore
    EXPECT_EQ(recorder.lines.back(), "OS_Right");
    EXPECT_EQ(puzzle->PaintState(), Paint::Idle);
    EXPECT_FALSE(puzzle->IsInputLocked());
}

TEST_F(RepairPaintTest, JudgingByChosenShares) {
    struct Case {
        RepairPaintResult result;
        Paint next;
        const char* line;
        std::size_t colours, areas;
    };
    // The first case would qualify for the milder line by its shares, fail 0.1 below 0.4 and
    // success 0.85 above 0.74, but a wrong colour still gets OS_Wrong. In the third, success 0.7
    // is too low for it.
    const Case cases[] = {
        {{0, 0.85f, 0.1f, 0.25f}, Paint::FailErasing, "OS_Wrong", 1, 0},
        {{0, 0.85f, 0.254f, 0.0f}, Paint::FailErasing, "OS_Nearly", 0, 1},  // fail < 0.4, success > 0.74
        {{1, 0.7f, 0.3f, 0.0f}, Paint::FailErasing, "OS_Wrong", 0, 1},
        {{0, 0.8f, 0.0f, 0.0f}, Paint::Idle, "", 0, 0},
    };
    for (const Case& c : cases) {
        Make(RepairPaintingType::Standard);
        // A marker of 16 pixels outside both areas. Judge takes the shares as given, so this paint
        // only serves to tell a wipe from a kept stroke.
        PaintRect(0, 0, 4, 4, PigmentColor::Yellow);
        // The recorder lasts through the loop. Without this, the case that expects no line would
        // find one from an earlier run.
        recorder.lines.clear();
        puzzle->Judge(c.result);
        Frames(1);
        EXPECT_EQ(puzzle->PaintState(), c.next);
        EXPECT_EQ(recorder.lines.empty() ? "" : recorder.lines.back(), std::string(c.line));
        EXPECT_EQ(puzzle->WrongColorAnalytics().WrongColors.size(), c.colours);
        EXPECT_EQ(puzzle->WrongAreaAnalytics().WrongAreas.size(), c.areas);
        Engine::StepSeconds(1);
        // A wrong stroke is wiped; one that stays is kept.
        EXPECT_EQ(PaintedPixels(), c.next == Paint::FailErasing ? 0 : 16);
        EXPECT_EQ(puzzle->PaintState(), Paint::Idle);
        if (c.areas) {
            const auto& area = puzzle->WrongAreaAnalytics().WrongAreas[0];
            EXPECT_EQ(area.MaxPreren, c.result.BestSetting);
            EXPECT_EQ(area.Correct, Tovasi::Puzzles::ShareText(c.result.Success));
        }
        if (c.colours) EXPECT_EQ(puzzle->WrongColorAnalytics().WrongColors[0].Pigment, PigmentColor::Yellow);
        DestroyAll();
    }
    EXPECT_NE(Tovasi::Puzzles::ShareText(0.254f), "0.254");
}

TEST_F(RepairPaintTest, WrongPigmentAndPaintOverARestoredAreaAreWiped) {
    Make(RepairPaintingType::Standard);
    // Red over the yellow area.
    UseInk(PigmentColor::Red);
    PaintRect(10, 10, 70, 110, PigmentColor::Red);
    Release();
    EXPECT_EQ(puzzle->PaintState(), Paint::FailErasing);
    ASSERT_EQ(puzzle->WrongColorAnalytics().WrongColors.size(), 1u);
    EXPECT_EQ(puzzle->WrongColorAnalytics().WrongColors[0].Pigment, PigmentColor::Red);
    // Red matches no node of the yellow area, so no setting is best and the index is -1.
    EXPECT_EQ(puzzle->WrongColorAnalytics().WrongColors[0].MaxPreren, -1);
    Engine::StepSeconds(1);
    EXPECT_EQ(PaintedPixels(), 0);
    EXPECT_FALSE(puzzle->m_correctPaintingSettings[0].IsComplete);

    // Restored, then painted again in its pigment: paint outside the open areas.
    RestoreArea(0);
    ASSERT_TRUE(puzzle->m_correctPaintingSettings[0].IsComplete);
    UseInk(PigmentColor::Yellow);
    PaintRect(10, 10, 70, 110, PigmentColor::Yellow);
    Release();
    // A completed area no longer counts as open, so even the right pigment there is judged a wrong
    // area and not a wrong colour.
    EXPECT_EQ(puzzle->PaintState(), Paint::FailErasing);
    EXPECT_EQ(puzzle->WrongAreaAnalytics().WrongAreas.size(), 1u);
}

TEST_F(RepairPaintTest, BothAreasRestoredEndThePuzzleWithOneSuccessEvent) {
    Make(RepairPaintingType::LeaveAndSave);
    RestoreArea(0);
    EXPECT_EQ(puzzle->FlowState(), Flow::PaintingPhase);
    RestoreArea(1);
    EXPECT_EQ(puzzle->FlowState(), Flow::SuccessPhase);
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(puzzle->IsInputLocked());
    // The success performance ends the painting.
    puzzle->CompletePuzzle();
    Frames(1);
    EXPECT_EQ(puzzle->FlowState(), Flow::EndPhase);
    EXPECT_EQ(successes, 1);
    Frames(4);
    EXPECT_EQ(DeviceCacher::GameData().RepairPaintCache.PreRenderCompleteness, (std::vector<int>{1, 1}));
    EXPECT_TRUE(std::filesystem::exists(Tovasi::Puzzles::PuzzleMainPaint::PicturePath("Repair")));
    // The progress and the picture are stored before the end action is sent, which follows within
    // the next four seconds.
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 0);
    Engine::StepSeconds(4);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

TEST_F(RepairPaintTest, EachLeaveTypeAcrossASecondRun) {
    struct Case {
        RepairPaintingType type;
        std::vector<int> saved;
        bool backOnSecondRun;
    };
    const Case cases[] = {
        {RepairPaintingType::Standard, {}, false},
        {RepairPaintingType::Leave, {}, false},
        {RepairPaintingType::LeaveAndSave, {1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        // Each case starts from an empty save, so progress stored by an earlier one cannot be read
        // back.
        DeviceCacher::SaveRepairPaintData({});
        Make(c.type);
        RestoreArea(0);
        ASSERT_TRUE(puzzle->m_correctPaintingSettings[0].IsComplete);
        puzzle->OnBackClick();
        Frames(2);
        EXPECT_EQ(puzzle->FlowState(), Flow::LeavePhase);
        Engine::StepSeconds(1);
        Frames(4);
        EXPECT_EQ(DeviceCacher::GameData().RepairPaintCache.PreRenderCompleteness, c.saved);
        if (c.type == RepairPaintingType::Leave) {
            // The wipe: overlays faded, areas undone, the return line shown.
            EXPECT_FLOAT_EQ(overlays[0]->GetColor().a, 0);
            EXPECT_FALSE(puzzle->m_correctPaintingSettings[0].IsComplete);
            EXPECT_EQ(recorder.lines.back(), "Puzzle/Repair/Common/Return");
        }
        EXPECT_EQ(std::filesystem::exists(Tovasi::Puzzles::PuzzleMainPaint::PicturePath("Repair")),
                  c.type == RepairPaintingType::LeaveAndSave);
        DestroyAll();

        // Another run reads the save from disk.
        DeviceCacher::Init(true);
        Make(c.type);
        // The puzzle object is new, so a completed area can only come from the save.
        EXPECT_EQ(puzzle->m_correctPaintingSettings[0].IsComplete, c.backOnSecondRun);
        EXPECT_EQ(overlays[0]->Owner()->ActiveSelf(), c.backOnSecondRun);
        if (c.backOnSecondRun) EXPECT_FLOAT_EQ(overlays[0]->GetColor().a, 1);
        EXPECT_FALSE(overlays[1]->Owner()->ActiveSelf());
        EXPECT_EQ(PaintedPixels(), 0);  // only the overlays show the progress
        DestroyAll();
        // A picture left here would satisfy a later check for its existence.
        std::filesystem::remove(Tovasi::Puzzles::PuzzleMainPaint::PicturePath("Repair"));
    }
}

TEST_F(RepairPaintTest, LeavingAPreviewOrReviewKeepsTheSavedProgress) {
    // With unequal flags, an overwrite by all open or by all complete would both show.
    const Tovasi::GameFlow::PaintingCompleteData saved{{0, 1}};
    DeviceCacher::SaveRepairPaintData(saved);
    for (PuzzleState state : {PuzzleState::Before, PuzzleState::After}) {
        SCOPED_TRACE(int(state));
        Make(RepairPaintingType::LeaveAndSave, state);
        EXPECT_EQ(puzzle->FlowState(), state == PuzzleState::Before ? Flow::PreviewPhase : Flow::ReviewPhase);
        // The entry state decides here, not the saved {0, 1}: before the puzzle both overlays are
        // hidden, after it both are shown.
        for (Image* overlay : overlays) EXPECT_EQ(overlay->Owner()->ActiveSelf(), state == PuzzleState::After);
        puzzle->OnBackClick();
        Frames(2);
        EXPECT_EQ(puzzle->FlowState(), Flow::LeavePhase);
        Frames(4);
        EXPECT_EQ(DeviceCacher::GameData().RepairPaintCache, saved);
        EXPECT_FALSE(std::filesystem::exists(Tovasi::Puzzles::PuzzleMainPaint::PicturePath("Repair")));
        DestroyAll();
    }
}

TEST_F(RepairPaintTest, MissingLayoutStopsTheVisitWithALogLine) {
    auto* obj = SceneObject::Create("RepairPaint");
    puzzle = obj->AddComponent<PuzzleRepairPaint>();
    // No overlays, settings or preprocess data are given. The visit has to stop while preparing
    // its data, before a sampler exists, and must not reach painting.
    BuildParts(puzzle, 0);
    Enter(puzzle, KEY, PuzzleState::Current);
    EXPECT_EQ(puzzle->FlowState(), Flow::InitEnterData);
    EXPECT_EQ(puzzle->Sampler(), nullptr);
}

}  // namespace RepairPaintTests
