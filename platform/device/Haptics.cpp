/*
 * Logs vibration requests rather than driving a motor: each pulse method passes its pattern to
 * Request, which stamps it with the current time and frame and appends it to one shared state.
 * That state is created on first use and replaced by the reset hook registered at startup.
 */
#include "platform/device/Haptics.h"

#include "platform/core/Reset.h"
#include "platform/core/Time.h"

namespace Platform {

namespace {

struct HapticState {
    bool initialised = false;
    std::vector<HapticRequest> requests;
};

HapticState& H() {
    static HapticState s;
    return s;
}

[[maybe_unused]] const bool s_reset = [] {
    RegisterReset([] { Haptics::ResetState(); });
    return true;
}();

void Request(HapticPattern pattern) {
    HapticRequest r;
    r.Pattern = pattern;
    r.Time = Time::UnscaledTime();
    r.Frame = Time::FrameCount();
    // Decided at request time; a later platform change does not alter stored entries.
    r.Played = Application::GetPlatform() == RuntimePlatform::IPhonePlayer;
    H().requests.push_back(r);
}

}  // namespace

void Haptics::Init() { H().initialised = true; }
bool Haptics::IsInitialised() { return H().initialised; }
void Haptics::ShortPulse() { Request(HapticPattern::ShortPulse); }
void Haptics::LongPulse() { Request(HapticPattern::LongPulse); }
void Haptics::FailurePattern() { Request(HapticPattern::FailurePattern); }
void Haptics::DefaultVibration() { Request(HapticPattern::DefaultVibration); }
const std::vector<HapticRequest>& Haptics::Requests() { return H().requests; }

std::vector<HapticRequest> Haptics::Played() {
    std::vector<HapticRequest> out;
    for (const auto& r : H().requests)
        if (r.Played) out.push_back(r);
    return out;
}

// Keeps the initialised flag, which ResetState clears as well.
void Haptics::ClearRequests() { H().requests.clear(); }
void Haptics::ResetState() { H() = HapticState{}; }

}  // namespace Platform
