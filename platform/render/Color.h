/*
 * Holds colours in two forms, floating point for arithmetic and bytes for storage, and converts
 * between them. Color works component by component and does not clamp its results, so a sum may
 * leave [0, 1]; the range is enforced on conversion to Color32, where ToByte clamps and rounds.
 * Going back divides by 255, and a byte survives the round trip unchanged. The HSV pair works on
 * Color alone and drops alpha.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/math/Mathf.h"
#include "platform/math/Vector.h"

namespace Platform {

// Linear RGBA colour, components nominally in [0, 1] (not clamped: HDR values pass through).
struct Color {
    float r = 0, g = 0, b = 0, a = 0;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    // Not pure yellow: green is 235/255 and blue 4/255.
    static constexpr Color Yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color Cyan() { return {0, 1, 1, 1}; }
    static constexpr Color Magenta() { return {1, 0, 1, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color Grey() { return Gray(); }

    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    // Component-wise product (tinting).
    Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    Color& operator+=(Color o) { return *this = *this + o; }
    Color& operator-=(Color o) { return *this = *this - o; }
    Color& operator*=(Color o) { return *this = *this * o; }
    Color& operator*=(float s) { return *this = *this * s; }
    bool operator==(const Color&) const = default;

    // Index 3 is alpha, and so is any other value outside 0..2, so no index reads past the struct.
    float& operator[](int i) { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }
    float operator[](int i) const { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }

    static Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    static Color LerpUnclamped(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // Equal within a small tolerance on every component.
    static bool Approximately(Color x, Color y, float eps = 1e-4f) {
        return std::fabs(x.r - y.r) <= eps && std::fabs(x.g - y.g) <= eps && std::fabs(x.b - y.b) <= eps &&
               std::fabs(x.a - y.a) <= eps;
    }

    // The weights add up to 1, so a grey keeps its own level; alpha plays no part.
    float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float MaxColorComponent() const { return std::max(r, std::max(g, b)); }
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    explicit operator Vector4() const { return {r, g, b, a}; }
    static Color FromVector4(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

    // Hue, saturation and value all in [0, 1].
    static void RGBToHSV(Color c, float& h, float& s, float& v) {
        float mx = c.MaxColorComponent();
        float mn = std::min(c.r, std::min(c.g, c.b));
        float d = mx - mn;
        v = mx;
        s = mx > 0 ? d / mx : 0.0f;
        // A grey has no hue, and d is the divisor below, so hue is set to 0 here.
        if (d <= 0) {
            h = 0;
            return;
        }
        // Hue is first measured in sixths of the circle, from the largest component: red sits at
        // 0, green at 2, blue at 4. For (1, 0, 0.5) d is 1 and red leads, so h is -0.5, wraps to
        // 5.5 and ends as about 0.917.
        if (mx == c.r) {
            h = (c.g - c.b) / d;
            if (h < 0) h += 6.0f;
        } else if (mx == c.g) {
            h = 2.0f + (c.b - c.r) / d;
        } else {
            h = 4.0f + (c.r - c.g) / d;
        }
        h /= 6.0f;
    }
    static Color HSVToRGB(float h, float s, float v) {
        // Keeps the fractional part, so hue wraps: 1.25 becomes 0.25 and -0.25 becomes 0.75.
        h = h - std::floor(h);
        float hh = h * 6.0f;
        // A tiny negative hue can round up to exactly 1 above, which makes hh 6; the remainder
        // takes it back to sector 0.
        int sector = static_cast<int>(std::floor(hh)) % 6;
        float f = hh - std::floor(hh);
        // p is the lowest component, while q falls and t rises across a sector. With h 0.25, s 1
        // and v 1, hh is 1.5, so the sector is 1, f is 0.5, p is 0 and q is 0.5, giving (0.5, 1,
        // 0).
        float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        switch (sector) {
            case 0:
                return {v, t, p, 1};
            case 1:
                return {q, v, p, 1};
            case 2:
                return {p, v, t, 1};
            case 3:
                return {p, q, v, 1};
            case 4:
                return {t, p, v, 1};
            default:
                return {v, p, q, 1};
        }
    }

    std::string ToString() const {
        char buf[96];
        std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", r, g, b, a);
        return buf;
    }

    template <class V>
    void Reflect(V& v) {
        v("r", r);
        v("g", g);
        v("b", b);
        v("a", a);
    }
};
inline Color operator*(float s, Color c) { return c * s; }

// 8-bit RGBA colour, as stored in RGBA32 textures.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Each component is clamped to [0, 1] and rounded to the nearest of 256 steps.
    Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    bool operator==(const Color32&) const = default;

    // 0.5 gives 127.5, which lround takes up to 128. The two early returns keep the product within
    // a byte before the cast.
    static uint8_t ToByte(float v) {
        if (!(v > 0.0f)) return 0;  // also NaN
        if (v >= 1.0f) return 255;
        return static_cast<uint8_t>(std::lround(v * 255.0f));
    }
    static Color32 Lerp(Color32 x, Color32 y, float t) {
        t = Mathf::Clamp01(t);
        // The subtraction is done in int, so q may be below p. The cast drops the fraction rather
        // than rounding: 0 to 255 at t 0.5 gives 127, where ToByte(0.5) gives 128.
        auto mix = [t](uint8_t p, uint8_t q) { return static_cast<uint8_t>(p + (q - p) * t); };
        return {mix(x.r, y.r), mix(x.g, y.g), mix(x.b, y.b), mix(x.a, y.a)};
    }

    template <class V>
    void Reflect(V& v) {
        v("r", r);
        v("g", g);
        v("b", b);
        v("a", a);
    }
};

}  // namespace Platform
