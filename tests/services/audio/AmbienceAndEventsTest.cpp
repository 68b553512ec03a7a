/*
 * Follows ambience from single environments up to the audio events that command it, together with
 * the music and effect actions of those events. An environment is held under a key of sound and
 * volume: Join starts a track for it, while Leave drops the entry at once and lets the track fade
 * out by itself. So the tests fetch a track's pointer while its entry exists, then step time with
 * Seconds and watch the track's end separately.
 */
#include "AudioTestFixture.h"
#include "platform/core/SceneObject.h"
#include "services/audio/AudioEvent.h"
#include "services/audio/BGMManager.h"
#include "services/audio/SoundComponents.h"
#include "services/audio/ZEBMusicPlayer.h"

using namespace Tovasi::Audio;

namespace {

using Ambience = AudioFixture;

// Null has two meanings: no environment has this key, or one was joined without a track.
ZEBAudioTrack* TrackOf(const std::string& key) {
    for (const auto& [k, t] : AmbientManager::I()->ActiveEnvs())
        if (k == key) return t.Get();
    return nullptr;
}

TEST_F(Ambience, KeysAreSoundAndVolume) {
    EXPECT_EQ(AmbientEnv("Rain", 0.5f, 2.0f).GetKey(), "Rain : 0.5");
    EXPECT_EQ(AmbientEnv("Rain", 1.0f, 2.0f).ToString(), "Rain : 1 : 2");
    // Equality includes the fade time and the key does not, so two unequal environments can share
    // one entry.
    EXPECT_FALSE(AmbientEnv("Rain", 0.5f, 2.0f) == AmbientEnv("Rain", 0.5f, 1.0f));
}

TEST_F(Ambience, JoinTwiceLeaveWithOtherFade) {
    AmbientManager* a = AmbientManager::I();
    a->Join({"Loop", 0.5f, 2.0f});
    a->Join({"Loop", 0.5f, 2.0f});
    EXPECT_EQ(Count("Join enviroment 'Loop' is duplicated"), 1);
    // The second Join is logged and starts no further track.
    EXPECT_EQ(M()->AmbienceChannel()->Tracks().size(), 1u);
    ZEBAudioTrack* t = TrackOf("Loop : 0.5");
    Seconds(2.1);
    EXPECT_NEAR(t->Source()->Volume(), 0.5f, 1e-4);

    a->Join({"Loop", 1.0f, 1.0f});  // another volume: another environment
    EXPECT_EQ(M()->AmbienceChannel()->Tracks().size(), 2u);

    a->Leave({"Loop", 0.5f, 1.0f});  // the key ignores the fade time; this fade is used
    EXPECT_FALSE(a->IsActive("Loop : 0.5"));
    // The entry was joined with a 2-second fade but left with 1 second: the track is still held at
    // 0.9 s and released by 1.1 s.
    Seconds(0.9);
    EXPECT_TRUE(t->IsHandling());
    Seconds(0.2);
    EXPECT_FALSE(t->IsHandling());

    a->Leave({"Loop", 0.5f, 1.0f});
    EXPECT_EQ(Count("Try to leave enviroment 'Loop : 0.5' is not exist"), 1);

    a->Join({"Nope", 1.0f, 1.0f});  // unknown sound: recorded without a track
    EXPECT_TRUE(a->IsActive("Nope : 1"));
    // Leaving has to cope with an entry that has no track to stop.
    a->Leave({"Nope", 1.0f, 1.0f});
    EXPECT_FALSE(a->IsActive("Nope : 1"));
}

TEST_F(Ambience, ChangeToTheActiveEnvironmentRestartsIt) {
    AmbientManager* a = AmbientManager::I();
    a->Join({"Loop", 1.0f, 1.0f});
    Seconds(1.1);
    ZEBAudioTrack* old = TrackOf("Loop : 1");
    // The key stays the same but the track does not: a new one fades in under it while the old one
    // fades out.
    a->Change({"Loop", 1.0f, 1.0f});
    ZEBAudioTrack* fresh = TrackOf("Loop : 1");
    ASSERT_NE(old, fresh);
    // Halfway through the 1-second fades both tracks are between silence and full volume.
    Seconds(0.5);
    EXPECT_LT(old->Source()->Volume(), 1.0f);
    EXPECT_GT(fresh->Source()->Volume(), 0.0f);
    Seconds(0.6);
    EXPECT_FALSE(old->IsHandling());
    EXPECT_NEAR(fresh->Source()->Volume(), 1.0f, 1e-4);
}

TEST_F(Ambience, MenuAmbienceByChapter) {
    using Tovasi::GameFlow::Chapter;
    auto* ui = Platform::SceneObject::Create("menu")->AddComponent<UIAmbience>();
    ui->ChapterAmbiences = {{Chapter::Ch1, {"Fx1", 1.0f, 1.0f}}, {Chapter::Ch2, {"Fx2", 1.0f, 1.0f}}};
    ui->ChangerChapter(Chapter::Ch1);
    ui->ChangerChapter(Chapter::Ch1);
    ui->ChangerChapter(Chapter::Ch5);  // no row: the current ambience stays
    EXPECT_TRUE(AmbientManager::I()->IsActive("Fx1 : 1"));
    EXPECT_EQ(AmbientManager::I()->ActiveEnvs().size(), 1u);
    ui->ChangerChapter(Chapter::Ch2);
    EXPECT_TRUE(AmbientManager::I()->IsActive("Fx2 : 1"));
    EXPECT_FALSE(AmbientManager::I()->IsActive("Fx1 : 1"));
    // DestroyImmediate ends the component inside the call, so its ambience is left without a frame
    // being stepped.
    Platform::Object::DestroyImmediate(ui->Owner());
    EXPECT_TRUE(AmbientManager::I()->ActiveEnvs().empty());
}

using Events = AudioFixture;

TEST_F(Events, EveryActionReachesItsService) {
    auto fire = [](AudioAction action, std::string key = {}, AmbientEnv env = {}) {
        AudioEvent e;
        e.Action = action;
        e.Key = std::move(key);
        e.Ambient = std::move(env);
        // The 0.5 comes back below as the volume of the music source.
        e.CrossParam = CrossAudioParam(0.5f, 0.0f);
        e.Trigger();
    };
    ZEBMusicPlayer* music = ZEBMusicPlayer::Instance();
    // Counts one-shots on the sound channel's default track, where stingers and effects both land.
    auto sounds = [] { return M()->SoundChannel()->DefaultTrack()->Source()->OneShotHistory().size(); };

    fire(AudioAction::PlayBGM, "A");
    EXPECT_EQ(BGMManager::I()->PlayingKey(), "A");
    EXPECT_FLOAT_EQ(music->CurrentSource()->Volume(), 0.5f);
    fire(AudioAction::CrossBGM, "B");
    EXPECT_EQ(music->PlayingAudio()->Key, "B");
    fire(AudioAction::VertMixBGM, "B2");
    EXPECT_EQ(music->PlayingAudio()->Key, "B2");
    EXPECT_EQ(BGMManager::I()->PlayingKey(), "B2");
    fire(AudioAction::StopBGM);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(BGMManager::I()->PlayingKey(), "");

    fire(AudioAction::PlayStinger, "Fx1");
    fire(AudioAction::PlaySFX, "Fx2");
    EXPECT_EQ(sounds(), 2u);

    fire(AudioAction::JoinAmbience, {}, {"Fx3", 1.0f, 1.0f});
    fire(AudioAction::JoinAmbience, {}, {"Fx4", 1.0f, 1.0f});
    fire(AudioAction::LeaveAmbience, {}, {"Fx3", 1.0f, 1.0f});
    EXPECT_FALSE(AmbientManager::I()->IsActive("Fx3 : 1"));
    // "Fx4" is still joined here; the change replaces it, so one environment remains and not two.
    fire(AudioAction::ChangeAmbience, {}, {"Fx5", 1.0f, 1.0f});
    EXPECT_EQ(AmbientManager::I()->ActiveEnvs().size(), 1u);
    // Taken before the clear, because afterwards the list is empty and the fading track could not
    // be found.
    ZEBAudioTrack* last = AmbientManager::I()->ActiveEnvs().front().second.Get();
    Seconds(0.2);
    fire(AudioAction::ClearAmbience);  // 1-second fades
    EXPECT_TRUE(AmbientManager::I()->ActiveEnvs().empty());
    Seconds(0.9);
    EXPECT_TRUE(last->IsHandling());
    Seconds(0.2);
    EXPECT_FALSE(last->IsHandling());

    fire(AudioAction::EnviromentMixer, "Sound_Indoor");
    EXPECT_EQ(M()->SoundChannel()->MixerGroup()->Name(), "Sound_Indoor");

    fire(AudioAction::Unknown);
    // A number outside the enum is handled like Unknown: both are logged, which makes two entries.
    fire(static_cast<AudioAction>(99));
    EXPECT_EQ(Count("Trigger an unknown event"), 2);
}

}  // namespace
