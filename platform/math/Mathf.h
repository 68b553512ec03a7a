#pragma once

#include <algorithm>
#include <cmath>

#include "platform/math/Checked.h"

namespace Platform {

// Single-precision maths helpers in the engine's conventions.
struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Epsilon = 1.401298e-45f;
    static constexpr float Infinity = INFINITY;

    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    static float MoveTowards(float cur, float target, float maxDelta) {
        if (std::fabs(target - cur) <= maxDelta) return target;
        return cur + (target > cur ? maxDelta : -maxDelta);
    }
    // Equality within a tolerance relative to the operands' size, as the engine's Approximately.
    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }
    static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
    static float DeltaAngle(float current, float target) {
        float d = Repeat(target - current, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        return d;
    }
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    // Rounds half to even, as the engine's RoundToInt. Values beyond int's range are held at its
    // ends and NaN gives 0, so an outside value never makes the conversion undefined.
    static int RoundToInt(float f) { return SaturatingCast<int>(std::nearbyint(f)); }
    static int FloorToInt(float f) { return SaturatingCast<int>(std::floor(f)); }
    static int CeilToInt(float f) { return SaturatingCast<int>(std::ceil(f)); }
};

}  // namespace Platform
