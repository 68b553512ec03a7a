#include "AudioTestFixture.h"
#include "services/audio/BGMManager.h"
#include "services/audio/ZEBMusicPlayer.h"

using namespace Tovasi::Audio;

namespace {

class Music : public AudioFixture {
protected:
    static ZEBMusicPlayer* P() { return ZEBMusicPlayer::Instance(); }
    // Plays `key` from the start and runs to `seconds` into it.
    void PlayTo(const std::string& key, int frames, float dt) {
        M()->PlayMusicLoop(key, 0.0f, 1.0f);
        Platform::Engine::StepFrames(frames, dt);
    }
};

TEST_F(Music, CrossFadeEndsOnTheNextBarLine) {
    struct Case {
        int frames;          // of 0.05 s into A (5 s, bars 4000, 8000, 12000 of 20000 samples)
        double fade, start;  // B's first bar line lies 1 s into its clip
        const char* text;
    };
    const Case cases[] = {{45, 0.75, 0.25, "Play noraml bar fade : "},
                          {70, 1.5, 0.25, "Play lasts bar fade : "},
                          {10, 0.5, 0.5, "Play noraml bar fade : "}};
    for (const Case& c : cases) {
        PlayTo("A", c.frames, 0.05f);
        Platform::AudioSource* old = P()->CurrentSource();
        lines.clear();
        M()->CrossMusicLoop("B", 1.0f);
        EXPECT_EQ(P()->PlayingAudio()->Key, "B");
        EXPECT_NEAR(P()->GetPlayheadSeconds(), c.start, 1e-4) << c.frames;
        EXPECT_EQ(Count(c.text), 1) << c.frames;
        // The old piece is silent exactly at the bar line.
        Platform::Engine::StepFrames(static_cast<int>(std::lround(c.fade / 0.05)) - 1, 0.05f);
        EXPECT_TRUE(old->IsPlaying());
        Platform::Engine::Step(0.05f);
        EXPECT_FALSE(old->IsPlaying()) << c.frames;
        M()->StopMusic(0.0f);
    }
}

TEST_F(Music, CrossFadeFromSilenceStartsAtZeroOverOneSecond) {
    M()->CrossMusicLoop("B", 0.5f);
    EXPECT_TRUE(P()->IsPlaying());
    EXPECT_NEAR(P()->GetPlayheadSeconds(), 0.0, 1e-9);
    Seconds(0.5);
    EXPECT_NEAR(P()->CurrentSource()->Volume(), 0.25f, 1e-3);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(P()->CurrentSource()->Volume(), 0.5f);
}

TEST_F(Music, CrossFadeWithoutBarLinesIsAPlainFade) {
    struct Case {
        const char* from;
        const char* to;
    };
    const Case cases[] = {{"NoBars", "A"}, {"A", "NoBars"}, {"A", "ZeroFirstBar"}};
    for (const Case& c : cases) {
        PlayTo(c.from, 45, 0.05f);
        Platform::AudioSource* old = P()->CurrentSource();
        M()->CrossMusicLoop(c.to, 1.0f);
        EXPECT_EQ(P()->PlayingAudio()->Key, c.to);
        EXPECT_NEAR(P()->GetPlayheadSeconds(), 0.0, 1e-9) << c.from << " -> " << c.to;
        Seconds(1.05);
        EXPECT_FALSE(old->IsPlaying());
        EXPECT_FLOAT_EQ(P()->CurrentSource()->Volume(), 1.0f);
        M()->StopMusic(0.0f);
    }
}

TEST_F(Music, VerticalMixKeepsTheLoopPosition) {
    struct Case {
        int frames;  // of 0.1 s into B (intro ends at 5 s); B2's intro ends at 2 s
        double start;
    };
    for (const Case& c : {Case{30, 2.0}, Case{80, 5.0}}) {
        PlayTo("B", c.frames, 0.1f);
        M()->VerticalMixMusicLoop("B2", 0.5f, 1.0f);
        EXPECT_NEAR(P()->GetPlayheadSeconds(), c.start, 1e-4) << c.frames;
        M()->StopMusic(0.0f);
    }
    // Nothing remembered: a plain start.
    M()->VerticalMixMusicLoop("B2", 0.0f, 1.0f);
    EXPECT_NEAR(P()->GetPlayheadSeconds(), 0.0, 1e-9);
}

TEST_F(Music, VolumeMuteAndUnknownKeys) {
    M()->PlayMusicLoop("A", 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(P()->CurrentSource()->Volume(), 0.5f);
    M()->MusicVolume(0.6f);  // the per-call factor no longer applies
    EXPECT_FLOAT_EQ(P()->CurrentSource()->Volume(), 0.6f);
    M()->MusicVolume(0.0005f);
    EXPECT_TRUE(M()->IsMuteMusic());
    EXPECT_EQ(M()->MusicVolume(), 0.0f);
    M()->MusicVolume(1.0f);
    EXPECT_FALSE(M()->IsMuteMusic());
    M()->PlayMusicLoop("Nope", 0.0f, 1.0f);
    EXPECT_EQ(Count("Music dict not have Nope"), 1);
    EXPECT_EQ(P()->PlayingAudio()->Key, "A");
    EXPECT_EQ(P()->CurrentSource()->OutputAudioMixerGroup()->Name(), "Music");
}

TEST_F(Music, BGMManagerSameKeyAndDirectStop) {
    BGMManager* bgm = BGMManager::I();
    bgm->PlayBGM("A", 0.0f, 1.0f);
    Seconds(1.1);
    bgm->PlayBGM("A", 0.0f, 1.0f);  // the key that plays: nothing happens
    EXPECT_NEAR(P()->GetPlayheadSeconds(), 1.1, 1e-3);
    bgm->CrossBGM("A", 1.0f);  // cross-fades again: 0.1 s into the second bar, so 0.1 s into the first
    EXPECT_NEAR(P()->GetPlayheadSeconds(), 0.1, 1e-3);

    // The settings page's test music stops music behind the facade's back; the title
    // music asked for again must sound.
    M()->PlayMusicLoop("B", 0.0f, 1.0f);
    M()->StopMusic(0.0f);
    EXPECT_EQ(bgm->PlayingKey(), "A");
    bgm->PlayBGM("A", 0.0f, 1.0f);
    EXPECT_TRUE(P()->IsPlaying());
    EXPECT_EQ(P()->PlayingAudio()->Key, "A");

    bgm->StopBGM(0.0f);
    EXPECT_EQ(bgm->PlayingKey(), "");
    EXPECT_FALSE(P()->IsPlaying());
}

}  // namespace
