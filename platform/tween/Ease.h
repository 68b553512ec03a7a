#pragma once

#include <functional>

#include "platform/serial/Reflect.h"

namespace Platform {

// The standard easing functions. `Flash` kinds blink towards the end value a number of times
// (the overshoot argument) with a decay (the period argument).
enum class Ease {
    Unset = 0,
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InElastic = 23,
    OutElastic = 24,
    InOutElastic = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InBounce = 29,
    OutBounce = 30,
    InOutBounce = 31,
    Flash = 32,
    InFlash = 33,
    OutFlash = 34,
    InOutFlash = 35,
    INTERNAL_Zero = 36,
    INTERNAL_Custom = 37,
};
PLATFORM_ENUM(Ease, Unset, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic,
              InOutCubic, InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo,
              InCirc, OutCirc, InOutCirc, InElastic, OutElastic, InOutElastic, InBack, OutBack, InOutBack, InBounce,
              OutBounce, InOutBounce, Flash, InFlash, OutFlash, InOutFlash, INTERNAL_Zero, INTERNAL_Custom)

// A custom ease: normalised time in [0, 1] to eased progress (an animation curve, for example).
using EaseFunction = std::function<float(float)>;

struct EaseEvaluator {
    static constexpr float DEFAULT_OVERSHOOT = 1.70158f;
    // Eased progress for `time` of `duration` seconds. For Back kinds `overshoot` is the
    // overshoot; for Elastic kinds it is the amplitude and `period` the period; for Flash kinds
    // `overshoot` is the number of flashes and `period` the decay (-1 to 1).
    static float Evaluate(Ease ease, float time, float duration, float overshoot = DEFAULT_OVERSHOOT,
                          float period = 0.0f);
};

}  // namespace Platform
