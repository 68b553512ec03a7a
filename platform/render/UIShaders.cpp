// The built-in shaders: a plain copy with tint, the default UI shader, and the three UI
// blurs the views fade with. Each works on a float copy of the source, one row per job.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/device/Jobs.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"

namespace Platform {

namespace {

// A float copy of a texture with clamped bilinear sampling (texel centres at (i + 0.5) / size).
struct FloatImage {
    int w = 0, h = 0;
    std::vector<Color> px;

    explicit FloatImage(const Texture2D& t) : w(t.Width()), h(t.Height()), px(t.GetPixels()) {}

    Color At(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return px[std::size_t(y) * w + x];
    }
    Color Sample(float u, float v) const {
        float fx = u * w - 0.5f, fy = v * h - 0.5f;
        int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        float tx = fx - x0, ty = fy - y0;
        Color a = At(x0, y0), b = At(x0 + 1, y0), c = At(x0, y0 + 1), d = At(x0 + 1, y0 + 1);
        auto lerp = [](Color p, Color q, float t) {
            return Color(p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t);
        };
        return lerp(lerp(a, b, tx), lerp(c, d, tx), ty);
    }
};

Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
Color Scale(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Runs fn(u, v) for every target texel and writes the results.
template <class F>
void Shade(Texture2D& dst, F fn) {
    const int w = dst.Width(), h = dst.Height();
    if (w <= 0 || h <= 0) return;
    std::vector<Color> out(std::size_t(w) * h);
    Jobs::ParallelFor(h, 8, [&](int y) {
        float v = (y + 0.5f) / h;
        for (int x = 0; x < w; ++x) out[std::size_t(y) * w + x] = fn((x + 0.5f) / w, v);
    });
    dst.SetPixels(out);
}

Color Tint(const Material* m) { return m && m->HasProperty("_Color") ? m->GetColor("_Color") : Color::White(); }

void Copy(const Texture2D& src, Texture2D& dst, const Material* m, int) {
    FloatImage img(src);
    Color tint = Tint(m);
    Shade(dst, [&](float u, float v) { return Mul(img.Sample(u, v), tint); });
}

// Golden-angle spiral: each tap turns the offset by the rotation in "_GoldenRot" and moves
// one step outwards; `radius` scales the spiral in texels of the source.
Color Bokeh(const FloatImage& img, float u, float v, Vector4 rot, int samples, float radius, Vector2 texel) {
    if (samples <= 0 || radius <= 0) return img.Sample(u, v);
    Color sum = img.Sample(u, v);
    float weight = 1;
    float r = 1, ax = 0, ay = radius;
    for (int j = 0; j < samples; ++j) {
        r += 1.0f / r;
        float nx = rot.x * ax + rot.y * ay, ny = rot.z * ax + rot.w * ay;
        ax = nx;
        ay = ny;
        sum = Add(sum, img.Sample(u + texel.x * (r - 1) * ax, v + texel.y * (r - 1) * ay));
        weight += 1;
    }
    return Scale(sum, 1.0f / weight);
}

Vector2 TexelOf(const Material* m, const Texture2D& src) {
    Vector4 p = m ? m->GetVector("_Params") : Vector4{};
    float tx = p.z > 0 ? p.z : 1.0f / std::max(1, src.Width());
    float ty = p.w > 0 ? p.w : 1.0f / std::max(1, src.Height());
    return {tx, ty};
}

void BokehBlur(const Texture2D& src, Texture2D& dst, const Material* m, int) {
    FloatImage img(src);
    Vector4 rot = m ? m->GetVector("_GoldenRot") : Vector4{};
    Vector4 params = m ? m->GetVector("_Params") : Vector4{};
    float radius = m ? m->GetFloat("_Radius") : 0;
    int samples = static_cast<int>(params.x);
    Vector2 texel = TexelOf(m, src);
    Color tint = Tint(m);
    Shade(dst, [&](float u, float v) { return Mul(Bokeh(img, u, v, rot, samples, radius, texel), tint); });
}

void IrisBlur(const Texture2D& src, Texture2D& dst, const Material* m, int) {
    FloatImage img(src);
    Vector4 rot = m ? m->GetVector("_GoldenRot") : Vector4{};
    Vector4 params = m ? m->GetVector("_Params") : Vector4{};
    Vector4 gradient = m ? m->GetVector("_Gradient") : Vector4{};
    Vector2 texel = TexelOf(m, src);
    Color tint = Tint(m);
    // The blur grows with the distance from the (offset) centre, scaled by the area size.
    Shade(dst, [&](float u, float v) {
        float dx = u * 2 - 1 + gradient.x, dy = v * 2 - 1 + gradient.y;
        float mask = std::clamp((dx * dx + dy * dy) * gradient.z, 0.0f, 1.0f);
        return Mul(Bokeh(img, u, v, rot, static_cast<int>(params.x), params.y * mask, texel), tint);
    });
}

// Dual filter: a half-size down pass (centre and four diagonal taps) then an up pass (eight
// taps around), both spread by "_Offset" texels.
void DualBlur(const Texture2D& src, Texture2D& dst, const Material* m, int pass) {
    float offset = m ? m->GetFloat("_Offset") : 0;
    Color tint = Tint(m);
    auto down = [offset](const FloatImage& img, float u, float v) {
        float ox = offset / img.w, oy = offset / img.h;
        Color c = Scale(img.Sample(u, v), 4);
        c = Add(c, img.Sample(u - ox, v - oy));
        c = Add(c, img.Sample(u + ox, v + oy));
        c = Add(c, img.Sample(u + ox, v - oy));
        c = Add(c, img.Sample(u - ox, v + oy));
        return Scale(c, 1.0f / 8);
    };
    auto up = [offset](const FloatImage& img, float u, float v) {
        float ox = offset / img.w, oy = offset / img.h;
        Color c = img.Sample(u - 2 * ox, v);
        c = Add(c, Scale(img.Sample(u - ox, v + oy), 2));
        c = Add(c, img.Sample(u, v + 2 * oy));
        c = Add(c, Scale(img.Sample(u + ox, v + oy), 2));
        c = Add(c, img.Sample(u + 2 * ox, v));
        c = Add(c, Scale(img.Sample(u + ox, v - oy), 2));
        c = Add(c, img.Sample(u, v - 2 * oy));
        c = Add(c, Scale(img.Sample(u - ox, v - oy), 2));
        return Scale(c, 1.0f / 12);
    };
    if (offset <= 0) {
        Copy(src, dst, m, 0);
        return;
    }
    FloatImage img(src);
    if (pass == 0) {
        Shade(dst, [&](float u, float v) { return down(img, u, v); });
        return;
    }
    if (pass == 1) {
        Shade(dst, [&](float u, float v) { return Mul(up(img, u, v), tint); });
        return;
    }
    Texture2D half(std::max(1, dst.Width() / 2), std::max(1, dst.Height() / 2));
    Shade(half, [&](float u, float v) { return down(img, u, v); });
    FloatImage low(half);
    Shade(dst, [&](float u, float v) { return Mul(up(low, u, v), tint); });
}

}  // namespace

void RegisterBuiltinShaders() {
    Shader::Register("Hidden/BlitCopy", Copy);
    Shader::Register("UI/Default", Copy);
    Shader::Register("Sprites/Default", Copy);
    Shader::Register("Custom/UI/BokehBlur", BokehBlur);
    Shader::Register("Custom/UI/DualBlur", DualBlur, 2);
    Shader::Register("Custom/UI/UIIrisBlur", IrisBlur);
}

}  // namespace Platform
