/*
 * Checks how requests for sounds, voices and ambience become tracks, loudness and loaded clips,
 * with time stepped by Seconds. Tracks come from a shared pool that grows when it runs out, and a
 * stopped track returns there once its fade has ended. Clips that were played or stopped enter
 * short lists, and one pushed out of its list is unloaded unless it still sounds. Most tests take
 * a count or a state before a step and compare it afterwards: idle tracks, a channel's tracks, a
 * clip's load state or logged messages.
 */
#include <algorithm>

#include "AudioTestFixture.h"
#include "services/audio/ZEBAudioTrackPool.h"

using namespace Tovasi::Audio;
using Platform::AudioClip;
using Platform::AudioDataLoadState;

namespace {

using AudioManager = AudioFixture;

// Yields the same clip object the tracks play, so a test can read its load state or compare it
// with a source's history.
std::shared_ptr<AudioClip> Clip(const std::string& name) {
    return Platform::Resources::Load<AudioClip>("Audio/" + name);
}

TEST_F(AudioManager, LoudnessIsTrackTimesChannelTimesMute) {
    struct Case {
        float track, channel;
        bool mute;
        float expected;
    };
    // For example, 0.5 x 0.4 gives 0.2, and with mute 0. A channel at 0.0005 counts as muted: the
    // plain product would be 0.0005, which the tolerance of 1e-4 tells apart from 0.
    const Case cases[] = {
        {1.0f, 1.0f, false, 1.0f}, {0.5f, 0.4f, false, 0.2f}, {0.5f, 0.4f, true, 0.0f}, {1.0f, 0.0005f, false, 0.0f}};
    for (const Case& c : cases) {
        ZEBAudioTrack* t = M()->PlaySoundLoop("Loop");
        ASSERT_TRUE(t);
        t->SetVolume(c.track, 0.0f);
        M()->SoundVolume(c.channel);
        // Keeps a mute that the tiny volume has just set; passing the row's flag alone would lift
        // it.
        M()->IsMuteSound(c.mute || M()->IsMuteSound());
        Seconds(0.6);
        EXPECT_NEAR(t->Source()->Volume(), c.expected, 1e-4) << c.track << " x " << c.channel << " mute " << c.mute;
        EXPECT_NEAR(t->RealVolume(), c.expected, 1e-4);
        M()->StopLoopSound(t);
        // Lifted again, so that one row's mute does not reach the next.
        M()->IsMuteSound(false);
    }
    // The cut-scene channel follows the sound volume; its default track keeps its own volume.
    M()->SoundVolume(0.5f);
    EXPECT_FLOAT_EQ(M()->CinemaSoundChannel()->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(M()->CinemaSoundChannel()->DefaultTrack()->Volume(), 0.8f);
}

TEST_F(AudioManager, TinyVolumeMutesAndReadsZero) {
    M()->VoiceVolume(0.0005f);
    EXPECT_TRUE(M()->IsMuteVoice());
    EXPECT_EQ(M()->VoiceVolume(), 0.0f);
    // An audible volume lifts the mute by itself, without a separate call.
    M()->VoiceVolume(0.5f);
    EXPECT_FALSE(M()->IsMuteVoice());
    EXPECT_FLOAT_EQ(M()->VoiceVolume(), 0.5f);
}

TEST_F(AudioManager, VolumeChangeEndsAFadingStopAtOnce) {
    ZEBAudioTrackPool* pool = ZEBAudioPlayer::Pool();
    ZEBAudioTrack* t = M()->PlayAmbience("Loop", 1.0f, 0.5f);
    Seconds(1.0);
    // Counted while the track is out, so its return must add exactly one.
    int idle = pool->IdleCount();
    M()->StopAmbience(t, 2.0f);
    Seconds(0.5);
    EXPECT_TRUE(t->IsHandling());
    // The 2-second fade still has 1.5 seconds to go. The volume change ends it inside the call:
    // the track gives up its clip, leaves the channel and returns to the pool.
    M()->AmbienceVolume(0.5f);
    EXPECT_FALSE(t->IsHandling());
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_FALSE(t->Clip());
    EXPECT_EQ(pool->IdleCount(), idle + 1);
    EXPECT_TRUE(M()->AmbienceChannel()->Tracks().empty());
}

TEST_F(AudioManager, ATrackStoppedTwiceIsPooledOnceAndHasOneOwner) {
    ZEBAudioTrackPool* pool = ZEBAudioPlayer::Pool();
    struct Case {
        const char* name;
        // `first` and `second` are the fade times of the two stops, and `between` the seconds
        // stepped from one to the other.
        float first;
        double between;
        float second;
    };
    const Case cases[] = {{"fading, then at once", 2.0f, 0.5, 0.0f},
                          {"fading twice", 2.0f, 0.5, 1.0f},
                          {"at once twice", 0.0f, 0.0, 0.0f},
                          {"at once, then fading", 0.0f, 0.1, 1.0f},
                          {"again after the fade ended", 0.5f, 1.0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZEBAudioTrack* t = M()->PlayAmbience("Loop", 1.0f, 0.0f);
        ASSERT_TRUE(t);
        // Counted after the track was taken: one more at the end means pooled once, two more would
        // mean pooled twice.
        int idle = pool->IdleCount();
        M()->StopAmbience(t, c.first);
        Seconds(c.between);
        M()->StopAmbience(t, c.second);
        // Longer than the longest fade in the table, so both stops are over.
        Seconds(2.5);
        EXPECT_EQ(pool->IdleCount(), idle + 1);
        EXPECT_FALSE(t->IsHandling());
        // Every idle track goes to one new owner each.
        std::vector<ZEBAudioTrack*> taken;
        // Empties the pool of idle tracks. One pooled twice would be handed out twice and show up
        // here as a repeated pointer.
        for (int i = 0; i < idle + 1; ++i) taken.push_back(M()->PlayAmbience("Loop", 1.0f, 0.0f));
        std::vector<ZEBAudioTrack*> unique = taken;
        std::sort(unique.begin(), unique.end());
        // std::unique finds equal neighbours only, hence the sort; it returns the end when there
        // are none.
        EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());
        EXPECT_EQ(M()->AmbienceChannel()->Tracks().size(), taken.size());
        for (ZEBAudioTrack* k : taken) M()->StopAmbience(k, 0.0f);
    }
    // A track is stopped only through the channel that holds it.
    ZEBAudioTrack* loop = M()->PlaySoundLoop("Loop");
    // The loop belongs to the sound channel, so the ambience channel logs the request and leaves
    // the track playing.
    M()->StopAmbience(loop, 0.0f);
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_EQ(loop->Player(), M()->SoundChannel());
    EXPECT_GE(Count("Stop a unhandling track"), 1);
}

TEST_F(AudioManager, PauseKeepsThePlaceAndResumeGoesOn) {
    ZEBAudioTrack* t = M()->PlaySoundLoop("Loop");
    Seconds(1.0);
    t->Pause(0.2f);
    EXPECT_TRUE(t->IsPlaying());  // still fading out
    Seconds(0.3);
    EXPECT_FALSE(t->IsPlaying());
    // The place in the clip is read after the fade, once the source has stopped moving.
    float at = t->Source()->Time();
    Seconds(1.0);
    EXPECT_FLOAT_EQ(t->Source()->Time(), at);
    t->Resume(0.2f, 0.7f);
    Seconds(0.5);
    EXPECT_TRUE(t->IsPlaying());
    // Half a second of play adds 0.5 to the kept place, so the track went on from there and did
    // not start over.
    EXPECT_NEAR(t->Source()->Time(), at + 0.5f, 1e-3);
    EXPECT_NEAR(t->Source()->Volume(), 0.7f, 1e-4);
    // Pausing at once, then resuming before anything else.
    t->Pause(0.0f);
    EXPECT_FALSE(t->IsPlaying());
    // No frame lies between pause and resume, so neither may depend on a later update to take
    // effect.
    t->Resume(0.0f, 1.0f);
    EXPECT_TRUE(t->IsPlaying());
}

TEST_F(AudioManager, PoolStartsWithFiveAndGrowsByFive) {
    ZEBAudioTrackPool* pool = ZEBAudioPlayer::Pool();
    ASSERT_TRUE(pool);
    // Three channels took a default track each.
    EXPECT_EQ(pool->MaxInitializeCount, 5);
    // Five tracks made, three taken, two left.
    EXPECT_EQ(pool->IdleCount(), 2);
    std::vector<ZEBAudioTrack*> loops;
    // The two idle tracks serve the first two loops. The third finds none, so five more are made:
    // ten in all, six in use, four idle.
    for (int i = 0; i < 3; ++i) loops.push_back(M()->PlaySoundLoop("Loop"));
    EXPECT_EQ(pool->MaxInitializeCount, 10);
    EXPECT_EQ(pool->IdleCount(), 4);
    for (auto* t : loops) M()->StopLoopSound(t);
    // The three stopped loops join the four idle tracks.
    EXPECT_EQ(pool->IdleCount(), 7);
    // The idle track that waited longest is handed out first: not one just returned.
    ZEBAudioTrack* next = M()->PlaySoundLoop("Loop");
    EXPECT_EQ(std::find(loops.begin(), loops.end(), next), loops.end());
    EXPECT_EQ(pool->MaxInitializeCount, 10);
}

TEST_F(AudioManager, OneShotListReleasesTheLeastRecentClip) {
    for (int i = 1; i <= 16; ++i) {
        // These sixteen clips fill the one-shot list exactly.
        M()->PlaySoundOneShot("Fx" + std::to_string(i));
        Seconds(1.1);  // each one has ended before the next
    }
    M()->PlaySoundOneShot("Fx1");  // moves to the recent end
    Seconds(1.1);
    // The seventeenth clip pushes out the least recent one. That is Fx2, because Fx1 has just been
    // played again.
    M()->PlaySoundOneShot("Fx17");
    EXPECT_EQ(Clip("Fx1")->LoadState(), AudioDataLoadState::Loaded);
    EXPECT_EQ(Clip("Fx2")->LoadState(), AudioDataLoadState::Unloaded);
    EXPECT_EQ(M()->OneshotUnload().Clips().size(), 16u);
}

TEST_F(AudioManager, ClipStillSoundingIsNotReleased) {
    // Seventeen one-shots at once: the first still sounds when it leaves the list.
    for (int i = 1; i <= 17; ++i) M()->PlaySoundOneShot("Fx" + std::to_string(i));
    EXPECT_EQ(Clip("Fx1")->LoadState(), AudioDataLoadState::Loaded);
    // The count shows that the clip was not unloaded and loaded again in between.
    EXPECT_EQ(Clip("Fx1")->UnloadCount(), 0);

    // Ambience list (3): a clip whose other ambience track still plays stays loaded.
    ZEBAudioTrack* keep = M()->PlayAmbience("Fx18", 1.0f, 0.0f);
    // Two tracks share Fx18. Stopping one puts the clip on the list, and the three clips below
    // push it off again while `keep` still plays it.
    M()->StopAmbience(M()->PlayAmbience("Fx18", 1.0f, 0.0f), 0.0f);
    for (const char* key : {"Fx15", "Fx16", "Fx17"}) M()->StopAmbience(M()->PlayAmbience(key, 1.0f, 0.0f), 0.0f);
    EXPECT_TRUE(keep->IsPlaying());
    EXPECT_EQ(Clip("Fx18")->LoadState(), AudioDataLoadState::Loaded);
    EXPECT_EQ(M()->AmbienceUnload().Clips().size(), 3u);
}

TEST_F(AudioManager, LoopAndAmbienceListsReleaseTheOldestStopped) {
    // The loop list holds two clips, so the third stop releases the first clip.
    for (const char* key : {"Fx1", "Fx2", "Fx3"}) M()->StopLoopSound(M()->PlaySoundLoop(key));
    EXPECT_EQ(Clip("Fx1")->LoadState(), AudioDataLoadState::Unloaded);
    EXPECT_EQ(Clip("Fx2")->LoadState(), AudioDataLoadState::Loaded);
    // The ambience list holds three, so here the fourth stop releases Fx4.
    for (const char* key : {"Fx4", "Fx5", "Fx6", "Fx7"}) M()->StopAmbience(M()->PlayAmbience(key, 1.0f, 0.0f), 0.0f);
    EXPECT_EQ(Clip("Fx4")->LoadState(), AudioDataLoadState::Unloaded);
    EXPECT_EQ(Clip("Fx5")->LoadState(), AudioDataLoadState::Loaded);
    // Missing tracks are ignored.
    M()->StopLoopSound(nullptr);
    M()->StopAmbience(nullptr, 1.0f);
}

TEST_F(AudioManager, ClipChoiceRules) {
    std::vector<std::shared_ptr<AudioClip>> three{Clip("Fx1"), Clip("Fx2"), Clip("Fx3")}, one{Clip("Fx1")}, none;
    struct Case {
        const std::vector<std::shared_ptr<AudioClip>>* clips;
        int assign;
        int expected;
    };
    // An index past the end falls back to 0: 7 of three clips gives 0, while 2 of three stays 2.
    // With -1 the choice is free, which for a single clip is 0. An empty list gives -1.
    const Case cases[] = {{&three, 7, 0}, {&three, 2, 2}, {&one, 2, 0}, {&none, 1, -1}, {&none, -1, -1}, {&one, -1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ZEBAudioManager::GetAssignIndex(*c.clips, c.assign, 1.0f), c.expected) << c.assign;
    // With a probability of 0 nothing is chosen, even from a filled list.
    EXPECT_EQ(ZEBAudioManager::GetRandomIndex(three, 0.0f), -1);
    EXPECT_FALSE(ZEBAudioManager::GetAudioClip(three, -1));
    // A clip look-up past the end falls back to the first clip, while -1 above gives none.
    EXPECT_EQ(ZEBAudioManager::GetAudioClip(three, 5), three[0]);

    EXPECT_EQ(M()->PlaySoundOneShot("Nope"), -1);
    // The return value is the index that was played, here 0 because 7 is out of range.
    EXPECT_EQ(M()->PlaySoundOneShot("Three", 7), 0);
    for (int i = 0; i < 20; ++i) {
        int index = M()->PlaySoundOneShot("Three");
        // Without an index the choice is random, so only its range can be checked.
        EXPECT_TRUE(index >= 0 && index < 3);
    }
    EXPECT_FALSE(M()->PlaySoundLoop("Nope"));
    EXPECT_FALSE(M()->PlayAmbience("Nope", 1, 1));
    EXPECT_EQ(Count("SFX ID 重複: Dup"), 1);
}

TEST_F(AudioManager, VoiceChoiceFollowsProbabilityAndLanguage) {
    auto played = [] { return M()->VoiceChannel()->DefaultTrack()->Source()->OneShotHistory().size(); };
    for (int i = 0; i < 200; ++i) M()->PlayVoice("Half");
    // If half of 200 plays sound, 100 are expected with a standard deviation of about 7. The
    // limits 70 and 130 lie over four deviations away, so chance hardly ever fails the test.
    size_t half = played();
    EXPECT_GT(half, 70u);
    EXPECT_LT(half, 130u);
    for (int i = 0; i < 20; ++i) M()->PlayVoice("Never");
    M()->PlayVoice("Unknown");
    // Neither the "Never" line nor an unknown key adds to the history.
    EXPECT_EQ(played(), half);
    // An effect ignores the probability rule.
    M()->ChangeVoiceAssetsRefs(VoiceType::JP);
    M()->PlayVoice("Line");
    EXPECT_EQ(M()->VoiceChannel()->DefaultTrack()->Source()->OneShotHistory().back(), Clip("Fx2"));
    // The same key "Line" leads to another clip after the change of language: Fx2 before, Fx3 now.
    M()->ChangeVoiceAssetsRefs(VoiceType::ZH);
    M()->PlayVoice("Line");
    EXPECT_EQ(M()->VoiceChannel()->DefaultTrack()->Source()->OneShotHistory().back(), Clip("Fx3"));
    M()->PlayVoice("Half");  // not in the Chinese sheet
    EXPECT_EQ(M()->VoiceChannel()->DefaultTrack()->Source()->OneShotHistory().back(), Clip("Fx3"));
}

TEST_F(AudioManager, OneShotFiresTheEntryVibrationOnlyWithoutParameters) {
    Platform::Application::SetPlatform(Platform::RuntimePlatform::IPhonePlayer);
    M()->PlaySoundOneShot("Buzz");
    AudioParam high;
    high.Pitch = 1.5f;
    M()->PlaySoundOneShot("Buzz", high);
    EXPECT_FLOAT_EQ(M()->SoundChannel()->DefaultTrack()->Source()->Pitch(), 1.5f);
    // Gives the delayed pulse time to come. Both pulses belong to the first play; had the one with
    // parameters vibrated too, there would be four.
    Seconds(0.1);
    EXPECT_EQ(Platform::Haptics::Played().size(), 2u);  // the short and the delayed long pulse, once
}

TEST_F(AudioManager, PreloadAndMixerChoice) {
    M()->PreloadAudio("Nope");
    EXPECT_EQ(Count("Music dict not have Nope"), 1);
    auto fx = Clip("Fx9");
    // Unloaded first, so that the loaded state below is the work of PreloadAudio.
    fx->UnloadAudioData();
    M()->PreloadAudio("Fx9");
    EXPECT_EQ(fx->LoadState(), AudioDataLoadState::Loaded);

    M()->SetSoundMixer("Sound_Indoor");
    EXPECT_EQ(M()->SoundChannel()->MixerGroup()->Name(), "Sound_Indoor");
    // The sound mixer choice reaches the cut-scene channel's default track as well.
    EXPECT_EQ(M()->CinemaSoundChannel()->DefaultTrack()->Source()->OutputAudioMixerGroup()->Name(), "Sound_Indoor");
    M()->SetSoundMixer("NoSuchGroup");  // keeps the current group
    EXPECT_EQ(M()->SoundChannel()->MixerGroup()->Name(), "Sound_Indoor");
    Platform::AudioSource* cinema = nullptr;
    EXPECT_TRUE(M()->TryGetCinemaSoundSrc(cinema));
    EXPECT_TRUE(cinema);
}

TEST_F(AudioManager, TrackMisuseIsLoggedAndStillDone) {
    ZEBAudioTrack* t = M()->PlaySoundLoop("Loop");
    M()->StopLoopSound(t);
    // The track is back in the pool, so playing it is logged as misuse, yet the clip starts.
    t->Play(Clip("Fx1"));
    EXPECT_EQ(Count("on a unhandling track"), 1);
    EXPECT_TRUE(t->IsPlaying());
    bool stopped = false;
    // The callback runs inside the call even for a track that no channel holds, so a caller
    // waiting for it is not left hanging.
    t->Stop(0.0f, [&] { stopped = true; });
    EXPECT_EQ(Count("Stop a unhandling track"), 1);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(t->IsPlaying());
}

}  // namespace
