/*
 * Maps vibration types to haptic pulses of the platform. Patterns of two pulses play the first at
 * once and queue the second with DelayCall; a hook in the Tweens phase of the frame runs queued
 * calls once they are due. The queue is shared by all patterns and emptied by the platform's
 * reset.
 */
#include "services/audio/VibrationManager.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/device/Haptics.h"

namespace Tovasi::Audio {

namespace {

struct PendingCall {
    double due = 0.0;  // unscaled seconds
    std::function<void()> callback;
};

// A function-local static is built on first use, so the queue does not depend on the
// initialization order of other files.
std::vector<PendingCall>& Pending() {
    static std::vector<PendingCall> list;
    return list;
}

[[maybe_unused]] const bool s_installed = [] {
    Platform::Engine::AddPhaseHook(Platform::FramePhase::Tweens, [] {
        auto& list = Pending();
        if (list.empty()) return;
        double now = Platform::Time::UnscaledTime();
        // Due calls are moved out before any of them runs: a callback may call DelayCall, and its
        // push_back would invalidate the iterators of a loop over the list.
        std::vector<PendingCall> due;
        for (auto it = list.begin(); it != list.end();) {
            // The small tolerance keeps floating-point rounding from pushing a call that is due
            // now into the next frame.
            if (it->due <= now + 1e-9) {
                due.push_back(std::move(*it));
                it = list.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& c : due) c.callback();
    });
    Platform::RegisterReset([] { Pending().clear(); });
    return true;
}();

}  // namespace

void VibrationEventBase::DelayCall(double delay, std::function<void()> callback) {
    // Milliseconds become seconds: 50 is stored as now + 0.05. The queue is checked once per
    // Tweens phase, so the call runs in the first one at or after that time.
    Pending().push_back({Platform::Time::UnscaledTime() + delay / 1000.0, std::move(callback)});
}

void Press::Invoke() { Platform::Haptics::ShortPulse(); }
void Release::Invoke() { Platform::Haptics::LongPulse(); }
void Click::Invoke() { Platform::Haptics::ShortPulse(); }
void Done::Invoke() {
    Platform::Haptics::ShortPulse();
    DelayCall(short_delay, [] { Platform::Haptics::LongPulse(); });
}
void Vibrate::Invoke() { Platform::Haptics::DefaultVibration(); }
void FailWeak::Invoke() {
    Platform::Haptics::LongPulse();
    DelayCall(short_delay, [] { Platform::Haptics::LongPulse(); });
}
void FailStrong::Invoke() { Platform::Haptics::FailurePattern(); }

void VibrationManager::Init() { Platform::Haptics::Init(); }

void VibrationManager::Invoke(VibrationType type) {
    // The platform check sits here only; calling Invoke on a pattern member directly bypasses it.
    if (Platform::Application::GetPlatform() != Platform::RuntimePlatform::IPhonePlayer) return;
    PlayVibration(type);
}

void VibrationManager::PlayVibration(VibrationType type) {
    switch (type) {
        case VibrationType::Press:
            Press.Invoke();
            break;
        case VibrationType::Release:
            Release.Invoke();
            break;
        case VibrationType::Click:
            Click.Invoke();
            break;
        case VibrationType::Done:
            Done.Invoke();
            break;
        case VibrationType::Vibrate:
            Vibrate.Invoke();
            break;
        case VibrationType::FailWeak:
            FailWeak.Invoke();
            break;
        case VibrationType::FailStrong:
            FailStrong.Invoke();
            break;
        default:
            break;
    }
}

}  // namespace Tovasi::Audio
