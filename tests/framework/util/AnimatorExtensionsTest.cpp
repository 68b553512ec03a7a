/*
 * Drives the animator helpers against a two-layer controller in a simulated frame loop, and checks
 * which state is current, how long the routines wait in game time and what gets logged. The
 * fixture puts the animator on a child of `npc` and a Behaviour on `npc` itself, so the helpers
 * that take `npc` must find the animator below it. Routines are started on that Behaviour and move
 * on as the tests step the engine. Each callback counts its own calls, which shows both when it
 * came and that it came once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/util/AnimatorExtensions.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"

using namespace Platform;

namespace {

// Eight frames add up to exactly 1 s, so frame counts turn into state times without rounding: 4
// frames are 0.5 s.
constexpr float DT = 0.125f;  // binary-exact frames

// Layer "Base": Idle (1 s, current), Wave (2 s), Bow (4 s). Layer "Face": Blink (1 s), Smile (0.5 s).
std::shared_ptr<AnimatorController> NpcController() {
    auto c = std::make_shared<AnimatorController>();
    AnimatorControllerLayer base;
    base.name = "Base";
    base.states = {{"Idle", 1.0f, true}, {"Wave", 2.0f}, {"Bow", 4.0f}};
    AnimatorControllerLayer face;
    face.name = "Face";
    face.states = {{"Blink", 1.0f, true}, {"Smile", 0.5f}};
    c->layers = {base, face};
    return c;
}

class AnimatorExtensionsTest : public ::testing::Test {
protected:
    SceneObject* npc = nullptr;
    Animator* anim = nullptr;
    Behaviour* host = nullptr;
    int warnings = 0;
    int capture = 0;

    void SetUp() override {
        Reset();
        // Added after Reset, so nothing logged by the reset is counted. The comparison adds 0 or
        // 1, so each line at Warning or above counts once, errors included.
        capture =
            Log::AddCapture([this](LogLevel level, const std::string&) { warnings += level >= LogLevel::Warning; });
        npc = SceneObject::Create("Npc");
        SceneObject* model = SceneObject::Create("Model");
        model->GetTransform()->SetParent(npc->GetTransform(), false);
        anim = model->AddComponent<Animator>();
        anim->SetController(NpcController());
        host = npc->AddComponent<Behaviour>();
        Engine::Step(DT);
    }
    void TearDown() override {
        // The capture holds `this`, so it has to go before the fixture does.
        Log::RemoveCapture(capture);
        Reset();
    }
    bool Current(const char* name, int layer = 0) const { return anim->GetCurrentStateInfo(layer).IsName(name); }
    // Game seconds from now until `done` turns true, frame by frame (-1 past `limit` seconds).
    double SecondsUntil(const int& done, double limit = 10) {
        double start = Time::GameTime();
        while (!done && Time::GameTime() - start < limit) Engine::Step(DT);
        return done ? Time::GameTime() - start : -1;
    }
};

TEST_F(AnimatorExtensionsTest, SafePlayTestsTheLayerItIsGivenAndRestartsTheCurrentState) {
    // Idle is now at least 0.375 s in, so a time of 0 below can come only from a restart.
    Engine::StepFrames(3, DT);
    SafePlay(anim, "Idle");  // already current: from its start again
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(0).normalizedTime, 0);
    SafePlay(anim, "Smile", 1, 0.5f);  // a state of layer 1 only
    EXPECT_TRUE(Current("Smile", 1));
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(1).normalizedTime, 0.5f);
    SafePlay(anim, "Wave", 1, 0);  // layer 1 lacks it: nothing, not even a warning
    // Without a layer argument layer 0 is meant, which has no Smile: Idle stays current and
    // nothing is logged.
    SafePlay(anim, "Smile");
    EXPECT_TRUE(Current("Idle"));
    EXPECT_EQ(warnings, 0);
    anim->SetEnabled(false);  // a stopped animator is not played
    SafePlay(anim, "Wave");
    EXPECT_TRUE(Current("Idle"));
    anim->SetEnabled(true);

    // A name may carry its layer as a prefix. Blink exists, but only on layer 1, and the default
    // look-up is on layer 0.
    EXPECT_TRUE(HasState(anim, "Base.Wave"));
    EXPECT_FALSE(HasState(anim, "Blink"));
    PlayAnimation(npc, "Wave");
    EXPECT_TRUE(Current("Wave"));
    EXPECT_EQ(GetNameHash(anim), Animator::StringToHash("Base.Wave"));
    EXPECT_FLOAT_EQ(AnimatorLength(npc), 2);
    // An object without an animator has length 0 instead of failing.
    EXPECT_FLOAT_EQ(AnimatorLength(SceneObject::Create("Plain")), 0);
    JumpTo(anim, 0.75f);
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(0).normalizedTime, 0.75f);
    EXPECT_TRUE(IsPlaying(anim));
    // The jump put Wave at 0.75 of 2 s, which is 1.5 s. Four frames add 0.5 s, so the state
    // reaches its full length and no longer counts as playing.
    Engine::StepFrames(4, DT);  // past the end of the first pass
    EXPECT_FALSE(IsPlaying(anim));
    RestartAnimation(npc);
    EXPECT_TRUE(IsPlaying(anim));
}

TEST_F(AnimatorExtensionsTest, RoutinesCallBackAfterTheirStatesInGameTime) {
    // `start` builds the routine around the caller's counter, and `seconds` is the game time
    // expected until that counter moves.
    struct Case {
        const char* what;
        std::function<Routine(int& done)> start;
        double seconds;
    };
    const Case cases[] = {
        {"a 2 s state", [&](int& d) { return Play(anim, "Wave", [&d] { ++d; }); }, 2},
        {"a state layer 0 lacks: no wait", [&](int& d) { return Play(anim, "Smile", [&d] { ++d; }); }, 0},
        {"jump to 0.75 of 4 s",
         [&](int& d) {
             // A quarter of Bow is left to wait for: (1 - 0.75) x 4 s = 1 s.
             return Play(
                 anim, "Bow", [&d] { ++d; }, 0.75f);
         },
         1},
        {"jump past the end",
         [&](int& d) {
             // A start beyond 1 leaves nothing of the state, so the wait is 0 and not negative.
             return Play(
                 anim, "Bow", [&d] { ++d; }, 1.5f);
         },
         0},
        {"a layer is a layer, not a start time", [&](int& d) { return Play(anim, "Smile", 1, [&d] { ++d; }); }, 0.5},
        {"restart the current state", [&](int& d) { return Restart(anim, [&d] { ++d; }); }, 1},
        {"a delay", [&](int& d) { return AppendCallback(anim, 1.5f, [&d] { ++d; }); }, 1.5},
        {"an empty sequence", [&](int& d) { return PlaySequence(anim, std::vector<std::string>{}, [&d] { ++d; }); }, 0},
        {"a sequence",
         [&](int& d) {
             // Nope is in neither layer and adds no time: 2 s for Wave plus 1 s for Idle.
             return PlaySequence(anim, std::vector<std::string>{"Wave", "Nope", "Idle"}, [&d] { ++d; });
         },
         3},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh Idle. The restart case relies on it: its 1 s is the length
        // of whatever state is current.
        SafePlay(anim, "Idle");
        int done = 0;
        host->StartRoutine(c.start(done));
        // The end of the frame comes first, so "no wait" still ends within the first frame.
        double took = done ? 0 : SecondsUntil(done);
        EXPECT_NEAR(took, c.seconds, DT + 1e-6) << c.what;
        EXPECT_EQ(done, 1) << c.what;
    }
}

TEST_F(AnimatorExtensionsTest, PlayAndReturnRestartsTheEarlierStateFromItsStart) {
    PlayAndReturn(anim, host, std::string("Idle"));  // current already: nothing
    EXPECT_TRUE(Current("Idle"));
    // Takes Idle to half its length or more, so that resuming it there could be told from starting
    // it again.
    Engine::StepFrames(4, DT);
    PlayAndReturn(anim, host, std::string("Wave"));
    EXPECT_TRUE(Current("Wave"));
    // Wave fills 16 frames of 0.125 s, and the 17th leaves room for the return. Idle lasts 1 s, so
    // one frame of it is the 0.125 allowed below.
    Engine::StepFrames(17, DT);
    EXPECT_TRUE(Current("Idle"));
    EXPECT_LE(anim->GetCurrentStateInfo(0).normalizedTime, 0.125f);

    int called = 0;
    host->StartRoutine(RestartAnimation(SceneObject::Create("Plain"), [&] { ++called; }));
    Engine::StepFrames(3, DT);
    EXPECT_EQ(called, 0);  // no animator: a frame passes and there is nothing to call back
}

TEST_F(AnimatorExtensionsTest, AnAnimatorDestroyedDuringAJumpIsReportedNotAFailure) {
    int done = 0;
    Ref<Animator> gone(anim);
    host->StartRoutine(Play(
        anim, "Bow", [&] { ++done; }, 0.5f));
    // The routine has been started but its jump is not finished, so it has to go on without its
    // animator: the callback still comes once, along with a single warning.
    Object::DestroyImmediate(anim);
    ASSERT_FALSE(gone);
    Engine::StepFrames(2, DT);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(warnings, 1);
}

}  // namespace
