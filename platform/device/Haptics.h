#pragma once

#include <cstdint>
#include <vector>

#include "platform/device/Application.h"
#include "platform/serial/Reflect.h"

namespace Platform {

enum class HapticPattern { ShortPulse = 0, LongPulse = 1, FailurePattern = 2, DefaultVibration = 3 };
PLATFORM_ENUM(HapticPattern, ShortPulse, LongPulse, FailurePattern, DefaultVibration)

// One request to the device's haptic feedback, as recorded.
struct HapticRequest {
    HapticPattern Pattern = HapticPattern::ShortPulse;
    double Time = 0.0;  // unscaled time of the request
    uint64_t Frame = 0;
    // The device vibrated: the phone haptic engine exists only in iPhone builds.
    bool Played = false;
};

// The device's haptic feedback, as recorded requests. Requests on other platforms are
// accepted and produce nothing.
struct Haptics {
    static void Init();
    static bool IsInitialised();
    static void ShortPulse();
    static void LongPulse();
    static void FailurePattern();
    static void DefaultVibration();

    static const std::vector<HapticRequest>& Requests();
    // Requests that made the device vibrate.
    static std::vector<HapticRequest> Played();
    static void ClearRequests();
    static void ResetState();
};

}  // namespace Platform
