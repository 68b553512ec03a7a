#pragma once

#include <functional>

#include "framework/core/Singleton.h"
#include "storydata/settings/VibrationType.h"

namespace Tovasi::Audio {

// One haptic pattern of the device's haptic feedback.
class VibrationEventBase {
public:
    virtual ~VibrationEventBase() = default;
    virtual void Invoke() = 0;

    // Calls `callback` once after `delay` milliseconds of real time (a one-shot timer).
    static void DelayCall(double delay, std::function<void()> callback);

    static constexpr double short_delay = 50.0;
};

class Press : public VibrationEventBase {
public:
    void Invoke() override;
};
class Release : public VibrationEventBase {
public:
    void Invoke() override;
};
class Click : public VibrationEventBase {
public:
    void Invoke() override;
};
class Done : public VibrationEventBase {
public:
    void Invoke() override;
};
class Vibrate : public VibrationEventBase {
public:
    void Invoke() override;
};
class FailWeak : public VibrationEventBase {
public:
    void Invoke() override;
};
class FailStrong : public VibrationEventBase {
public:
    void Invoke() override;
};

// Plays the haptic pattern that goes with a sound; only an iPhone build vibrates.
class VibrationManager : public Orvane::Singleton<VibrationManager> {
public:
    void Init();
    void Invoke(VibrationType type);

    Tovasi::Audio::Press Press;
    Tovasi::Audio::Release Release;
    Tovasi::Audio::Click Click;
    Tovasi::Audio::Done Done;
    Tovasi::Audio::Vibrate Vibrate;
    Tovasi::Audio::FailWeak FailWeak;
    Tovasi::Audio::FailStrong FailStrong;

private:
    friend class Orvane::Singleton<VibrationManager>;
    VibrationManager() = default;
    void PlayVibration(VibrationType type);
};

}  // namespace Tovasi::Audio
