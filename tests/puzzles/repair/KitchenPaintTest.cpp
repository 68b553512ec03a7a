/*
 * Tests the kitchen painting, first its free-standing parts and then whole visits in a built
 * scene. The choice of the best setting and the pass conditions are checked on plain objects. The
 * visit tests call Make to build a two-stage puzzle, use Stroke to paint a rectangle and have it
 * judged, then step the engine and read the stage, phase, overlays and recorded actions.
 * Completion flags live in one table shared by id, so the condition test has to leave that table
 * as it found it.
 */
#include <gtest/gtest.h>

#include "RepairPaintFixture.h"
#include "puzzles/kitchen/PuzzleKitchenPaint.h"

namespace RepairPaintTests {

using namespace Tovasi::Puzzles::KitchenPaint;
using Tovasi::Puzzles::PaintingPhaseState;
using Tovasi::Puzzles::PuzzleFlowState;
using Tovasi::Puzzles::RepairPaintSampler;
using Tovasi::Puzzles::RepairPaintSamplerCache;

// A sampler over `nodes` nodes of one overlay, `correct` of them painted in its pigment.
std::shared_ptr<RepairPaintSampler> SamplerWithShare(int nodes, int correct) {
    std::vector<Tovasi::Puzzles::RepairPaintNode> grid(static_cast<std::size_t>(nodes));
    for (auto& n : grid) n.RegionIndex = 0, n.PrerenColor = 3;
    auto sampler = std::make_shared<RepairPaintSampler>(nodes, 1.0f / nodes + 1e-4f,
                                                        RepairPaintSamplerCache::FromNodes(grid, {nodes}),
                                                        std::vector<Tovasi::Puzzles::RepairPaintingSetting>(1));
    for (int i = 0; i < correct; ++i) sampler->Nodes()[std::size_t(i)].SetPaintedColor(3);
    return sampler;
}

TEST(KitchenStages, BestSettingTakesTheLaterOnATie) {
    std::vector<KitchenPaintSetting> settings(3);
    settings[0].Sampler = SamplerWithShare(10, 9);
    settings[1].Sampler = SamplerWithShare(10, 9);
    settings[2].Sampler = SamplerWithShare(10, 5);
    // Setting 1 equals the 0.9 of setting 0 and replaces it, while the 0.5 of setting 2 comes
    // later still and does not.
    const KitchenChoice choice = ChooseBestSetting(settings);
    EXPECT_EQ(choice.Setting, 1);
    EXPECT_FLOAT_EQ(choice.Result.Success, 0.9f);
    // A stage with no settings: every share 0, nothing chosen.
    EXPECT_EQ(ChooseBestSetting({}).Setting, -1);
    EXPECT_FLOAT_EQ(ChooseBestSetting({}).Result.Success, 0);
}

TEST(KitchenStages, ConditionsOverTheSharedCompletionTable) {
    // Only the addresses serve as owner identities. The equal values do not matter, since two
    // separate objects have different addresses.
    const int ownerA = 0, ownerB = 0;
    // The table is shared by the process, so the test compares with the count it started from and
    // not with zero.
    const std::size_t before = KitchenPrerenderSetting::RegisteredCount();
    KitchenPrerenderSetting wall, pot;
    wall.UniqueId = "Test/Wall";
    pot.UniqueId = "Test/Pot";
    wall.Register(&ownerA);
    pot.Register(&ownerA);
    KitchenPaintSetting any, all, emptyAny, emptyAll;
    any.Condition = emptyAny.Condition = TransitionCondition::Any;
    all.Condition = emptyAll.Condition = TransitionCondition::All;
    // The lists hold copies of wall and pot. Flags set through the originals below still reach
    // them, because completion is looked up by id in the shared table.
    any.PrerenderSettings = all.PrerenderSettings = {wall, pot};
    struct Case {
        bool wallDone, potDone, any, all;
    };
    for (const Case c : {Case{false, false, false, false}, Case{true, false, true, false}, Case{true, true, true, true}}) {
        wall.SetCompleted(c.wallDone);
        pot.SetCompleted(c.potDone);
        EXPECT_EQ(any.CheckPass(), c.any);
        EXPECT_EQ(all.CheckPass(), c.all);
    }
    // With nothing to check, Any finds no completed overlay and fails, while All finds no open one
    // and passes.
    EXPECT_FALSE(emptyAny.CheckPass());
    EXPECT_TRUE(emptyAll.CheckPass());
    KitchenPaintSetting unknown;
    unknown.Condition = TransitionCondition(7);
    EXPECT_FALSE(unknown.CheckPass());

    // A second painting holding the same id: the first one's unload leaves its flag alone.
    KitchenPrerenderSetting sameWall = wall;
    // The last case left both flags true. Registering a second owner must keep that value, as the
    // check after the first owner's release expects.
    sameWall.Register(&ownerB);
    KitchenPrerenderSetting::UnregisterAll(&ownerA);
    EXPECT_TRUE(sameWall.IsCompleted());
    EXPECT_FALSE(pot.IsCompleted());  // gone with its only owner: read as not complete
    KitchenPrerenderSetting::UnregisterAll(&ownerB);
    EXPECT_EQ(KitchenPrerenderSetting::RegisteredCount(), before);
}

// Holds the puzzle under test and the count of its success events. The scene object owns the
// puzzle, so the pointer dangles after DestroyAll until Make is called again.
class KitchenPaintTest : public RepairPaintFixture {
protected:
    static constexpr const char* KEY = "Kitchen/Stove";
    PuzzleKitchenPaint* puzzle = nullptr;
    int successes = 0;

    // Two stages: Pending offers the yellow wall (left area) and leads to DrawHallow, which
    // offers the red pot (right area) and leads to End.
    PuzzleKitchenPaint* Make(PuzzleState state = PuzzleState::Current) {
        auto* obj = SceneObject::Create("KitchenPaint");
        puzzle = obj->AddComponent<PuzzleKitchenPaint>();
        BuildParts(puzzle, 2);
        puzzle->m_preprocessData = std::make_shared<Tovasi::Puzzles::KitchenPaintPreprocessData>();
        puzzle->m_preprocessData->AddSampleData({"Wall", TwoAreaCache(true)});
        // The pot's layout: the right area only, as the region's one overlay.
        RepairPaintSamplerCache pot = TwoAreaCache();
        // A stage with one overlay counts its regions from 0, so the left region is dropped, the
        // right one renumbered to 0, and only its count kept: 60 columns by 100 rows, 6000 nodes.
        pot.Regions.erase(pot.Regions.begin());
        pot.Regions[0].PrerenderIndex = 0;
        pot.NodeCountForEachPrerender = {pot.NodeCountForEachPrerender[1]};
        puzzle->m_preprocessData->AddSampleData({"Pot", pot});
        puzzle->m_prerenderFadeInTime = 0.3f;
        puzzle->StateSettings.clear();
        const char* ids[] = {"Kitchen/Wall", "Kitchen/Pot"};
        const char* regions[] = {"Wall", "Pot"};
        const PigmentColor pigments[] = {PigmentColor::Yellow, PigmentColor::Red};
        const KitchenPaintState stages[] = {KitchenPaintState::Pending, KitchenPaintState::DrawHallow};
        const KitchenPaintState next[] = {KitchenPaintState::DrawHallow, KitchenPaintState::End};
        for (int i = 0; i < 2; ++i) {
            KitchenPrerenderSetting overlay;
            overlay.UniqueId = ids[i];
            overlay.InkingColor = pigments[i];
            overlay.PrerenderImage = overlays[std::size_t(i)];
            KitchenPaintSetting setting;
            setting.RegionPaintId = regions[i];
            setting.PrerenderSettings = {overlay};
            setting.Next = next[i];
            puzzle->StateSettings.push_back({stages[i], {setting}});
        }
        successes = 0;
        puzzle->m_onPaintSuccess.AddLambda([this] { ++successes; });
        Enter(puzzle, KEY, state);
        return puzzle;
    }
    // Writes the pixels directly and uses the brush calls only to start and end the stroke. x1 is
    // exclusive, so 10 to 70 fills the left area exactly. The eight frames after the release cover
    // measuring and judging, so callers can read the verdict at once.
    void Stroke(int x0, int x1, PigmentColor pigment) {
        UseInk(pigment);
        PaintRect(x0, 10, x1, 110, pigment);
        puzzle->OnBrushDown();
        Frames(2);
        puzzle->OnBrushUp();
        Frames(8);
    }
};

TEST_F(KitchenPaintTest, TwoStagesEndInPassAndFlowAndStayUntilBack) {
    Make();
    ASSERT_EQ(puzzle->FlowState(), PuzzleFlowState::PaintingPhase);
    EXPECT_EQ(puzzle->Current, KitchenPaintState::Pending);
    // The pot's colour in the first stage lands nowhere the stage measures: wiped.
    Stroke(90, 150, PigmentColor::Red);
    EXPECT_EQ(puzzle->PaintState(), PaintingPhaseState::FailErasing);
    ASSERT_EQ(puzzle->WrongAreaAnalytics().WrongAreas.size(), 1u);
    // Only the wall's region is measured in this stage, so red paint on the right matches no
    // overlay: the name is empty and the correct share is 0.
    EXPECT_EQ(puzzle->WrongAreaAnalytics().WrongAreas[0].MaxPreren, "");
    EXPECT_EQ(puzzle->WrongAreaAnalytics().WrongAreas[0].Correct, "0.00");
    Engine::StepSeconds(1);
    EXPECT_EQ(PaintedPixels(), 0);

    Stroke(10, 70, PigmentColor::Yellow);
    Engine::StepSeconds(1);
    EXPECT_EQ(puzzle->Current, KitchenPaintState::DrawHallow);
    EXPECT_FLOAT_EQ(overlays[0]->GetColor().a, 1);
    EXPECT_EQ(puzzle->PaintState(), PaintingPhaseState::Idle);

    // The same stroke that was wiped in the first stage now restores the pot, because the stage
    // has changed.
    Stroke(90, 150, PigmentColor::Red);
    Engine::StepSeconds(1);
    EXPECT_EQ(puzzle->Current, KitchenPaintState::End);
    EXPECT_EQ(puzzle->FlowState(), PuzzleFlowState::SuccessPhase);
    EXPECT_EQ(successes, 1);
    // Back is not taken before the end.
    puzzle->OnBackClick();
    puzzle->CompletePuzzle();
    Frames(2);
    EXPECT_EQ(puzzle->FlowState(), PuzzleFlowState::EndPhase);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_PassAndFlow), 1);
    EXPECT_EQ(successes, 1);
    Engine::StepSeconds(3);
    EXPECT_EQ(puzzle->FlowState(), PuzzleFlowState::EndPhase);  // stays on screen
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_Pending), 0);
    puzzle->OnBackClick();
    Frames(2);
    EXPECT_EQ(puzzle->FlowState(), PuzzleFlowState::LeavePhase);
}

TEST_F(KitchenPaintTest, ReentryStartsAgainAtPending) {
    Make();
    Stroke(10, 70, PigmentColor::Yellow);
    Engine::StepSeconds(1);
    ASSERT_EQ(puzzle->Current, KitchenPaintState::DrawHallow);
    // Back is taken in the middle of painting, unlike in the success phase. The restored wall
    // fades out again and the return line is shown.
    puzzle->OnBackClick();
    Frames(2);
    EXPECT_EQ(puzzle->FlowState(), PuzzleFlowState::LeavePhase);
    Engine::StepSeconds(2);
    EXPECT_FLOAT_EQ(overlays[0]->GetColor().a, 0);
    EXPECT_EQ(recorder.lines.back(), "Puzzle/Repair/Common/Return");
    puzzle->Unload();
    DestroyAll();
    Make();
    EXPECT_EQ(puzzle->Current, KitchenPaintState::Pending);
    EXPECT_FALSE(overlays[0]->Owner()->ActiveSelf());
}

}  // namespace RepairPaintTests
