#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "services/audio/AmbientManager.h"
#include "services/audio/ZEBAudioTrack.h"
#include "storydata/events/UpdateManager.h"

namespace Tovasi::Audio {

// Switches the title menu's ambience by chapter.
class UIAmbience : public Platform::Behaviour {
public:
    std::vector<ChapterAmbience> ChapterAmbiences;

    void ChangerChapter(GameFlow::Chapter chapter);

    template <class V>
    void Reflect(V& v) {
        v("ChapterAmbiences", ChapterAmbiences);
    }

protected:
    void OnDestroy() override;

private:
    std::optional<ChapterAmbience> m_currentAmbience;
};

// Pointer down and up sounds that use the same variant number. The input layer calls the two
// handlers for the object's collider.
class ZEBMouseSoundEventTrigger : public Platform::Behaviour {
public:
    std::string MouseDown;
    std::string MouseUp;

    void OnMouseDown();
    void OnMouseUp();
    int Index() const { return m_index; }

    template <class V>
    void Reflect(V& v) {
        v("MouseDown", MouseDown);
        v("MouseUp", MouseUp);
    }

private:
    int m_index = -1;
};

// A looping sound while enabled.
class LoopSoundPlayer : public Platform::Behaviour {
public:
    std::string m_loopSound;
    ZEBAudioTrack* CurrentTrack() const { return m_currentTrack.Get(); }

    template <class V>
    void Reflect(V& v) {
        v("m_loopSound", m_loopSound);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Ref<ZEBAudioTrack> m_currentTrack;
};

// A one-shot at random intervals while enabled; the first plays in the first frame.
class RandomIntervalSound : public Platform::Behaviour {
public:
    std::string m_sound;
    float m_min = 0.0f;
    float m_max = 0.0f;

    template <class V>
    void Reflect(V& v) {
        v("m_sound", m_sound);
        v("m_min", m_min);
        v("m_max", m_max);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Tick();
    float m_timeCount = 0.0f;
    float m_waitTime = 0.0f;
    UpdateManager::Callback m_tick;
};

// A sound on request or, when polling, at random intervals, optionally at a random pitch.
class RandomSoundTrigger : public Platform::Behaviour {
public:
    std::string m_soundGroup;
    bool m_isPolling = false;
    float m_pollingMin = 1.0f;
    float m_pollingMax = 1.0f;
    bool m_isAdjusting = false;
    float m_pitchMin = 1.0f;
    float m_pitchMax = 1.0f;

    void Play();

    template <class V>
    void Reflect(V& v) {
        v("m_soundGroup", m_soundGroup);
        v("m_isPolling", m_isPolling);
        v("m_pollingMin", m_pollingMin);
        v("m_pollingMax", m_pollingMax);
        v("m_isAdjusting", m_isAdjusting);
        v("m_pitchMin", m_pitchMin);
        v("m_pitchMax", m_pitchMax);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Tick();
    double m_nextTime = 0.0;
    UpdateManager::Callback m_tick;
};

// A switchable loop that ticks Press and Release haptics while on.
class AdjustableSoundSwitch : public Platform::Behaviour {
public:
    static constexpr float FADE_DURATION = 0.1f;
    static constexpr float COLDDOWN_TIME = 0.05f;

    std::string m_sound;
    bool IsVibrate = false;

    void On();
    void Off();
    bool IsOn() const { return m_isOn; }
    ZEBAudioTrack* Track() const { return m_track.Get(); }

    template <class V>
    void Reflect(V& v) {
        v("m_sound", m_sound);
        v("IsVibrate", IsVibrate);
    }

protected:
    void Update() override;
    void OnDisable() override;

private:
    Platform::Ref<ZEBAudioTrack> m_track;
    bool m_isOn = false;
    double m_previousVibrateTime = -1.0;
    bool m_isPrevPop = false;
};

}  // namespace Tovasi::Audio
