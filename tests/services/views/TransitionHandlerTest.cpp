#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "services/views/TransitionHandler.h"
#include "services/views/ViewManager.h"

using namespace Tovasi;
using namespace Tovasi::Transitions;
using GameFlow::ActionEvent;
using GameFlow::ActionType;

namespace {

struct FadeCall {
    std::string side;
    bool isShow;
    float duration;
    Platform::Ease ease;
};

class TransitionHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        Platform::Resources::SetContentRoot(TOVASI_SOURCE_DIR "/tests/fixtures/puzzles");
        vm = Platform::SceneObject::Create("Views")->AddComponent<ViewManager>();
        vm->Init();
        handler = vm->Transition();
        ASSERT_NE(handler, nullptr);
    }
    void TearDown() override { Platform::Reset(); }

    // A fade that records its call and completes at once (or keeps the completion for later).
    FadeAction Fade(const std::string& side, bool hold = false) {
        return [this, side, hold](bool isShow, float duration, float, Platform::Ease ease, std::function<void()> done) {
            calls.push_back({side, isShow, duration, ease});
            if (hold)
                held.push_back(done);
            else if (done)
                done();
        };
    }
    void Listen() {
        handler->OnStart([this] { events.push_back("start"); });
        handler->OnComplete([this] { events.push_back("complete"); });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Platform::Engine::Step(0.02);
    }

    ViewManager* vm = nullptr;
    TransitionHandler* handler = nullptr;
    std::vector<FadeCall> calls;
    std::vector<std::function<void()>> held;
    std::vector<std::string> events;
};

// Which side fades with the preset and which is switched at once, by the layers of the two actions.
TEST_F(TransitionHandlerTest, PairsByLayerOrder) {
    struct Case {
        ActionType leaving, entering;
        // Expected order of calls: first side, and whether the first call carries the duration.
        std::string first;
        bool firstShows;
    };
    const Case cases[] = {
        {ActionType::Puzzle_End, ActionType::Cinema_Start, "in", true},             // cinema above puzzle
        {ActionType::Cinema_End, ActionType::Quote_Start, "in", true},              // quote above cinema
        {ActionType::Panoramic_End, ActionType::Puzzle_Start, "out", false},        // puzzle below panorama
        {ActionType::Panoramic_End, ActionType::ChapterTitle_Start, "out", false},  // untiered title
        {ActionType::Cinema_End, ActionType::Cinema_Start, "out", false},           // same layer, no puzzle
    };
    for (const Case& c : cases) {
        calls.clear();
        events.clear();
        Listen();
        handler->SetFadeOut(ActionEvent(c.leaving, "a"), Fade("out"), "Fade");
        handler->SetFadeIn(ActionEvent(c.entering, "b"), Fade("in"), "Cut");
        Frames(5);
        ASSERT_EQ(calls.size(), 2u) << static_cast<int>(c.entering);
        EXPECT_EQ(calls[0].side, c.first);
        EXPECT_EQ(calls[0].isShow, c.firstShows);
        // The entering side's preset (Cut: 0 s) drives the pair; the second call is immediate.
        EXPECT_EQ(calls[0].duration, 0.0f);
        EXPECT_EQ(calls[1].duration, 0.0f);
        EXPECT_EQ(calls[1].ease, Platform::Ease::Linear);
        EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));
    }
}

TEST_F(TransitionHandlerTest, EnteringAboveFadesInThenSwitchesLeavingOff) {
    Listen();
    handler->SetFadeOut(ActionEvent(ActionType::Puzzle_End, "Test/Tap"), Fade("out"), "Cut")
        .SetFadeIn(ActionEvent(ActionType::Cinema_Start, "Intro"), Fade("in", true), "Fade");
    Frames(5);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].isShow);
    EXPECT_FLOAT_EQ(calls[0].duration, 0.5f);
    EXPECT_EQ(calls[0].ease, Platform::Ease::OutQuad);
    EXPECT_EQ(events, std::vector<std::string>{"start"});
    held[0]();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[1].isShow);
    EXPECT_EQ(calls[1].duration, 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));
}

TEST_F(TransitionHandlerTest, TwoPuzzlesCrossOnTheSubCanvasAndMoveBackAfterListeners) {
    std::vector<std::string> moves;
    PuzzleCanvasHooks::MoveToSubCanvas = [&](const std::string& key, View* view) {
        moves.push_back("sub " + key);
        EXPECT_EQ(view, &vm->PuzzleSubView());
        return true;
    };
    PuzzleCanvasHooks::MoveToMainCanvas = [&](const std::string& key, View* view) {
        moves.push_back("main " + key);
        EXPECT_EQ(view, &vm->PuzzleView());
        return true;
    };
    handler->OnComplete([&] { moves.push_back("caller"); });
    handler->SetFadeOut(ActionEvent(ActionType::Puzzle_End, "Test/Tap"), Fade("out", true), "Fade")
        .SetFadeIn(ActionEvent(ActionType::Puzzle_Start, "Other/Next"), Fade("in"), "Fade");
    Frames(5);
    EXPECT_EQ(moves, std::vector<std::string>{"sub Test/Tap"});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].side, "out");
    EXPECT_FLOAT_EQ(calls[0].duration, 0.5f);
    EXPECT_EQ(calls[1].side, "in");
    EXPECT_TRUE(calls[1].isShow);
    EXPECT_EQ(calls[1].duration, 0.0f);
    held[0]();
    EXPECT_EQ(moves, (std::vector<std::string>{"sub Test/Tap", "caller", "main Test/Tap"}));
}

TEST_F(TransitionHandlerTest, LoneSidesAndTails) {
    // A lone fade-in runs with its own preset.
    Listen();
    handler->SetFadeIn(ActionEvent(ActionType::Puzzle_Start, "Test/Tap"), Fade("in"), "Fade");
    Frames(5);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].isShow);
    EXPECT_FLOAT_EQ(calls[0].duration, 0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));

    // A fade-out waits for a partner; a later fade-in pairs with it.
    calls.clear();
    handler->SetFadeOut(ActionEvent(ActionType::Puzzle_End, "Test/Tap"), Fade("out"), "Fade");
    Frames(10);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(handler->State(), TransitionState::ReadyToFadeOut);
    handler->SetFadeIn(ActionEvent(ActionType::Cinema_Start, "c"), Fade("in"), "Fade");
    Frames(5);
    EXPECT_EQ(calls.size(), 2u);

    // A tail with a held fade-out runs it alone with the fade-out's preset.
    calls.clear();
    events.clear();
    Listen();
    handler->SetFadeOut(ActionEvent(ActionType::Quote_End, "q"), Fade("out"), "Fade");
    Frames(5);
    EXPECT_TRUE(calls.empty());
    handler->SetTransitionTail();
    Frames(5);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].isShow);
    EXPECT_FLOAT_EQ(calls[0].duration, 0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));

    // A tail with nothing held fires start and complete on one tick.
    events.clear();
    Listen();
    handler->SetTransitionTail();
    Frames(5);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));
}

TEST_F(TransitionHandlerTest, UnknownPresetAndLostFadeOutAreLogged) {
    Platform::LogCapture log;
    TransitionInfo info = handler->GetTransitionInfo("Nope");
    EXPECT_EQ(info.Duration, 0.0f);
    EXPECT_EQ(log.Count("Can not get the transition info, set it as DEFAULT", Platform::LogLevel::Warning), 1);

    // The fade-out side forgotten between its announcement and the match: an error, and the
    // listeners wait for the next transition.
    Listen();
    handler->SetFadeOut(ActionEvent(ActionType::Puzzle_End, "x"), Fade("out"), "Fade");
    Frames(1);
    handler->ClearTransitionCache();
    handler->SetFadeIn(ActionEvent(ActionType::Puzzle_Start, "y"), Fade("in"), "Fade");
    Frames(5);
    EXPECT_EQ(log.Count("Error : match fading but lost fade method", Platform::LogLevel::Error), 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(events.empty());
    handler->SetTransitionTail();
    Frames(5);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));
}

}  // namespace
