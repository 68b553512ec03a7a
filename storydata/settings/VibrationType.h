#pragma once

#include "platform/serial/Reflect.h"

namespace Tovasi::Audio {

// The haptic patterns that accompany sounds.
enum class VibrationType {
    Unknown = 0,
    Press = 1,
    Release = 2,
    Click = 3,
    Done = 4,
    Vibrate = 5,
    FailWeak = 6,
    FailStrong = 7
};
PLATFORM_ENUM(VibrationType, Unknown, Press, Release, Click, Done, Vibrate, FailWeak, FailStrong)

}  // namespace Tovasi::Audio
