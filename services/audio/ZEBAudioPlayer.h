#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"
#include "services/audio/ZEBAudioTrack.h"
#include "services/audio/ZEBAudioTrackPool.h"

namespace Tovasi::Audio {

// A sound channel: its tracks, a mixer group, a channel volume and a mute flag, and an
// optional default track for overlapping one-shots.
class ZEBAudioPlayer : public Platform::Behaviour {
public:
    static ZEBAudioPlayer* Generate(const std::string& name, Platform::Transform* root, bool genDefault,
                                    std::shared_ptr<Platform::AudioMixerGroup> group, float defaultTrackVolume);

    ZEBAudioTrack* PlayLoop(const std::shared_ptr<Platform::AudioClip>& clip, float fadeDuration, float targetVolume);
    ZEBAudioTrack* PlayOnceWithSrc(const std::shared_ptr<Platform::AudioClip>& clip, float fadeDuration,
                                   float targetVolume);
    void PlayOneShotDefault(const std::shared_ptr<Platform::AudioClip>& clip);
    void PlayOneShotDefault(const std::shared_ptr<Platform::AudioClip>& clip, const AudioParam& param);
    // Stops a track of this channel and gives it back to the pool once stopped; false (with an
    // error line) for a track the channel does not hold.
    bool Stop(ZEBAudioTrack* track, float fadeDuration);
    bool Owns(const ZEBAudioTrack* track) const;

    void SetVolume(float volume);
    void Mute();
    void Unmute();
    void SetIsMute(bool mute);
    void SetMixerGroup(std::shared_ptr<Platform::AudioMixerGroup> group);

    float Volume() const { return m_volume * (m_isMute ? 0.0f : 1.0f); }
    ZEBAudioTrack* DefaultTrack() const { return m_defaultTrack.Get(); }
    bool IsMute() const { return m_isMute; }
    const std::shared_ptr<Platform::AudioMixerGroup>& MixerGroup() const { return m_mixerGroup; }
    std::vector<ZEBAudioTrack*> Tracks() const;

    // The pool shared by every channel (none before the first channel).
    static ZEBAudioTrackPool* Pool();

protected:
    void OnDestroy() override;

private:
    ZEBAudioTrack* GetTrack();
    void GenDefaultTrack(float volume);
    void UpdateTracks();
    void RemoveTrack(ZEBAudioTrack* track);

    static inline std::unique_ptr<ZEBAudioTrackPool> s_pool;

    std::vector<Platform::Ref<ZEBAudioTrack>> m_tracks;
    Platform::Ref<ZEBAudioTrack> m_defaultTrack;
    std::shared_ptr<Platform::AudioMixerGroup> m_mixerGroup;
    float m_volume = 1.0f;
    bool m_isMute = false;
};

}  // namespace Tovasi::Audio
