/*
 * Holds the timing and easing values for tweens, with defaults of one second and no delay. Each
 * type lists its fields to a visitor through Reflect, under string keys that are separate from the
 * C++ member names.
 */
#pragma once

#include "platform/tween/EaseCurve.h"

namespace Tovasi {

// Authored timing of a tween without delay.
struct TweenParamNoDelay {
    float Time = 1;
    Platform::EaseCurve Curve;

    TweenParamNoDelay() = default;
    explicit TweenParamNoDelay(float time) : Time(time) {}
    virtual ~TweenParamNoDelay() = default;

    template <class V>
    void Reflect(V& v) {
        v("Time", Time);
        v("Curve", Curve);
    }
};

struct TweenParam : TweenParamNoDelay {
    float Delay = 0;

    TweenParam() = default;
    explicit TweenParam(float time) : TweenParamNoDelay(time) {}

    // Reflect is a template and so cannot be virtual: this one hides the base version and must
    // call it, or Time and Curve would not be visited.
    template <class V>
    void Reflect(V& v) {
        TweenParamNoDelay::Reflect(v);
        v("Delay", Delay);
    }
};

// Fade in, hold, fade out.
struct TweenPingPongParam {
    float TimeIn = 1;
    Platform::EaseCurve CurveIn;
    // Hold between the fades, in the same unit as the two fade times.
    float TimeWaiting = 1;
    float TimeOut = 1;
    Platform::EaseCurve CurveOut;

    template <class V>
    void Reflect(V& v) {
        v("TimeIn", TimeIn);
        v("CurveIn", CurveIn);
        v("TimeWaiting", TimeWaiting);
        v("TimeOut", TimeOut);
        v("CurveOut", CurveOut);
    }
};

}  // namespace Tovasi
