/*
 * Tests tap effects and the back key. Effects are copies of a template, handed out by a pool that
 * grows in twos and takes a copy back when its particles finish; the handler decides from its
 * current look whether a gesture kind gets one. The back key part registers actions under
 * priorities on a shared controller and injects Escape presses to see which action runs. Both
 * parts depend on engine steps to move time and input forward, so expectations follow a fixed
 * number of frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "services/input/BackController.h"
#include "services/input/InputFX.h"

using namespace Platform;
using namespace Tovasi::Inputs;

namespace {
// Thirty of these frames make 0.6 s, a little more than the 0.5 s an effect of this fixture can
// last.
constexpr float DT = 0.02f;
}

// Sets up one handler with a working template. The template is itself an InputFX in the scene, so
// anything that counts effects has to leave it out.
class InputEffectsTest : public ::testing::Test {
protected:
    SceneObject* root = nullptr;
    InputFX* base = nullptr;
    InputFXHandler fx;

    void SetUp() override {
        Reset();
        auto* camObj = SceneObject::Create("UICam");
        auto* cam = camObj->AddComponent<Camera>();
        cam->orthographic = true;
        root = SceneObject::Create("Input");
        auto* fxObj = SceneObject::Create("ClickFX");
        auto* particles = fxObj->AddComponent<ParticleSystem>();
        // Emission plus particle lifetime gives the effect's length: 0.3 + 0.2 = 0.5 s. The frame
        // counts in the tests rest on this sum.
        particles->duration = 0.3f;
        particles->startLifetime = 0.2f;
        base = fxObj->AddComponent<InputFX>();
        // The template has to be assigned before Init, which builds the pool from it.
        fx.Base = base;
        fx.Init(root, cam);
    }
    // Effect copies made by the pool (the template excluded), and how many of them play.
    std::vector<InputFX*> Copies() const {
        std::vector<InputFX*> out;
        // Passing true includes inactive objects, so copies idling in the pool are found as well
        // as those playing.
        for (InputFX* f : FindObjectsOfType<InputFX>(true))
            if (f != base) out.push_back(f);
        return out;
    }
    int Playing() const {
        int n = 0;
        for (InputFX* f : Copies()) n += f->IsPlaying() ? 1 : 0;
        return n;
    }
};

TEST_F(InputEffectsTest, RuleMatrixDecidesWhichKindsShowInEachLook) {
    struct Case {
        InputFXState state;
        // The field order matches the numeric values of InputFXEvent, because the loop below turns
        // 0, 1 and 2 into event kinds and uses them as an index. No look shows an effect for the
        // end of a zoom.
        bool click, dragEnd, zoomEnd;
    } cases[] = {
        {InputFXState::Default, true, true, false},
        {InputFXState::Panoramic, true, false, false},
        {InputFXState::Painting, false, false, false},
    };
    for (const Case& c : cases) {
        fx.SetState(c.state);
        bool expected[] = {c.click, c.dragEnd, c.zoomEnd};
        for (int kind = 0; kind < 3; ++kind) {
            // Effects of the kinds already tried are still playing, so the difference is checked,
            // not the total.
            int before = Playing();
            fx.Play(InputFXEvent(kind), {10, 10});
            EXPECT_EQ(Playing() - before, expected[kind] ? 1 : 0) << "state " << int(c.state) << " kind " << kind;
        }
        Engine::StepFrames(30, DT);  // let every effect finish
    }
    EXPECT_FALSE(fx.IsFXPlayable(InputFXEvent(7)));  // a kind outside the table shows nothing
}

TEST_F(InputEffectsTest, PoolGrowsByTwoAndEveryEffectComesBackOnce) {
    InputFXObjPool* pool = fx.Pool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->IdleCount(), 0);
    fx.Play(InputFXEvent::Click, {1, 1});
    // An empty pool makes two copies at a time. The first tap takes one and leaves one idle, the
    // second uses that one up, and the third finds none and makes two more, for four in total with
    // one idle.
    EXPECT_EQ(pool->MaxInitializeCount, 2);
    fx.Play(InputFXEvent::Click, {2, 2});
    EXPECT_EQ(pool->MaxInitializeCount, 2);
    fx.Play(InputFXEvent::Click, {3, 3});
    EXPECT_EQ(pool->MaxInitializeCount, 4);
    EXPECT_EQ(Playing(), 3);
    EXPECT_EQ(pool->IdleCount(), 1);
    // Many rounds of three quick taps: the four effects cycle, each queued once when it stops.
    for (int round = 0; round < 8; ++round) {
        Engine::StepFrames(30, DT);
        EXPECT_EQ(pool->IdleCount(), 4) << round;
        EXPECT_EQ(Playing(), 0);
        // A finished effect is moved back under the pool's root; one left elsewhere would fail
        // here.
        for (InputFX* f : Copies()) EXPECT_EQ(f->GetTransform()->Parent(), pool->Root()->GetTransform());
        for (int i = 0; i < 3; ++i) fx.Play(InputFXEvent::Click, {4, 4});
        EXPECT_EQ(Playing(), 3);
    }
    // Three taps a round fit within the four copies, so eight rounds add none.
    EXPECT_EQ(pool->MaxInitializeCount, 4);
    EXPECT_EQ(Copies().size(), 4u);
}

TEST_F(InputEffectsTest, ClearPoolKeepsThePlayingEffectWhichReturnsWhenDone) {
    fx.Play(InputFXEvent::Click, {1, 1});  // two made: one plays, one idles
    InputFX* playing = nullptr;
    for (InputFX* f : Copies())
        if (f->IsPlaying()) playing = f;
    ASSERT_NE(playing, nullptr);
    // The reference turns false if its object is destroyed, which is how the test can tell that
    // clearing the pool spared the playing effect.
    Ref<InputFX> kept = playing;
    fx.ClearPool();
    EXPECT_EQ(fx.Pool()->IdleCount(), 0);
    Engine::StepFrames(30, DT);
    ASSERT_TRUE(kept);
    EXPECT_EQ(Copies().size(), 1u);  // the idle one is gone
    EXPECT_EQ(fx.Pool()->IdleCount(), 1);
    fx.Play(InputFXEvent::Click, {1, 1});  // reuses it without growing
    // Still 2, although one copy is gone: clearing the pool does not lower this number, and
    // reusing the returned effect does not raise it.
    EXPECT_EQ(fx.Pool()->MaxInitializeCount, 2);
    EXPECT_TRUE(kept->IsPlaying());
}

TEST_F(InputEffectsTest, EffectLastsAsLongAsItsParticles) {
    fx.Play(InputFXEvent::Click, {1, 1});
    InputFX* playing = nullptr;
    for (InputFX* f : Copies())
        if (f->IsPlaying()) playing = f;
    ASSERT_NE(playing, nullptr);
    ASSERT_NE(playing->Particle(), nullptr);
    EXPECT_TRUE(playing->Particle()->IsPlaying());
    // 0.3 s of emission and 0.2 s particle lives: still out of the pool at 0.4 s, back by 0.6 s.
    Engine::StepFrames(20, DT);
    EXPECT_TRUE(playing->IsPlaying());
    EXPECT_EQ(fx.Pool()->IdleCount(), 1);
    Engine::StepFrames(10, DT);
    EXPECT_FALSE(playing->IsPlaying());
    EXPECT_EQ(fx.Pool()->IdleCount(), 2);
    // Particles stopped early bring their effect back at once.
    fx.Play(InputFXEvent::Click, {1, 1});
    ASSERT_EQ(fx.Pool()->IdleCount(), 1);
    for (InputFX* f : Copies())
        if (f->IsPlaying()) f->Particle()->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    // Checked without stepping the engine: stopping the particles returns the effect within the
    // same call.
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(fx.Pool()->IdleCount(), 2);
}

TEST_F(InputEffectsTest, EffectWithoutParticlesReportsAndComesStraightBack) {
    std::vector<std::string> errors;
    // The callback refers to a local list, so the capture has to be removed before the test
    // returns.
    int capture = Log::AddCapture([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    InputFXHandler bare;
    bare.Base = SceneObject::Create("BareFX")->AddComponent<InputFX>();
    bare.Init(root, nullptr);
    // With no particles to wait for, each effect is back in the pool before the next tap, so five
    // taps get by with the first two copies.
    for (int i = 0; i < 5; ++i) bare.Play(InputFXEvent::Click, {1, 1});
    Log::RemoveCapture(capture);
    EXPECT_EQ(bare.Pool()->MaxInitializeCount, 2) << "never out of the pool, so it never grows";
    EXPECT_EQ(bare.Pool()->IdleCount(), 2);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("has no particle system"), std::string::npos);
}

TEST_F(InputEffectsTest, HandlerWithoutTemplateReportsAndPlaysNothing) {
    std::vector<std::string> errors;
    int capture = Log::AddCapture([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    InputFXHandler empty;
    empty.Init(root, nullptr);
    empty.Play(InputFXEvent::Click, {1, 1});
    empty.ClearPool();
    Log::RemoveCapture(capture);
    // Init, Play and ClearPool together log exactly one error, so the calls that follow a failed
    // Init stay quiet and do nothing.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Missing reference"), std::string::npos);
    EXPECT_EQ(empty.Pool(), nullptr);
    EXPECT_TRUE(Copies().empty());
}

// Records the names of the back actions that ran, in order, so a test can check both which one
// answered and how many times.
class BackKeyTest : public ::testing::Test {
protected:
    std::vector<std::string> ran;
    BackController* back = nullptr;
    void SetUp() override {
        Reset();
        back = BackController::I();
        // One step with the new controller in the scene, so it is already running when a test
        // sends its first press.
        Engine::Step(DT);
    }
    // The name is copied into the action because the action is stored and runs long after the
    // argument is gone.
    std::function<void()> Note(const std::string& name) {
        return [this, name] { ran.push_back(name); };
    }
    // The key is injected first and the frames are stepped afterwards, since the controller sees
    // input just while the engine runs.
    void Press() {
        Input::TapKey(KeyCode::Escape);
        Engine::StepFrames(2, DT);
    }
};

TEST_F(BackKeyTest, OnlyTheHighestEntryAnswersOncePerPress) {
    Press();  // nothing registered: nothing happens
    back->Register(BackPriority::Puzzle, Note("puzzle"));
    // An entry without an action still holds its place: it blocks the puzzle entry below it until
    // it is removed.
    back->Register(BackPriority::Tutorial, nullptr);
    Press();  // the empty higher entry swallows the press
    EXPECT_TRUE(ran.empty());
    back->Unregister(BackPriority::Tutorial);
    back->Unregister(BackPriority::Tutorial);  // a second removal does nothing
    // Held for many frames, the key counts as one press.
    Input::PressKey(KeyCode::Escape);
    Engine::StepFrames(5, DT);
    Input::ReleaseKey(KeyCode::Escape);
    Engine::StepFrames(2, DT);
    EXPECT_EQ(ran, (std::vector<std::string>{"puzzle"}));
    // An action that closes itself and opens a lower entry: the lower one waits for the next press.
    ran.clear();
    // The action changes the set of entries while it is being run, so the controller must cope
    // with an entry disappearing mid-call. The puzzle entry is still registered and stays silent
    // through both presses, as the item page and the notebook both rank above it.
    back->Register(BackPriority::ItemPage, [this] {
        ran.push_back("item");
        back->Unregister(BackPriority::ItemPage);
        back->Register(BackPriority::NotebookOpen, Note("notebook"));
    });
    Press();
    EXPECT_EQ(ran, (std::vector<std::string>{"item"}));
    Press();
    EXPECT_EQ(ran, (std::vector<std::string>{"item", "notebook"}));
}
