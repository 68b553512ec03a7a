/*
 * Exercises PuzzleManager from loading a template to handing one shown puzzle over to another. The
 * tests call the manager directly, then step engine frames, because first loads and fades finish
 * on later frames. What comes out is read in three ways: callbacks that bump local counters,
 * action events gathered by the fixture's recorder, and log lines held by a LogCapture created
 * before the calls it has to see. Whether a hidden puzzle survives depends on its state and on the
 * fixture's `current` set, so tests arrange both before hiding.
 */
#include <gtest/gtest.h>

#include "PuzzleTestSupport.h"
#include "platform/log/Log.h"
#include "puzzles/core/PuzzleVariants.h"
#include "services/views/TransitionHandler.h"

using namespace Tovasi;
using namespace Tovasi::Puzzles;
using namespace PuzzleTest;

namespace {

class PuzzleManagerTest : public PuzzleFixture {};

// Walks one key through three stages: a load without isCreate fills the template cache, the next
// load builds the puzzle from that cache within the call, and the last one finds it live.
TEST_F(PuzzleManagerTest, LoadsCachesCreatesAndReusesTemplates) {
    // Adding `ok` counts successful callbacks alone: a callback reporting false would leave the
    // number where it was and fail the next check.
    int calls = 0;
    manager->Load("Test/Tap", false, [&](bool ok) { calls += ok; });
    EXPECT_EQ(calls, 0);  // served by the loading queue on a later frame
    Frames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(manager->IsTemplateCached("Test/Tap"));
    EXPECT_EQ(manager->GetPuzzle("Test/Tap"), nullptr);
    // A cached template creates the puzzle even without isCreate.
    manager->Load("Test/Tap", false, [&](bool ok) { calls += ok; });
    PuzzleBase* p = manager->GetPuzzle("Test/Tap");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(calls, 2);
    // Loading leaves the puzzle inactive; it is Show, called through Enter in later tests, that
    // activates it.
    EXPECT_FALSE(p->Owner()->ActiveSelf());
    EXPECT_EQ(p->Key, "Test/Tap");
    EXPECT_EQ(p->State, PuzzleState::Before);
    EXPECT_EQ(p->Getters().size(), 1u);  // inactive getters count
    // A live key only calls back.
    manager->Load("Test/Tap", true, [&](bool ok) { calls += ok; });
    EXPECT_EQ(calls, 3);
    // The same pointer and a live count of 1 show that the repeated load with isCreate built no
    // second copy.
    EXPECT_EQ(manager->GetPuzzle("Test/Tap"), p);
    EXPECT_EQ(manager->LivePuzzleCount(), 1u);
}

// A load that cannot give a puzzle reports the failure instead of leaving the start waiting.
TEST_F(PuzzleManagerTest, FailedLoadsReportAndNeverHang) {
    Platform::LogCapture log;
    struct Case {
        const char* key;
        const char* line;
    };
    // Two ways to fail: a key with no usable template, and a template that loads but carries no
    // puzzle on its root. Each must answer its callback with false.
    for (const Case& c : {Case{"Test/Missing", "Puzzle template missing or not a template: Test/Missing"},
                          Case{"Test/Plain", "Puzzle template has no puzzle on its root: Test/Plain"}}) {
        // The second attempt shows that a failure leaves nothing behind, such as a pending or
        // cached entry, that would swallow the next request for the same key.
        for (int attempt = 0; attempt < 2; ++attempt) {
            int failed = 0, loaded = 0;
            manager->Load(c.key, true, [&](bool ok) { (ok ? loaded : failed)++; });
            Frames(5);
            EXPECT_EQ(failed, 1) << c.key << " attempt " << attempt;
            EXPECT_EQ(loaded, 0);
            EXPECT_EQ(manager->GetPuzzle(c.key), nullptr);
        }
        // One capture spans both attempts, so the error has to appear at least twice, once per
        // attempt.
        EXPECT_GE(log.Count(c.line, Platform::LogLevel::Error), 2) << c.key;
    }
    // An unknown key and a notebook puzzle load nothing and call nothing back.
    int calls = 0;
    manager->Load("Test/Unknown", true, [&](bool) { ++calls; });
    manager->Load("Test/Notebook", true, [&](bool) { ++calls; });
    // The frames give a queued load time to call back; without them a count of zero would prove
    // nothing.
    Frames(5);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Contains("Not find puzzle 'Test/Unknown'"));
    EXPECT_FALSE(manager->IsTemplateCached("Test/Notebook"));
}

// Skip takes effect from Current but not from Before, and it does not overwrite a pass.
// CurrentPuzzle, by contrast, moves even a passed puzzle back to Current.
TEST_F(PuzzleManagerTest, StatesMoveOnlyAsTheStoryTellsThem) {
    EXPECT_EQ(manager->GetState("Test/Tap"), PuzzleState::Before);
    EXPECT_EQ(manager->GetState("Nope/Nope"), PuzzleState::Unknown);
    manager->SkipPuzzle("Test/Tap");
    EXPECT_EQ(manager->GetState("Test/Tap"), PuzzleState::Before);
    manager->CurrentPuzzle("Test/Tap");
    manager->SkipPuzzle("Test/Tap");
    EXPECT_EQ(manager->GetState("Test/Tap"), PuzzleState::Skip);
    manager->PassPuzzle("Test/Tap", nullptr);
    manager->SkipPuzzle("Test/Tap");
    EXPECT_TRUE(manager->IsPassPuzzle("Test/Tap"));
    manager->CurrentPuzzle("Test/Tap");
    EXPECT_EQ(manager->GetState("Test/Tap"), PuzzleState::Current);
    // Setting a state does not add an unknown key, so it still reads as Unknown afterwards.
    manager->SetState("Nope/Nope", PuzzleState::After);
    EXPECT_EQ(manager->GetState("Nope/Nope"), PuzzleState::Unknown);

    PuzzleState state = PuzzleState::Before;
    manager->SkipPuzzle("Test/Tap");
    EXPECT_TRUE(manager->IsPassOrSkipPuzzle("Test/Tap", state));
    EXPECT_EQ(state, PuzzleState::Skip);
    Platform::LogCapture log;
    // The second argument is written when the key is found. It is preset to Current here, a value
    // differing from the Skip just returned, to show that an unknown key leaves it untouched.
    state = PuzzleState::Current;
    EXPECT_FALSE(manager->IsPassOrSkipPuzzle("Nope/Nope", state));
    EXPECT_EQ(state, PuzzleState::Current);
    EXPECT_TRUE(log.Contains("Not find puzzle key: Nope/Nope"));

    // A chapter entry keeps states and drops live puzzles; a game entry resets the states.
    Live("Test/Tap");
    // A live puzzle was made just before, so that Init has something to drop; the state is still
    // Skip from the call above.
    manager->Init(GameFlow::Chapter::Ch2, false);
    EXPECT_EQ(manager->LivePuzzleCount(), 0u);
    EXPECT_EQ(manager->GetState("Test/Tap"), PuzzleState::Skip);
    manager->Init(GameFlow::Chapter::Ch1, true);
    EXPECT_EQ(manager->GetState("Test/Tap"), PuzzleState::Before);
}

TEST_F(PuzzleManagerTest, PassActionsRaiseOnceAllListedPuzzlesArePassed) {
    // Sums the two action types the fixture table ties to this pair of puzzles, so one complete
    // raise adds 2.
    auto raised = [&] { return recorder.Count(ActionType::PlaySFX) + recorder.Count(ActionType::SetAchievement); };
    manager->PassPuzzle("Test/Tap", nullptr);
    EXPECT_EQ(raised(), 0);
    manager->PassPuzzle("Other/Next", nullptr);
    // Asserted rather than expected, because the next lines index into the vector.
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0], ActionEvent(ActionType::PlaySFX, "Ding"));
    EXPECT_EQ(recorder.events[1], ActionEvent(ActionType::SetAchievement, "Done"));
    manager->PassPuzzle("Test/Tap", nullptr);  // no memory: raised again
    EXPECT_EQ(raised(), 4);
    manager->PassPuzzle("Test/Back", nullptr);  // not listed
    EXPECT_EQ(raised(), 4);
    // With an empty list there is no puzzle left unpassed, so the check answers true.
    EXPECT_TRUE(CheckAllPuzzlesPassed(*manager, {}));
}

TEST_F(PuzzleManagerTest, ShowHideAndTheUnloadRule) {
    PuzzleBase* p = Enter("Test/Tap");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Owner()->ActiveSelf());
    EXPECT_TRUE(mask->Enabled());
    EXPECT_EQ(manager->ActivatedPuzzleKey(), "Test/Tap");
    EXPECT_EQ(manager->ActivavedPuzzleController(), p);
    EXPECT_FLOAT_EQ(views->PuzzleView().Alpha(), 1);

    // Hidden while not a current step: destroyed and its template dropped.
    bool hidden = false;
    manager->Hidden("Test/Tap", 0.2f, 0, [&] { hidden = true; });
    // The fade lasts 0.2 s; stepping 0.3 s carries it past its end, where the callback runs and
    // the puzzle is destroyed.
    Seconds(0.3);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(manager->GetPuzzle("Test/Tap"), nullptr);
    EXPECT_FALSE(manager->IsTemplateCached("Test/Tap"));
    EXPECT_FALSE(mask->Enabled());
    EXPECT_EQ(manager->ActivatedPuzzleKey(), "");

    // The puzzle of a current step stays while unsolved, and after passing only when it can be
    // entered again.
    struct Case {
        const char* key;
        bool passed;
        bool kept;
    };
    // Both keys count as current steps from here on, so what separates the cases is the pass and
    // whether the puzzle can be entered again.
    current = {"Test/Tap", "Test/Delay"};
    for (const Case& c : {Case{"Test/Tap", false, true}, Case{"Test/Tap", true, true}, Case{"Test/Delay", false, true},
                          Case{"Test/Delay", true, false}}) {
        // Puts the state back to Current first, so a pass from the previous case cannot leak into
        // this one.
        manager->CurrentPuzzle(c.key);
        if (c.passed) manager->PassPuzzle(c.key, nullptr);
        ASSERT_NE(Live(c.key), nullptr);
        manager->Hidden(c.key, 0, 0, nullptr);
        Frames(1);
        EXPECT_EQ(manager->GetPuzzle(c.key) != nullptr, c.kept) << c.key << " passed " << c.passed;
    }
    // Not live: nothing, no callback.
    hidden = false;
    // This key was not loaded in this test, so there is nothing to hide and `hidden` must stay
    // false.
    manager->Hidden("Other/Next", 0, 0, [&] { hidden = true; });
    EXPECT_FALSE(hidden);
}

// The puzzle side of a transition: two puzzles hand over through the real handler.
TEST_F(PuzzleManagerTest, PuzzleToPuzzleTransitionCrossesOnTheSubCanvas) {
    PuzzleBase* leaving = Enter("Test/Tap");
    PuzzleBase* entering = Live("Other/Next");
    ASSERT_TRUE(leaving && entering);
    auto* handler = views->Transition();
    // Fade takes no key: the manager picks the puzzle from the fade-out or fade-in key. That is
    // why each key is set before the matching fade is given to the handler.
    auto fade = [this](bool isShow, float d, float delay, Platform::Ease e, std::function<void()> done) {
        manager->Fade(isShow, d, delay, e, std::move(done));
    };
    bool onSub = false;
    // The parent is sampled at completion, because the leaving puzzle is destroyed soon after and
    // `leaving` must not be followed once the fade has ended.
    handler->OnComplete([&] { onSub = leaving->Owner()->Parent() == subCanvas->Owner(); });
    manager->SetFadeOutKey("Test/Tap");
    handler->SetFadeOut(ActionEvent(ActionType::Puzzle_End, "Test/Tap"), fade, "Fade");
    manager->SetFadeInKey("Other/Next");
    handler->SetFadeIn(ActionEvent(ActionType::Puzzle_Start, "Other/Next"), fade, "Fade");
    // Five frames are 0.1 s, early enough to see both puzzles alive: one already drawn by the sub
    // view, the other active.
    Frames(5);
    EXPECT_EQ(leaving->RenderView, &views->PuzzleSubView());
    EXPECT_TRUE(entering->Owner()->ActiveSelf());
    Seconds(0.7);
    // The leaving puzzle faded out on the second canvas; it is not a current step, so it went.
    EXPECT_TRUE(onSub);
    EXPECT_EQ(manager->GetPuzzle("Test/Tap"), nullptr);
    EXPECT_EQ(manager->FadeOutKey(), "");
    EXPECT_EQ(manager->ActivatedPuzzleKey(), "Other/Next");
}

// The key is known to the table but not loaded here, so both moves return null and the index is
// -1, which no real sibling can have.
TEST_F(PuzzleManagerTest, CanvasMovesOfAKeyThatIsNotLiveAreLogged) {
    Platform::LogCapture log;
    EXPECT_EQ(manager->MoveToSubCanvas("Test/Tap"), nullptr);
    EXPECT_EQ(manager->MoveToMainCanvas("Test/Tap"), nullptr);
    EXPECT_EQ(manager->GetSiblingIndex("Test/Tap"), -1);
    EXPECT_TRUE(log.Contains("No key 'Test/Tap' in puzzle dict", Platform::LogLevel::Error));
    EXPECT_TRUE(log.Contains("No key in puzzle dict", Platform::LogLevel::Error));
}

}  // namespace
