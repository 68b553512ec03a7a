/*
 * Checks clips, sources, the intro-loop player, the mixer and haptics without listening to any
 * sound: positions, volumes and parameters are read back after a known number of frames. Playback
 * advances with the engine's steps, mostly of 0.02 s, so the expected values follow from frame
 * counts. Clips are either loaded from the audio fixtures or made in code, where 4000 samples at
 * 4000 Hz give one second.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/IntroLoopPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/device/Haptics.h"
#include "platform/resources/Resources.h"

using namespace Platform;

namespace {

class AudioPlatform : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        Resources::SetContentRoot(std::string(TOVASI_TEST_FIXTURES) + "/audio");
    }
    // Puts each source on its own object; the clip may be null for sources that play one-shots
    // alone.
    AudioSource* NewSource(const std::shared_ptr<AudioClip>& clip) {
        AudioSource* s = SceneObject::Create("src")->AddComponent<AudioSource>();
        s->SetClip(clip);
        return s;
    }
};

// Passing itself as the template argument gives this test player an Instance() of its own type.
class TestMusicPlayer : public IntroLoopPlayerInstance<TestMusicPlayer> {};

TEST_F(AudioPlatform, ClipMetadataFromContentAndBadFiles) {
    auto a = Resources::Load<AudioClip>("Audio/A");
    ASSERT_TRUE(a);
    // 20000 samples over 5 s, which makes 4000 per second.
    EXPECT_EQ(a->Samples(), 20000);
    EXPECT_FLOAT_EQ(a->Length(), 5.0f);
    EXPECT_EQ(a->LoadState(), AudioDataLoadState::Loaded);
    EXPECT_TRUE(a->UnloadAudioData());
    // The clip object outlives its unloaded data and keeps count of the unloads.
    EXPECT_EQ(a->LoadState(), AudioDataLoadState::Unloaded);
    EXPECT_EQ(a->UnloadCount(), 1);
    EXPECT_FALSE(Resources::Load<AudioClip>("Audio/Missing"));
    // Length and frequency alone give the samples.
    auto c = AudioClip::Create("c", 0, 1, 100);
    // With neither samples nor a stored length, the clip reports 0 s.
    c->length = 0;
    EXPECT_FLOAT_EQ(c->Length(), 0.0f);
}

TEST_F(AudioPlatform, PlaybackFollowsTheFrameLoopExactly) {
    auto clip = AudioClip::Create("c", 4000, 1, 4000);  // 1 s
    AudioSource* s = NewSource(clip);
    s->Play();
    Engine::StepFrames(25, 0.02f);  // 0.5 s
    EXPECT_NEAR(s->Time(), 0.5, 1e-5);
    // 25 frames of 0.02 s are 0.5 s, which is 2000 samples at 4000 Hz.
    EXPECT_EQ(s->TimeSamples(), 2000);
    // The audio clock equals the unscaled game clock, so start times for PlayScheduled can be
    // worked out from it.
    EXPECT_EQ(AudioSettings::dspTime(), Time::UnscaledTime());

    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    Engine::StepFrames(10, 0.02f);
    // The ten paused frames leave the position untouched, and UnPause goes on from there.
    EXPECT_NEAR(s->Time(), 0.5, 1e-5);
    s->UnPause();
    s->SetPitch(2.0f);
    Engine::StepFrames(10, 0.02f);  // 0.2 s at double speed
    // 0.2 s at pitch 2 covers 0.4 s of the clip: 0.5 + 0.4 = 0.9. The next ten frames would reach
    // 1.3 and so pass its end.
    EXPECT_NEAR(s->Time(), 0.9, 1e-5);
    Engine::StepFrames(10, 0.02f);
    EXPECT_FALSE(s->IsPlaying());  // ran off the end without looping
    EXPECT_EQ(s->Time(), 0.0f);
}

TEST_F(AudioPlatform, LoopsScheduledAndDelayedStarts) {
    auto clip = AudioClip::Create("c", 4000, 1, 4000);
    AudioSource* looped = NewSource(clip);
    looped->SetLoop(true);
    looped->SetLoopStart(0.25f);
    AudioSource* scheduled = NewSource(clip);
    AudioSource* delayed = NewSource(clip);
    looped->Play();
    scheduled->PlayScheduled(AudioSettings::dspTime() + 0.5);
    delayed->PlayDelayed(0.3f);
    Engine::StepFrames(60, 0.02f);  // 1.2 s
    // The first second plays the whole clip; the remaining 0.2 s run on from the loop start at
    // 0.25, giving 0.45.
    EXPECT_NEAR(looped->Time(), 0.25 + 0.2, 1e-5);
    // The start offset is taken off the 1.2 s that have passed: 1.2 - 0.5 = 0.7, and 1.2 - 0.3 =
    // 0.9 for the delayed source.
    EXPECT_NEAR(scheduled->Time(), 0.7, 1e-5);
    EXPECT_NEAR(delayed->Time(), 0.9, 1e-5);
}

TEST_F(AudioPlatform, OneShotsOverlapAndEnd) {
    auto shortClip = AudioClip::Create("s", 400, 1, 4000);  // 0.1 s
    auto longClip = AudioClip::Create("l", 4000, 1, 4000);
    AudioSource* s = NewSource(nullptr);
    s->PlayOneShot(shortClip);
    s->PlayOneShot(longClip);
    EXPECT_TRUE(s->IsPlaying());
    Engine::StepFrames(10, 0.02f);
    // After 0.2 s the 0.1 s clip has ended and left the list, while the 1 s clip is still running.
    ASSERT_EQ(s->OneShots().size(), 1u);
    EXPECT_EQ(s->OneShots()[0].clip, longClip);
    Engine::StepFrames(50, 0.02f);
    EXPECT_FALSE(s->IsPlaying());
    // The history keeps one-shots that have finished, unlike the list of running ones.
    EXPECT_EQ(s->OneShotHistory().size(), 2u);

    // A disabled source plays nothing.
    s->SetEnabled(false);
    s->PlayOneShot(shortClip);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioPlatform, IntroLoopPlayerCrossFadesAndLoopsAfterTheIntro) {
    auto set = Resources::Load<IntroLoopAudio>("Audio/A_Set");  // 5 s, loop from 1 s
    auto other = Resources::Load<IntroLoopAudio>("Audio/B_Set");
    ASSERT_TRUE(set && set->Clip() && other && other->Clip());
    TestMusicPlayer* p = TestMusicPlayer::Instance();
    set->Volume = 0.8f;
    p->Play(set, 0.0f, 4.5f);
    Engine::StepFrames(50, 0.02f);  // 1 s: 0.5 s to the end, then 0.5 s into the loop
    EXPECT_TRUE(p->IsPlaying());
    // Past the end the playhead returns to the loop start at 1 s, not to 0, so another 0.5 s puts
    // it at 1.5.
    EXPECT_NEAR(p->GetPlayheadSeconds(), 1.5, 1e-5);
    EXPECT_FLOAT_EQ(p->CurrentSource()->Volume(), 0.8f);

    // Taken before the next Play, after which CurrentSource() returns the source of the new music.
    AudioSource* oldSource = p->CurrentSource();
    p->Play(other, 1.0f, 0.0f);
    Engine::StepFrames(25, 0.02f);
    // Halfway through the 1 s fade each source is at half its set's volume: 0.8 × 0.5 = 0.4 for
    // the old one and 0.5 for the new.
    EXPECT_NEAR(oldSource->Volume(), 0.4f, 1e-4);
    EXPECT_NEAR(p->CurrentSource()->Volume(), 1.0f * 0.5f, 1e-4);
    Engine::StepFrames(30, 0.02f);
    EXPECT_FALSE(oldSource->IsPlaying());
    EXPECT_FLOAT_EQ(p->CurrentSource()->Volume(), 1.0f);

    p->Stop(0.5f);
    // The player counts as stopped at once, while its source is checked after 0.6 s, past the 0.5
    // s fade.
    EXPECT_FALSE(p->IsPlaying());
    Engine::StepFrames(30, 0.02f);
    EXPECT_FALSE(p->CurrentSource()->IsPlaying());
}

TEST_F(AudioPlatform, MixerGroupsParametersAndSnapshots) {
    auto mixer = Resources::Load<AudioMixer>("Audio/Mixer");
    ASSERT_TRUE(mixer);
    auto indoor = mixer->FindMatchingGroups("Sound");
    // The search returns two groups, the second being a child on the path below Master/Sound.
    ASSERT_EQ(indoor.size(), 2u);
    EXPECT_EQ(indoor[1]->Path(), "Master/Sound/Sound_Indoor");
    // A name the mixer does not expose is refused through the return value.
    EXPECT_FALSE(mixer->SetFloat("Unknown", 1.0f));

    EXPECT_TRUE(mixer->SetFloat("Reverb", 0.5f));  // held against snapshots until cleared
    mixer->FindSnapshot("Muffled")->TransitionTo(1.0f);
    Engine::StepFrames(25, 0.02f);
    float lowpass = 0, reverb = 0;
    ASSERT_TRUE(mixer->GetFloat("Lowpass", lowpass));
    mixer->GetFloat("Reverb", reverb);
    // Halfway through the 1 s transition the value is midway between 22000 and 800, which is
    // 11400.
    EXPECT_NEAR(lowpass, (22000.0f + 800.0f) / 2, 1.0f);
    EXPECT_FLOAT_EQ(reverb, 0.5f);
    Engine::StepFrames(30, 0.02f);
    mixer->GetFloat("Lowpass", lowpass);
    EXPECT_FLOAT_EQ(lowpass, 800.0f);

    // A group or snapshot kept after its mixer has gone no longer reaches it.
    auto snapshot = mixer->FindSnapshot("Muffled");
    auto group = indoor[1];
    EXPECT_EQ(group->GetAudioMixer(), mixer.get());
    // Drops the test's own reference; unloading unused assets then lets the mixer go, since
    // holding a group or snapshot does not keep it alive.
    mixer.reset();
    Resources::UnloadUnusedAssets();
    EXPECT_EQ(group->GetAudioMixer(), nullptr);
    EXPECT_EQ(snapshot->GetAudioMixer(), nullptr);
    // A transition on a snapshot without a mixer must pass quietly, also in the frames after it.
    snapshot->TransitionTo(1.0f);
    Engine::StepFrames(5, 0.02f);
}

TEST_F(AudioPlatform, HapticsPlayOnlyOnIPhone) {
    Application::SetPlatform(RuntimePlatform::Android);
    Haptics::ShortPulse();
    Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    Haptics::LongPulse();
    // Requests are recorded on both platforms, but Played() lists just the long pulse made as an
    // iPhone.
    ASSERT_EQ(Haptics::Requests().size(), 2u);
    auto played = Haptics::Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].Pattern, HapticPattern::LongPulse);
}

}  // namespace
