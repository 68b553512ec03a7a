#pragma once

#include <optional>

#include "platform/audio/IntroLoopPlayer.h"
#include "storydata/records/AudioEvent.h"
#include "storydata/settings/ZEBAudioSetting.h"

namespace Tovasi::Audio {

struct ZEBMusicAudioData {
    std::shared_ptr<Platform::IntroLoopAudio> IntroAudio;
    std::vector<int> Bars;
};

// Background music, one piece at a time: plain starts, cross-fades that end on the playing
// piece's next bar line, and switches to another arrangement at the same loop position.
class ZEBMusicPlayer : public Platform::IntroLoopPlayerInstance<ZEBMusicPlayer> {
public:
    void PlayMusic(const AudioData& audio, float fadeTime, float targetVolume);
    void CrossMusic(const AudioData& audio, float targetVolume);
    void VerticalMixMusic(const AudioData& audio, float fadeTime, float targetVolume);
    void StopMusic(float fadeTime);
    void SetVolume(float volume);
    float GetVolume() const;
    bool GetMute() const;
    void SetMute(bool mute);
    void SetAudioMixerGroup(std::shared_ptr<Platform::AudioMixerGroup> group);

    bool IsPlaying() const;
    const std::optional<AudioData>& PlayingAudio() const { return m_playingAudio; }

private:
    std::optional<AudioData> m_playingAudio;
    float m_internalVolume = 1.0f;
};

}  // namespace Tovasi::Audio
