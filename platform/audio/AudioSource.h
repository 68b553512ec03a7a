#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"

namespace Platform {

// The digital-signal clock: seconds of audio output since start-up. It advances with the
// frame loop's unscaled time, exactly, in the clock pass.
struct AudioSettings {
    static double dspTime();
    static int OutputSampleRate() { return 48000; }
    // Engine internals.
    static void ResetState();
};

// A sound player on a scene object. Playback is timed state: the position moves with the
// frame loop (by the frame's unscaled time times the pitch); nothing is decoded or heard.
class AudioSource : public Behaviour {
public:
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1.0f;
        double elapsed = 0.0;  // seconds of the clip already played
    };

    AudioSource();
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return m_clip; }
    void SetClip(std::shared_ptr<AudioClip> clip);

    float Volume() const { return volume; }
    void SetVolume(float v);
    float Pitch() const { return pitch; }
    void SetPitch(float p) { pitch = p; }
    bool Loop() const { return loop; }
    void SetLoop(bool l) { loop = l; }
    bool Mute() const { return mute; }
    void SetMute(bool m) { mute = m; }
    int Priority() const { return priority; }
    void SetPriority(int p);
    // Where a looping clip starts again after its end (0: the clip start), in seconds.
    float LoopStart() const { return m_loopStart; }
    void SetLoopStart(float seconds) { m_loopStart = seconds < 0 ? 0 : seconds; }

    const std::shared_ptr<AudioMixerGroup>& OutputAudioMixerGroup() const { return m_group; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { m_group = std::move(group); }

    // Playback position of the clip.
    float Time() const { return static_cast<float>(m_time); }
    double TimeExact() const { return m_time; }
    void SetTime(float seconds);
    int64_t TimeSamples() const;
    void SetTimeSamples(int64_t samples);

    // Playing (or scheduled to play), or one-shots still sounding; false while paused.
    bool IsPlaying() const;
    bool IsPaused() const { return m_paused; }
    // What the listener gets from this source: its volume, or 0 when muted.
    float EffectiveVolume() const { return mute ? 0.0f : volume; }

    void Play();
    void PlayDelayed(float delaySeconds);
    void PlayScheduled(double dspTime);
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();

    const std::vector<OneShot>& OneShots() const { return m_oneShots; }
    // Every clip started as a one-shot on this source, in order (a record for checks).
    const std::vector<std::shared_ptr<AudioClip>>& OneShotHistory() const { return m_history; }

    std::unique_ptr<Component> CloneComponent(const std::function<Object*(Object*)>& remap) const override;

    template <class V>
    void Reflect(V& v) {
        v("volume", volume);
        v("pitch", pitch);
        v("loop", loop);
        v("mute", mute);
        v("priority", priority);
    }

    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    int priority = 128;

    // Engine internals: moves every source by `dt` seconds of output.
    static void AdvanceAll(double dspBefore, double dspAfter);

protected:
    void OnDisable() override;

private:
    bool CanPlay();
    void StartAt(double dspStart);
    void Advance(double dspBefore, double dspAfter);

    std::shared_ptr<AudioClip> m_clip;
    std::shared_ptr<AudioMixerGroup> m_group;
    double m_time = 0.0;
    double m_startDsp = 0.0;
    float m_loopStart = 0.0f;
    bool m_playing = false;
    bool m_paused = false;
    std::vector<OneShot> m_oneShots;
    std::vector<std::shared_ptr<AudioClip>> m_history;
};

}  // namespace Platform
