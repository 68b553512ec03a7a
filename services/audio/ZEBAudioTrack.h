#pragma once

#include <functional>
#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

namespace Tovasi::Audio {

class ZEBAudioPlayer;

struct AudioParam {
    float Pitch = 1.0f;
    template <class V>
    void Reflect(V& v) {
        v("Pitch", Pitch);
    }
};

// One pooled sound slot: a platform source with its own track volume, faded by a tween.
// What it sounds at is track volume x channel volume.
class ZEBAudioTrack : public Platform::Behaviour {
public:
    ZEBAudioTrack* Play(const std::shared_ptr<Platform::AudioClip>& clip);
    ZEBAudioTrack* PlayOneShot(const std::shared_ptr<Platform::AudioClip>& clip);
    ZEBAudioTrack* PlayOneShot(const std::shared_ptr<Platform::AudioClip>& clip, const AudioParam& param);
    ZEBAudioTrack* SetVolume(float volume, float duration);
    ZEBAudioTrack* SetVolume();
    ZEBAudioTrack* Pause(float fade);
    ZEBAudioTrack* Resume(float fade, float vol);
    ZEBAudioTrack* Stop(float fade, std::function<void()> onStop);
    ZEBAudioTrack* SetLoop(bool loop);
    ZEBAudioTrack* SetTime(float seconds);
    ZEBAudioTrack* SetTimeAs(const ZEBAudioTrack* otherTrack);
    ZEBAudioTrack* Prepare();
    ZEBAudioTrack* SetHandler(ZEBAudioPlayer* player);
    ZEBAudioTrack* SetMixerGroup(std::shared_ptr<Platform::AudioMixerGroup> group);

    bool IsHandling() const;
    bool IsPlaying() const;
    std::shared_ptr<Platform::AudioClip> Clip() const;
    float Volume() const { return m_trackVolume; }
    float RealVolume() const;
    Platform::AudioSource* Source() const { return m_source.Get(); }
    ZEBAudioPlayer* Player() const;
    // A fade is running.
    bool IsFading() const { return m_tween && m_tween->IsActive(); }
    // The track's source holds `clip` (as its clip, paused or playing, or a sounding one-shot).
    bool Holds(const Platform::AudioClip* clip) const;

    void ForceCompleteTweens();
    void ResetIt();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Starts the source fade; `onEnd` runs when it completes (also when it is finished early).
    void FadeSource(float target, float duration, std::function<void()> onEnd = {});

    Platform::Ref<Platform::AudioSource> m_source;
    Platform::Ref<ZEBAudioPlayer> m_player;
    float m_trackVolume = 1.0f;
    Platform::TweenPtr m_tween;
    std::shared_ptr<Platform::AudioMixerGroup> m_mixerGroup;

    static inline AudioParam s_defaultParam{};
};

}  // namespace Tovasi::Audio
