/*
 * Drives the sound components and the vibration manager through stepped frames and judges them by
 * two records: the one-shot history of the default sound track and the list of haptic requests.
 * Components are built on an inactive object, configured and then activated, so their start-up
 * sees the final fields. Stepping then lets waits, loops and delayed pulses run. Both records grow
 * as time passes, so tests compare counts before and after a step or clear the haptic list first.
 */
#include "AudioTestFixture.h"
#include "platform/core/SceneObject.h"
#include "services/audio/SoundComponents.h"
#include "services/audio/VibrationManager.h"

using namespace Tovasi::Audio;
using Platform::HapticPattern;

namespace {

class SoundComponents : public AudioFixture {
protected:
    // The haptic checks need this platform: on Android the same manager makes no requests, as the
    // platform test below shows.
    void SetUp() override {
        AudioFixture::SetUp();
        Platform::Application::SetPlatform(Platform::RuntimePlatform::IPhonePlayer);
    }
    template <class T>
    T* Make(const std::function<void(T*)>& setup) {
        Platform::SceneObject* o = Platform::SceneObject::Create("c");
        // Activation must come after setup; on an active object the component could start with its
        // default fields.
        o->SetActive(false);
        T* t = o->AddComponent<T>();
        setup(t);
        o->SetActive(true);
        return t;
    }
    static size_t Sounds() { return M()->SoundChannel()->DefaultTrack()->Source()->OneShotHistory().size(); }
};

TEST_F(SoundComponents, RandomIntervalPlaysFirstFrameThenEveryWait) {
    auto* c = Make<RandomIntervalSound>([](RandomIntervalSound* s) {
        s->m_sound = "Fx1";
        // Equal bounds turn the random wait into exactly 3 s, so the sounds can be counted.
        s->m_min = s->m_max = 3.0f;
    });
    Platform::Engine::Step(0.02f);
    EXPECT_EQ(Sounds(), 1u);
    // The first sound falls on the first frame, so 3.12 s in all is past one wait and 6.12 s past
    // two.
    Seconds(3.1);
    EXPECT_EQ(Sounds(), 2u);
    Seconds(3.0);
    EXPECT_EQ(Sounds(), 3u);
    c->SetEnabled(false);
    Seconds(6.0);
    EXPECT_EQ(Sounds(), 3u);
}

TEST_F(SoundComponents, RandomTriggerPollsAndAdjustsPitch) {
    auto* c = Make<RandomSoundTrigger>([](RandomSoundTrigger* s) {
        s->m_soundGroup = "Fx1";
        s->m_isPolling = true;
        s->m_isAdjusting = true;
        s->m_pitchMin = 0.8f;
        s->m_pitchMax = 1.2f;
    });
    Seconds(3.05);
    EXPECT_GE(Sounds(), 3u);
    EXPECT_LE(Sounds(), 4u);
    float pitch = M()->SoundChannel()->DefaultTrack()->Source()->Pitch();
    EXPECT_TRUE(pitch >= 0.8f && pitch <= 1.2f);
    EXPECT_TRUE(Platform::Haptics::Requests().empty());  // pitched one-shots bring no vibration
    (void)c;
}

TEST_F(SoundComponents, LoopPlayerFollowsEnable) {
    auto* c = Make<LoopSoundPlayer>([](LoopSoundPlayer* s) { s->m_loopSound = "Loop"; });
    // The track is held here because the component drops its own reference when disabled, and the
    // track's state is still checked after that.
    ZEBAudioTrack* t = c->CurrentTrack();
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->IsPlaying());
    c->SetEnabled(false);
    EXPECT_FALSE(t->IsHandling());
    EXPECT_FALSE(c->CurrentTrack());
}

TEST_F(SoundComponents, MouseUpUsesTheVariantOfMouseDown) {
    auto* c = Make<ZEBMouseSoundEventTrigger>([](ZEBMouseSoundEventTrigger* s) {
        s->MouseDown = "Three";
        s->MouseUp = "Three";
    });
    // Ten rounds, since two separately picked variants could match by chance in a single one.
    for (int i = 0; i < 10; ++i) {
        c->OnMouseDown();
        int down = c->Index();
        auto& history = M()->SoundChannel()->DefaultTrack()->Source()->OneShotHistory();
        auto downClip = history.back();
        c->OnMouseUp();
        EXPECT_EQ(c->Index(), down);
        EXPECT_EQ(history.back(), downClip);
    }
}

TEST_F(SoundComponents, SwitchTicksAlternateWithCooldownAndStopWhenOff) {
    for (const char* sound : {"Loop", "Nope"}) {  // with a track, and with none (unknown sound)
        Platform::Haptics::ClearRequests();
        auto* c = Make<AdjustableSoundSwitch>([sound](AdjustableSoundSwitch* s) {
            s->m_sound = sound;
            s->IsVibrate = true;
        });
        c->On();
        // Ten frames are 0.2 s. A gap above 0.05 s takes three frames of 0.02 s, so ticks on
        // frames 1, 4, 7 and 10 give four at most, and a later start gives three.
        Platform::Engine::StepFrames(10, 0.02f);  // a tick every third frame at most
        const auto& r = Platform::Haptics::Requests();
        ASSERT_GE(r.size(), 3u) << sound;
        EXPECT_LE(r.size(), 4u);
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].Pattern, i % 2 == 0 ? HapticPattern::ShortPulse : HapticPattern::LongPulse);
            if (i > 0) {
                EXPECT_GT(r[i].Time - r[i - 1].Time, 0.05 - 1e-6);
            }
        }
        c->Off();
        size_t n = r.size();
        Platform::Engine::StepFrames(10, 0.02f);
        EXPECT_EQ(Platform::Haptics::Requests().size(), n) << sound;

        c->On();
        c->SetEnabled(false);  // disabled: the loop ends and the ticks too
        // Counted after the disable, so a tick made by On itself is not mistaken for one that came
        // later. Enabling again must not restart the ticks.
        n = Platform::Haptics::Requests().size();
        c->SetEnabled(true);
        Platform::Engine::StepFrames(10, 0.02f);
        EXPECT_EQ(Platform::Haptics::Requests().size(), n) << sound;
        EXPECT_FALSE(c->Track());
        // Without this the switch would live on into the next pass beside the new one.
        Platform::Object::DestroyImmediate(c->Owner());
    }
}

TEST_F(SoundComponents, SwitchPausesAndResumesItsLoop) {
    auto* c = Make<AdjustableSoundSwitch>([](AdjustableSoundSwitch* s) { s->m_sound = "Loop"; });
    c->On();
    ZEBAudioTrack* t = c->Track();
    Seconds(0.5);
    c->Off();
    Seconds(0.2);
    EXPECT_FALSE(t->IsPlaying());
    // Off pauses the track but does not release it, which is why the next On gets the same track
    // back.
    EXPECT_TRUE(t->IsHandling());
    c->On();
    EXPECT_EQ(c->Track(), t);
    Seconds(0.2);
    EXPECT_TRUE(t->IsPlaying());
    EXPECT_NEAR(t->Source()->Volume(), 1.0f, 1e-4);
}

using Vibration = AudioFixture;

TEST_F(Vibration, PatternsPerPlatform) {
    VibrationManager* v = VibrationManager::I();
    Platform::Application::SetPlatform(Platform::RuntimePlatform::Android);
    for (int t = 0; t <= 7; ++t) v->Invoke(static_cast<VibrationType>(t));
    // Gives delayed pulses time to show up as well, not just the immediate ones.
    Seconds(0.2);
    EXPECT_TRUE(Platform::Haptics::Requests().empty());

    Platform::Application::SetPlatform(Platform::RuntimePlatform::IPhonePlayer);
    v->Invoke(VibrationType::Unknown);
    EXPECT_TRUE(Platform::Haptics::Requests().empty());
    v->Invoke(VibrationType::Done);
    Platform::Engine::Step(0.02f);
    v->Invoke(VibrationType::Done);
    // Two calls one frame apart have made only their first pulses so far, so a second call does
    // not cancel the pulse the first still owes.
    EXPECT_EQ(Platform::Haptics::Requests().size(), 2u);  // the second pulses are still due
    Seconds(0.1);
    const auto& r = Platform::Haptics::Requests();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[2].Pattern, HapticPattern::LongPulse);
    // The order is first, first, second, second, so entry 2 belongs to the call that made entry 0.
    // The tolerance is one 0.02 s frame plus rounding.
    EXPECT_NEAR(r[2].Time - r[0].Time, 0.05, 0.021);

    Platform::Haptics::ClearRequests();
    struct Case {
        VibrationType type;
        std::vector<HapticPattern> pulses;
    };
    const Case cases[] = {{VibrationType::Press, {HapticPattern::ShortPulse}},
                          {VibrationType::Release, {HapticPattern::LongPulse}},
                          {VibrationType::Click, {HapticPattern::ShortPulse}},
                          {VibrationType::Vibrate, {HapticPattern::DefaultVibration}},
                          {VibrationType::FailWeak, {HapticPattern::LongPulse, HapticPattern::LongPulse}},
                          {VibrationType::FailStrong, {HapticPattern::FailurePattern}}};
    for (const Case& c : cases) {
        Platform::Haptics::ClearRequests();
        v->Invoke(c.type);
        // Long enough for the second pulse of a two-pulse pattern, which follows about 0.05 s
        // after the first.
        Seconds(0.1);
        std::vector<HapticPattern> got;
        for (const auto& q : Platform::Haptics::Requests()) got.push_back(q.Pattern);
        EXPECT_EQ(got, c.pulses) << static_cast<int>(c.type);
    }
}

}  // namespace
