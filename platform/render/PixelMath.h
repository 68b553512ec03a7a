#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/render/Color.h"
#include "platform/render/Texture.h"

// Pixel arithmetic shared by the rasteriser and the resamplers: the very conversions textures
// use, without a call or a division per channel.
namespace Platform::PixelMath {

// Bytes to floats exactly as textures read them (p / 255).
inline const float* ByteUnit() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = static_cast<float>(i) / 255.0f;
        return t;
    }();
    return table.data();
}

// Color32::ToByte without a library call: the same rounding, half away from zero.
inline uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    float t = v * 255.0f;
    int i = static_cast<int>(t);
    return static_cast<uint8_t>(i + (t - static_cast<float>(i) >= 0.5f ? 1 : 0));
}

inline Color ReadBytes(const uint8_t* p) {
    const float* f = ByteUnit();
    return {f[p[0]], f[p[1]], f[p[2]], f[p[3]]};
}

inline void WriteBytes(uint8_t* p, Color c) {
    p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
}

// One axis of Texture2D::GetPixelBilinear: the two texels (wrapped) and the weight of the second.
struct BilinearAxis {
    int a = 0, b = 0;
    float t = 0;
    bool valid = false;  // false for a coordinate that is not finite (the sample is clear)
};

// Along x (the texture's width) or y (its height).
inline BilinearAxis BilinearAlong(const Texture2D& tex, float coord, bool alongX) {
    BilinearAxis c;
    if (!std::isfinite(coord)) return c;
    float f = coord * (alongX ? tex.Width() : tex.Height()) - 0.5f;
    float f0 = std::floor(f);
    c.t = f - f0;
    int i = static_cast<int>(f0);
    c.a = alongX ? tex.WrapX(i) : tex.WrapY(i);
    c.b = alongX ? tex.WrapX(i + 1) : tex.WrapY(i + 1);
    c.valid = true;
    return c;
}
inline BilinearAxis BilinearX(const Texture2D& tex, float u) { return BilinearAlong(tex, u, true); }
inline BilinearAxis BilinearY(const Texture2D& tex, float v) { return BilinearAlong(tex, v, false); }

// The bilinear blend of four texels, in GetPixelBilinear's order of operations.
inline Color Bilinear(Color c00, Color c10, Color c01, Color c11, float tx, float ty) {
    Color bottom = Color::LerpUnclamped(c00, c10, tx);
    Color top = Color::LerpUnclamped(c01, c11, tx);
    return Color::LerpUnclamped(bottom, top, ty);
}

}  // namespace Platform::PixelMath
