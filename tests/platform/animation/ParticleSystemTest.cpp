/*
 * Checks when a particle system ends and what it then does to its object. A run lasts for the
 * emission time plus the lifetime of the last particles, and the tests count it in frames of 0.125
 * s, which binary floats hold exactly, so end frames can be compared as whole numbers. The
 * fixture's system reports its end through a callback that raises a shared counter, and the tests
 * step frames until that counter moves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/animation/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/resources/Resources.h"

using namespace Platform;

namespace {
constexpr float DT = 0.125f;  // binary-exact frames
}

class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystem* ps = nullptr;
    int stops = 0;

    void SetUp() override {
        Reset();
        ps = SceneObject::Create("Sparks")->AddComponent<ParticleSystem>();
        ps->stopAction = ParticleSystemStopAction::Callback;
        ps->OnParticleSystemStopped.AddLambda([this](ParticleSystem*) { ++stops; }, ps);
    }
    // Frames stepped until the stop callback came (-1 when it did not within `limit`).
    int FramesUntilStopped(int limit = 64) {
        // Returns as soon as the counter is not 0, so it must be 0 on entry; a stop counted
        // earlier would make this return 1.
        for (int f = 1; f <= limit; ++f) {
            Engine::Step(DT);
            if (stops) return f;
        }
        return -1;
    }
};

TEST_F(ParticleSystemTest, EmitsForItsDurationAndStopsWhenTheLastParticleDies) {
    // Each case plays a 0.5 s emission of 0.25 s particles and may act after `actAt` frames.
    struct Case {
        const char* name;
        bool loop;
        int actAt;
        std::function<void(ParticleSystem*)> act;
        int stoppedAt;  // frame of the stop callback, counted from Play; 0 = within the action
    } cases[] = {
        {"runs its course", false, 0, nullptr, 6},
        {"stop lets the particles die out", false, 2, [](ParticleSystem* p) { p->Stop(); }, 4},
        {"stop and clear ends at once", false, 2,
         [](ParticleSystem* p) { p->Stop(ParticleSystemStopBehavior::StopEmittingAndClear); }, 0},
        {"clear while emitting changes nothing", false, 2, [](ParticleSystem* p) { p->Clear(); }, 6},
        {"clear after the emission ends it", false, 5, [](ParticleSystem* p) { p->Clear(); }, 0},
        {"playing again while emitting goes on", false, 2, [](ParticleSystem* p) { p->Play(); }, 6},
        {"a loop stops only when told", true, 40, [](ParticleSystem* p) { p->Stop(); }, 42},
    };
    // Emission takes 0.5 / 0.125 = 4 frames and the last particles live 2 more, so an undisturbed
    // run ends on frame 6. Stop after frame 2 leaves those 2 frames and ends on 4; for the loop,
    // 40 becomes 42. Clear after frame 5 ends the run at once because emission was over by frame
    // 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one system and one counter, so the counter and each changed field are
        // set again before every Play.
        stops = 0;
        ps->duration = 0.5f;
        ps->startLifetime = 0.25f;
        ps->loop = c.loop;
        ps->Play();
        // Play takes effect at once, before any frame is stepped.
        EXPECT_TRUE(ps->IsPlaying());
        EXPECT_TRUE(ps->IsEmitting());
        int frame = 0;
        for (; frame < c.actAt; ++frame) Engine::Step(DT);
        if (c.act) c.act(ps);
        if (c.stoppedAt == 0) {
            EXPECT_EQ(stops, 1);
        } else {
            EXPECT_EQ(stops, 0);
            // The frames stepped before the action are added, since stoppedAt counts from Play.
            EXPECT_EQ(frame + FramesUntilStopped(), c.stoppedAt);
        }
        EXPECT_FALSE(ps->IsPlaying());
        EXPECT_FALSE(ps->ParticlesAlive());
        // One more second of frames would bring out a second callback.
        Engine::StepFrames(8, DT);
        EXPECT_EQ(stops, 1) << "stops once";
    }
}

TEST_F(ParticleSystemTest, StoppedByHandIsNoLongerPlayingWhileItsParticlesLive) {
    ps->duration = 1;
    ps->startLifetime = 0.5f;
    ps->Play();
    Engine::Step(DT);
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->ParticlesAlive());
    ps->Stop();  // a second stop waits for the same particles
    // The 0.5 s lifetime is 4 frames from the first Stop; the second Stop does not start the wait
    // anew.
    EXPECT_EQ(FramesUntilStopped(), 4);
    ps->Stop();  // stopping a stopped system does nothing
    ps->Clear();
    EXPECT_EQ(stops, 1);
    // Played again it starts a new emission from the beginning.
    ps->Play();
    Engine::Step(DT);
    // One frame after Play the time is one frame, not a continuation of the earlier emission.
    EXPECT_FLOAT_EQ(ps->Time(), DT);
}

TEST_F(ParticleSystemTest, FollowsScaledTimeUnlessToldOtherwise) {
    ps->duration = 0.25f;
    ps->startLifetime = 0;
    // With the time scale at 0, frames pass but the system's time does not, so it stays playing
    // without end.
    Time::SetTimeScale(0);
    ps->Play();
    Engine::StepFrames(8, DT);
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(ps->IsPlaying());
    ps->useUnscaledTime = true;
    // On unscaled time the 0.25 s emission takes 2 frames, and with a lifetime of 0 no particles
    // outlast it.
    EXPECT_EQ(FramesUntilStopped(), 2);
    // The time scale is global, so it is put back.
    Time::SetTimeScale(1);
}

TEST_F(ParticleSystemTest, StopActionsDisableOrDestroyTheObject) {
    ps->stopAction = ParticleSystemStopAction::Disable;
    // With no duration and no lifetime the system ends on the first frame stepped after Play.
    ps->duration = 0;
    ps->startLifetime = 0;
    ps->Play();
    Engine::Step(DT);
    EXPECT_FALSE(ps->Owner()->ActiveSelf());
    EXPECT_EQ(stops, 0) << "only the callback action reports";

    auto* other = SceneObject::Create("Other")->AddComponent<ParticleSystem>();
    // The reference turns false once the object is destroyed, whereas the plain pointer `other`
    // must not be used after that.
    Ref<SceneObject> obj = other->Owner();
    other->stopAction = ParticleSystemStopAction::Destroy;
    other->duration = 0.125f;
    other->startLifetime = 0;
    other->Play();
    Engine::StepFrames(2, DT);
    EXPECT_FALSE(obj);
}

TEST_F(ParticleSystemTest, AuthoredSystemPlaysOnAwakeWithItsFields) {
    Resources::SetContentRoot(std::string(TOVASI_SOURCE_DIR) + "/tests/fixtures/platform/animation");
    auto prefab = Resources::Load<Prefab>("Effects/Sparkle");
    ASSERT_NE(prefab, nullptr);
    SceneObject* copy = prefab->Instantiate();
    ASSERT_NE(copy, nullptr);
    auto* sparkle = copy->GetComponent<ParticleSystem>();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_FLOAT_EQ(sparkle->duration, 0.5f);
    EXPECT_FLOAT_EQ(sparkle->startLifetime, 0.25f);
    EXPECT_EQ(sparkle->stopAction, ParticleSystemStopAction::Disable);
    // Nothing here calls Play; the instantiated copy is already running.
    EXPECT_TRUE(sparkle->IsPlaying());
    // 0.5 s plus 0.25 s makes 6 frames: after 5 the object is still active, and the sixth disables
    // it.
    Engine::StepFrames(5, DT);
    EXPECT_TRUE(copy->ActiveSelf());
    Engine::Step(DT);
    EXPECT_FALSE(copy->ActiveSelf());
}
