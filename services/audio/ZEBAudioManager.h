/*
 * Declares the one place where game code starts and stops sound by string key. Effects, cinema
 * sound, ambience and voice each have a ZEBAudioPlayer channel with its own volume and mute, while
 * music has a separate set of calls. Loops and ambience hand a track back to the caller, who
 * passes it to the matching stop call. Three ZEBAudioUnload lists hold recently used clips so that
 * old audio data can be released. Setup is a step of its own, Init, apart from construction.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/SceneSingleton.h"
#include "services/audio/ZEBAudioPlayer.h"
#include "services/audio/ZEBAudioUnload.h"
#include "storydata/settings/VoiceType.h"
#include "storydata/settings/ZEBAudioSetting.h"

namespace Tovasi::Audio {

// Every sound of the game: one-shots, loops, ambience beds, voices and (through the music
// player) music, by catalogue key, on four channels that share one pool of tracks.
class ZEBAudioManager : public Orvane::SceneSingleton<ZEBAudioManager> {
public:
    static constexpr float EPSILON = 0.001f;

    ZEBAudioManager();

    void Init();
    void ChangeVoiceAssetsRefs(VoiceType type);

    int PlaySoundOneShot(const std::string& key);
    int PlaySoundOneShot(const std::string& key, int assign);
    void PlaySoundOneShot(const std::string& key, const AudioParam& param);
    // The track is borrowed from the shared pool. Once its channel has stopped it, it can be
    // handed to another sound, so a caller should drop the pointer at the stop.
    ZEBAudioTrack* PlaySoundLoop(const std::string& key);
    void StopLoopSound(ZEBAudioTrack* track);
    ZEBAudioTrack* PlayAmbience(const std::string& key, float volume, float fadeTime);
    void StopAmbience(ZEBAudioTrack* track, float fadeDuration);
    void PlayVoice(const std::string& key);
    void PreloadAudio(const std::string& key);
    void SetSoundMixer(const std::string& mixerGroupName);
    void SetSoundMixer(std::shared_ptr<Platform::AudioMixerGroup> mixerGroup);
    bool TryGetCinemaSoundSrc(Platform::AudioSource*& source) const;

    float SoundVolume() const;
    void SoundVolume(float v);
    float AmbienceVolume() const;
    void AmbienceVolume(float v);
    float VoiceVolume() const;
    void VoiceVolume(float v);
    bool IsMuteSound() const;
    void IsMuteSound(bool mute);
    bool IsMuteAmbience() const;
    void IsMuteAmbience(bool mute);
    bool IsMuteVoice() const;
    void IsMuteVoice(bool mute);

    // Music.
    void PlayMusicLoop(const std::string& key, float fadeTime, float targetVolume);
    void CrossMusicLoop(const std::string& key, float targetVolume);
    void VerticalMixMusicLoop(const std::string& key, float fadeTime, float targetVolume);
    void StopMusic();
    void StopMusic(float fadeTime);
    void SetMusicLoopVolume(float targetVolume);
    float MusicVolume() const;
    void MusicVolume(float v);
    bool IsMuteMusic() const;
    void IsMuteMusic(bool mute);

    bool IsExist(const std::string& key) const;
    bool IsInited() const { return m_inited; }

    // Channels and release lists, for the player's report and for checks.
    ZEBAudioPlayer* SoundChannel() const { return m_sound.Get(); }
    ZEBAudioPlayer* CinemaSoundChannel() const { return m_cinemaSound.Get(); }
    ZEBAudioPlayer* AmbienceChannel() const { return m_ambience.Get(); }
    ZEBAudioPlayer* VoiceChannel() const { return m_voice.Get(); }
    const ZEBAudioUnload& OneshotUnload() const { return m_oneshotUnlaod; }
    const ZEBAudioUnload& AmbienceUnload() const { return m_ambienceUnload; }
    const ZEBAudioUnload& LoopSoundUnload() const { return m_loopSoundUnload; }

    // Clip choice rules.
    static int GetRandomIndex(const std::vector<std::shared_ptr<Platform::AudioClip>>& clips, float probability);
    static int GetAssignIndex(const std::vector<std::shared_ptr<Platform::AudioClip>>& clips, int assign,
                              float probability);
    static std::shared_ptr<Platform::AudioClip> GetAudioClip(
        const std::vector<std::shared_ptr<Platform::AudioClip>>& clips, int index);

private:
    const AudioData* Find(const std::string& key) const;
    void SetChannelVolume(ZEBAudioPlayer* channel, float v);
    // A track of any channel still holds the clip.
    bool IsClipInUse(const Platform::AudioClip& clip) const;

    // std::map keeps entries in place while others are added, so a pointer to an AudioData stays
    // good until that entry is erased or the map is cleared.
    std::map<std::string, AudioData> m_audioDict;
    std::map<std::string, AudioData> m_voiceDict;
    // A Ref does not own its channel and goes empty when the channel object is destroyed, so the
    // channel getters can return null.
    Platform::Ref<ZEBAudioPlayer> m_sound;
    Platform::Ref<ZEBAudioPlayer> m_cinemaSound;
    Platform::Ref<ZEBAudioPlayer> m_ambience;
    Platform::Ref<ZEBAudioPlayer> m_voice;
    std::shared_ptr<Platform::AudioMixer> m_mixer;
    std::shared_ptr<ZEBAudioSetting> m_setting;
    // Each list counts against its own capacity, so a run of one-shots cannot push ambience or
    // loop clips out of theirs.
    ZEBAudioUnload m_oneshotUnlaod;
    ZEBAudioUnload m_ambienceUnload;
    ZEBAudioUnload m_loopSoundUnload;
    bool m_inited = false;
};

}  // namespace Tovasi::Audio
