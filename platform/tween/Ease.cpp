/*
 * Turns elapsed time into eased progress. Evaluate normalises the time to [0, 1] and picks a
 * formula by kind; the bounce, elastic and flash kinds go through the helpers above it. The
 * helpers give the "out" shape, and the "in" and "in-out" shapes are made by mirroring and halving
 * it. Nothing is stored, so equal arguments give equal results.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace Platform {

namespace {

constexpr float PI = Mathf::PI;
constexpr float HALF_PI = Mathf::PI * 0.5f;
constexpr float TWO_PI = Mathf::PI * 2.0f;

// Four parabolas with the same steepness, 2.75 squared, meeting at height 1. The second is centred
// on 1.5/2.75 and reaches 0.5/2.75 to either side, which adds 0.25 to its floor of 0.75.
float BounceOut(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Elastic with amplitude `a` (at least 1) and period `p` as a fraction of the duration.
float ElasticOut(float t, float a, float p) {
    // The ends are answered exactly, because the formula still has a small swing left at t = 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (p == 0) p = 0.3f;
    float s;
    if (a < 1) {
        a = 1;
        s = p / 4;
    } else {
        // This shift makes the sine equal -1/a at t = 0, so the curve starts at 0. For a = 1 it
        // comes to p / 4, the value used above; asin needs 1 / a to be at most 1.
        s = p / TWO_PI * std::asin(1 / a);
    }
    return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * TWO_PI / p) + 1;
}

// Blinks between start and end: `flashes` half-waves, rising in even ones and falling in odd
// ones; `decay` in (0, 1] shrinks later blinks, below 0 shrinks earlier ones. Ends at 1.
float FlashValue(float t, float flashes, float decay, int mode) {
    // At least one half-wave. With 4 flashes, t = 0.375 gives scaled 1.5: half-wave 1, halfway
    // through.
    float n = std::max(1.0f, std::round(flashes));
    float scaled = t * n;
    float k = std::floor(scaled);
    float local = scaled - k;
    float shape;
    switch (mode) {
        case 1:
            shape = local * local;
            break;
        case 2:
            shape = 1 - (1 - local) * (1 - local);
            break;
        case 3:
            shape = local < 0.5f ? 2 * local * local : 1 - 2 * (1 - local) * (1 - local);
            break;
        default:
            shape = local;
            break;
    }
    bool rising = static_cast<int>(k) % 2 == 0;
    float v = rising ? shape : 1 - shape;
    float progress = k / n;
    float damp = 1.0f;
    decay = Mathf::Clamp(decay, -1.0f, 1.0f);
    // Progress moves in steps, one per half-wave, so a blink keeps its strength throughout. In
    // half-wave 1 of 4, decay 1 gives 0.75 and decay -1 gives 0.25.
    if (decay > 0) damp = 1 - decay * progress;
    if (decay < 0) damp = 1 + decay * (1 - progress);
    return v * damp;
}

}  // namespace

float EaseEvaluator::Evaluate(Ease ease, float time, float duration, float overshoot, float period) {
    // A zero length counts as finished, which also avoids dividing by zero.
    if (duration <= 0) return 1.0f;
    float t = Mathf::Clamp01(time / duration);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * HALF_PI);
        case Ease::OutSine:
            return std::sin(t * HALF_PI);
        case Ease::InOutSine:
            return -0.5f * (std::cos(PI * t) - 1);
        case Ease::InQuad:
            return t * t;
        // Unset shares the OutQuad curve.
        case Ease::Unset:
        case Ease::OutQuad:
            return -t * (t - 2);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -2 * t * t + 4 * t - 1;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            // Both halves meet at 0.5. At t = 0.25 this gives 0.0625, and at 0.75 the other half
            // gives 0.9375.
            if (t < 0.5f) return 4 * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            float u = t - 1;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = t - 1;
            return u * u * u * u * u + 1;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u * u * u + 1;
        }
        case Ease::InExpo:
            // The power is about 0.001 at t = 0, not 0, so the end is returned outright; OutExpo
            // does the same at 1.
            return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10) : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
        case Ease::InCirc:
            // Keeps the argument from going below 0, where sqrt would give NaN.
            return 1 - std::sqrt(std::max(0.0f, 1 - t * t));
        case Ease::OutCirc: {
            float u = t - 1;
            return std::sqrt(std::max(0.0f, 1 - u * u));
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1 - std::sqrt(std::max(0.0f, 1 - 4 * t * t)));
            float u = 2 * t - 2;
            return 0.5f * (std::sqrt(std::max(0.0f, 1 - u * u)) + 1);
        }
        case Ease::InElastic:
            // The out curve turned around in both time and value.
            return 1 - ElasticOut(1 - t, overshoot, period);
        case Ease::OutElastic:
            return ElasticOut(t, overshoot, period);
        // Each half runs the elastic over its own 0 to 1, with a default period of 0.45 instead of
        // ElasticOut's 0.3.
        case Ease::InOutElastic:
            return t < 0.5f ? 0.5f * (1 - ElasticOut(1 - 2 * t, overshoot, period == 0 ? 0.45f : period))
                            : 0.5f * ElasticOut(2 * t - 1, overshoot, period == 0 ? 0.45f : period) + 0.5f;
        case Ease::InBack:
            // Goes below 0 while t < overshoot / (overshoot + 1), about 0.63 for the default, so
            // callers must accept progress outside [0, 1].
            return t * t * ((overshoot + 1) * t - overshoot);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((overshoot + 1) * u + overshoot) + 1;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, so the overshoot is enlarged to make up for part
            // of that.
            float s = overshoot * 1.525f;
            if (t < 0.5f) {
                float u = 2 * t;
                return 0.5f * (u * u * ((s + 1) * u - s));
            }
            float u = 2 * t - 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }
        case Ease::InBounce:
            return 1 - BounceOut(1 - t);
        case Ease::OutBounce:
            return BounceOut(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1 - BounceOut(1 - 2 * t)) : 0.5f * BounceOut(2 * t - 1) + 0.5f;
        case Ease::Flash:
            // The end is fixed here because with an even number of flashes the last half-wave
            // falls to 0.
            return t >= 1 ? 1 : FlashValue(t, overshoot, period, 0);
        case Ease::InFlash:
            return t >= 1 ? 1 : FlashValue(t, overshoot, period, 1);
        case Ease::OutFlash:
            return t >= 1 ? 1 : FlashValue(t, overshoot, period, 2);
        case Ease::InOutFlash:
            return t >= 1 ? 1 : FlashValue(t, overshoot, period, 3);
        case Ease::INTERNAL_Zero:
            return 1;
        // Plain progress; Tween::EasedAt calls a custom function itself before it would get here.
        case Ease::INTERNAL_Custom:
            return t;
    }
    return t;
}

}  // namespace Platform
