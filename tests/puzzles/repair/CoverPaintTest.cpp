/*
 * Tests the cover puzzle, in which drafts are rubbed away one after another, and the underpaint
 * puzzle, which reacts to the canvas score. The cover tests clear layer pixels directly and then
 * send a brush press and release, since the puzzle judges a draft on release. A draft that passes
 * plays its fade, after which the next cover is laid on the canvas or the closing flow begins.
 * Frame counts and waits follow this chain, so a longer fade or zoom needs longer waits.
 */
#include <gtest/gtest.h>

#include "RepairPaintFixture.h"
#include "framework/util/GraphicsHelper.h"
#include "puzzles/cover/PuzzleExhibitPaint.h"

namespace RepairPaintTests {

using Tovasi::Puzzles::ExhibitPaintDraft;
using Tovasi::Puzzles::ExhibitPaintFlowState;
using Tovasi::Puzzles::ExhibitPaintPaintingState;
using Tovasi::Puzzles::ExhibitSuccessAnim;
using Tovasi::Puzzles::PuzzleDayUnderpaint;
using Tovasi::Puzzles::PuzzleExhibitPaint;

// The cover puzzle on the fixture's 160 x 120 page with two drafts, each an opaque cover.
class CoverPaintTest : public RepairPaintFixture {
protected:
    // Both the key the puzzle is entered with and the key of its template in the demo content.
    static constexpr const char* KEY = "Gallery/Exhibit";
    PuzzleExhibitPaint* puzzle = nullptr;
    std::vector<ExhibitPaintDraft*> drafts;

    // Builds the drafts in full before Enter, because entering starts the flow and lays the first
    // draft's cover on the canvas.
    PuzzleExhibitPaint* Make() {
        auto* obj = SceneObject::Create("ExhibitPaint");
        puzzle = obj->AddComponent<PuzzleExhibitPaint>();
        BuildParts(puzzle, 0);
        drafts.clear();
        for (int i = 0; i < 2; ++i) {
            auto* draftObj = SceneObject::Create("Draft" + std::to_string(i));
            draftObj->GetTransform()->SetParent(ui->GetTransform(), false);
            RectTransform::Ensure(draftObj);
            auto image = [&](const char* name) {
                auto* o = SceneObject::Create(name);
                o->GetTransform()->SetParent(draftObj->GetTransform(), false);
                RectTransform::Ensure(o)->SetSizeDelta({float(W), float(H)});
                // The images start switched off, so an image found active later was turned on by
                // the puzzle or its animation.
                o->SetActive(false);
                return o->AddComponent<Image>();
            };
            auto cover = std::make_shared<Texture2D>(W, H);
            // Both covers have alpha 1, so a freshly laid one counts as W * H painted pixels.
            cover->Fill(i == 0 ? Color(0.3f, 0.3f, 0.3f, 1) : Color(0.6f, 0.5f, 0.4f, 1));
            Image* before = image("Before");
            before->SetSprite(Orvane::GraphicsHelper::Texture2Sprite(cover));
            auto* draft = draftObj->AddComponent<ExhibitPaintDraft>();
            draft->Before = before;
            draft->Scratched = image("Scratched");
            draft->Prerendered = image("Prerendered");
            auto* anim = draftObj->AddComponent<ExhibitSuccessAnim>();
            // The animation shares its two images with the draft, so its result can be read from
            // the draft's Before and Prerendered.
            anim->m_beforePaint = before;
            anim->m_afterPaint = draft->Prerendered;
            // Kept short so that the half-second waits in the test outlast the fade.
            anim->m_draftFadeOut.Time = 0.2f;
            draft->OnSuccessAnimation = anim;
            draft->CrossEventName = "Draft" + std::to_string(i);
            draft->OnSuccessVolumeCross.IsEnabled = false;
            drafts.push_back(draft);
            puzzle->m_paintDrafts.push_back(draft);
        }
        Enter(puzzle, KEY, PuzzleState::Current);
        return puzzle;
    }
    // Rubs out the first `pixels` pixels of the layer, row by row, then lifts the brush.
    void RubAndRelease(int pixels) {
        // Pixel i lies in column i % W and row i / W, so the count must not exceed W * H. Clearing
        // starts at the first pixel each time, so a second call with a larger number adds just the
        // difference.
        for (int i = 0; i < pixels; ++i) Layer().SetPixel(i % W, i / W, Color::Clear());
        // Changing the layer alone decides nothing. The press and release give the puzzle a
        // finished stroke to judge.
        puzzle->OnBrushDown();
        Frames(2);
        puzzle->OnBrushUp();
        Frames(3);  // the release is taken, the layer checked, the verdict applied
    }
};

TEST_F(CoverPaintTest, DraftNeedsStrictlyMoreThanTheThresholdRubbedAway) {
    Make();
    EXPECT_EQ(puzzle->FlowState(), ExhibitPaintFlowState::Paint);
    EXPECT_EQ(puzzle->GetMusicEvents(), (std::vector<std::string>{"Draft0", "Draft1"}));
    EXPECT_EQ(PaintedPixels(), W * H);  // the first cover lies on the canvas
    // Nothing has been rubbed out yet, so the argument is the transparent share itself: 0.6 fails
    // and 0.6001 passes.
    EXPECT_FALSE(puzzle->IsDraftRubbedAway(0.6f));
    EXPECT_TRUE(puzzle->IsDraftRubbedAway(0.6001f));

    // The page has 160 * 120 = 19200 pixels, and the integer product gives exactly 11520 of them.
    // One more, 11521, is the smallest count that passes.
    RubAndRelease(W * H * 6 / 10);  // exactly 0.6 transparent: the stroke stays
    EXPECT_EQ(puzzle->PaintState(), ExhibitPaintPaintingState::Idle);
    EXPECT_EQ(puzzle->DraftIndex(), 0);
    RubAndRelease(W * H * 6 / 10 + 1);
    EXPECT_EQ(puzzle->PaintState(), ExhibitPaintPaintingState::Success);  // the performance plays
    // Success lasts for a single frame. The state is then Unknown while the fade runs, so brush
    // input has no painting state to act on.
    Frames(1);
    EXPECT_EQ(puzzle->PaintState(), ExhibitPaintPaintingState::Unknown);
    Engine::StepSeconds(0.5);
    EXPECT_TRUE(drafts[0]->Prerendered->Owner()->ActiveSelf());
    EXPECT_FALSE(drafts[0]->Before->Owner()->ActiveSelf());
    EXPECT_EQ(puzzle->DraftIndex(), 1);
    EXPECT_EQ(puzzle->FlowState(), ExhibitPaintFlowState::Paint);
    // The new cover is drawn a little after the index has moved on, so the pixels are counted two
    // frames later.
    Frames(2);
    EXPECT_EQ(PaintedPixels(), W * H);  // the second cover

    // The last draft leads to the zoom-out once, and the end does not wait for a click.
    RubAndRelease(W * H);
    // This covers the last fade, and the following 1.2 seconds the zoom-out. The final two seconds
    // pass without any input, and the end is still recorded exactly once.
    Engine::StepSeconds(0.5);
    EXPECT_EQ(puzzle->FlowState(), ExhibitPaintFlowState::ZoomOut);
    Engine::StepSeconds(1.2);
    EXPECT_EQ(puzzle->FlowState(), ExhibitPaintFlowState::GameCompleted);
    Engine::StepSeconds(2);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

TEST_F(CoverPaintTest, UnderpaintFiresAtTheTargetShareAndAgainAbove) {
    auto* obj = SceneObject::Create("Underpaint");
    auto* under = obj->AddComponent<PuzzleDayUnderpaint>();
    BuildParts(under, 0);
    int fired = 0;
    under->m_onConditionTriggered.AddLambda([&] { ++fired; });
    under->m_hintOS = "OS_Hint";
    under->Init(Tovasi::GameFlow::Chapter::Ch3);
    // The score is sent by hand, so no painting is needed. A share of 0.79 stays below the target,
    // while 0.8 itself counts.
    for (float share : {0.5f, 0.79f}) canvas->ScoreEvent.Invoke(share);
    EXPECT_EQ(fired, 0);
    canvas->ScoreEvent.Invoke(0.8f);
    EXPECT_EQ(fired, 1);
    canvas->ScoreEvent.Invoke(0.9f);
    EXPECT_EQ(fired, 2);

    // Two requests in a row give one spoken line. The wait leaves time for a second one to turn up
    // if it had been queued.
    under->ShowHintOS();
    under->ShowHintOS();
    Engine::StepSeconds(1.5);
    EXPECT_EQ(std::count(recorder.lines.begin(), recorder.lines.end(), "OS_Hint"), 1);

    // Completed: it no longer listens.
    under->Complete();
    // A full share would fire if the puzzle were still subscribed, so the unchanged count shows
    // that Complete detached it.
    canvas->ScoreEvent.Invoke(1.0f);
    EXPECT_EQ(fired, 2);
}

}  // namespace RepairPaintTests
