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

    FloatImage() = default;
    explicit FloatImage(const Texture2D& t) : w(t.Width()), h(t.Height()) {
        if (t.Format() != TextureFormat::RGBA32) {
            px = t.GetPixels();
            return;
        }
        // Straight from the bytes, a row per job (the same values as GetPixels).
        px.resize(std::size_t(w) * h);
        auto bytes = t.GetRawTextureData();
        Jobs::ParallelFor(h, 16, [&](int y) {
            for (int x = 0; x < w; ++x) {
                std::size_t i = std::size_t(y) * w + x;
                const uint8_t* p = &bytes[i * 4];
                px[i] = Color32(p[0], p[1], p[2], p[3]);
            }
        });
    }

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
        return Bilinear(a, b, c, d, tx, ty);
    }
    static Color Lerp(Color p, Color q, float t) {
        return Color(p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t);
    }
    static Color Bilinear(Color a, Color b, Color c, Color d, float tx, float ty) {
        return Lerp(Lerp(a, b, tx), Lerp(c, d, tx), ty);
    }
};

Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
Color Scale(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Fills the target a row at a time: fill(y, row) writes the row's colours, which then go
// straight into an RGBA32 texture (the same bytes as SetPixel) or through SetPixels.
template <class F>
void RowsInto(Texture2D& dst, F fill) {
    const int w = dst.Width(), h = dst.Height();
    if (w <= 0 || h <= 0) return;
    const bool raw = dst.Format() == TextureFormat::RGBA32;
    std::vector<Color> out(raw ? 0 : std::size_t(w) * h);
    auto bytes = dst.GetRawTextureData();
    Jobs::ParallelFor(h, 8, [&](int y) {
        if (!raw) {
            fill(y, &out[std::size_t(y) * w]);
            return;
        }
        thread_local std::vector<Color> row;
        row.resize(w);
        fill(y, row.data());
        uint8_t* p = &bytes[std::size_t(y) * w * 4];
        for (int x = 0; x < w; ++x, p += 4) {
            Color32 c(row[x]);
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    });
    if (!raw) dst.SetPixels(out);
}

// Runs fn(u, v) for every target texel and writes the results.
template <class F>
void Shade(Texture2D& dst, F fn) {
    const int w = dst.Width(), h = dst.Height();
    RowsInto(dst, [&](int y, Color* row) {
        float v = (y + 0.5f) / h;
        for (int x = 0; x < w; ++x) row[x] = fn((x + 0.5f) / w, v);
    });
}

// A fixed set of taps: offsets in uv of the source and weights. The result at a target texel
// is tint x norm x the weighted sum of the bilinear samples at its uv plus each offset.
struct Tap {
    float du, dv, weight;
};

// One axis of a tap over the whole target: the two clamped source indices and the blend.
struct AxisTap {
    int i0, i1;
    float t;
};

// Where a tap falls along one axis for every target index (the arithmetic of Sample).
std::vector<AxisTap> AxisTable(int dstSize, int srcSize, float offset) {
    std::vector<AxisTap> table(dstSize);
    for (int i = 0; i < dstSize; ++i) {
        float u = (i + 0.5f) / dstSize;
        float f = (u + offset) * srcSize - 0.5f;
        int i0 = static_cast<int>(std::floor(f));
        table[i] = {std::clamp(i0, 0, srcSize - 1), std::clamp(i0 + 1, 0, srcSize - 1), f - i0};
    }
    return table;
}

// The taps' sample positions are the same for every texel of a row or a column, so they are
// worked out once per axis and the per-texel work is loads and blends only.
void Convolve(const FloatImage& img, Texture2D& dst, const std::vector<Tap>& taps, float norm, Color tint) {
    const int w = dst.Width(), h = dst.Height();
    if (w <= 0 || h <= 0 || img.w <= 0 || img.h <= 0 || taps.empty()) return;
    const std::size_t n = taps.size();
    std::vector<std::vector<AxisTap>> cols(n), rows(n);
    for (std::size_t j = 0; j < n; ++j) {
        cols[j] = AxisTable(w, img.w, taps[j].du);
        rows[j] = AxisTable(h, img.h, taps[j].dv);
    }
    const Color* px = img.px.data();
    const std::size_t sw = static_cast<std::size_t>(img.w);
    // Tap by tap along the row, so each pass reads the source rows in order.
    RowsInto(dst, [&](int y, Color* row) {
        for (std::size_t j = 0; j < n; ++j) {
            const AxisTap* cx = cols[j].data();
            const AxisTap& cy = rows[j][y];
            const Color* r0 = px + cy.i0 * sw;
            const Color* r1 = px + cy.i1 * sw;
            const float weight = taps[j].weight;
            for (int x = 0; x < w; ++x) {
                Color s =
                    Scale(FloatImage::Bilinear(r0[cx[x].i0], r0[cx[x].i1], r1[cx[x].i0], r1[cx[x].i1], cx[x].t, cy.t),
                          weight);
                row[x] = j == 0 ? s : Add(row[x], s);
            }
        }
        for (int x = 0; x < w; ++x) row[x] = Mul(Scale(row[x], norm), tint);
    });
}

Color Tint(const Material* m) { return m && m->HasProperty("_Color") ? m->GetColor("_Color") : Color::White(); }

void Copy(const Texture2D& src, Texture2D& dst, const Material* m, int) {
    FloatImage img(src);
    Convolve(img, dst, {{0, 0, 1}}, 1, Tint(m));
}

// Golden-angle spiral: each tap turns the offset by the rotation in "_GoldenRot" and moves
// one step outwards; `radius` scales the spiral in texels of the source. The offsets of a
// unit radius, per tap (they scale with the radius).
std::vector<Vector2> SpiralOffsets(Vector4 rot, int samples) {
    std::vector<Vector2> out;
    float r = 1, ax = 0, ay = 1;
    for (int j = 0; j < samples; ++j) {
        r += 1.0f / r;
        float nx = rot.x * ax + rot.y * ay, ny = rot.z * ax + rot.w * ay;
        ax = nx;
        ay = ny;
        out.push_back({(r - 1) * ax, (r - 1) * ay});
    }
    return out;
}

Vector2 TexelOf(const Material* m, const Texture2D& src) {
    Vector4 p = m ? m->GetVector("_Params") : Vector4{};
    float tx = p.z > 0 ? p.z : 1.0f / std::max(1, src.Width());
    float ty = p.w > 0 ? p.w : 1.0f / std::max(1, src.Height());
    return {tx, ty};
}

void BokehBlur(const Texture2D& src, Texture2D& dst, const Material* m, int) {
    Vector4 rot = m ? m->GetVector("_GoldenRot") : Vector4{};
    Vector4 params = m ? m->GetVector("_Params") : Vector4{};
    float radius = m ? m->GetFloat("_Radius") : 0;
    int samples = static_cast<int>(params.x);
    Vector2 texel = TexelOf(m, src);
    FloatImage img(src);
    std::vector<Tap> taps{{0, 0, 1}};
    if (samples > 0 && radius > 0)
        for (Vector2 o : SpiralOffsets(rot, samples))
            taps.push_back({texel.x * o.x * radius, texel.y * o.y * radius, 1});
    Convolve(img, dst, taps, 1.0f / static_cast<float>(taps.size()), Tint(m));
}

void IrisBlur(const Texture2D& src, Texture2D& dst, const Material* m, int) {
    FloatImage img(src);
    Vector4 rot = m ? m->GetVector("_GoldenRot") : Vector4{};
    Vector4 params = m ? m->GetVector("_Params") : Vector4{};
    Vector4 gradient = m ? m->GetVector("_Gradient") : Vector4{};
    Vector2 texel = TexelOf(m, src);
    Color tint = Tint(m);
    const int samples = static_cast<int>(params.x);
    const std::vector<Vector2> spiral = SpiralOffsets(rot, std::max(0, samples));
    const float weight = 1.0f / static_cast<float>(spiral.size() + 1);
    // The blur grows with the distance from the (offset) centre, scaled by the area size.
    Shade(dst, [&](float u, float v) {
        float dx = u * 2 - 1 + gradient.x, dy = v * 2 - 1 + gradient.y;
        float mask = std::clamp((dx * dx + dy * dy) * gradient.z, 0.0f, 1.0f);
        float radius = params.y * mask;
        if (spiral.empty() || radius <= 0) return Mul(img.Sample(u, v), tint);
        Color sum = img.Sample(u, v);
        for (Vector2 o : spiral) sum = Add(sum, img.Sample(u + texel.x * o.x * radius, v + texel.y * o.y * radius));
        return Mul(Scale(sum, weight), tint);
    });
}

// Dual filter: a half-size down pass (centre and four diagonal taps) then an up pass (eight
// taps around), both spread by "_Offset" texels of the image they read.
void DualDown(const FloatImage& img, Texture2D& dst, float offset) {
    float ox = offset / img.w, oy = offset / img.h;
    Convolve(img, dst, {{0, 0, 4}, {-ox, -oy, 1}, {ox, oy, 1}, {ox, -oy, 1}, {-ox, oy, 1}}, 1.0f / 8, Color::White());
}

void DualUp(const FloatImage& img, Texture2D& dst, float offset, Color tint) {
    float ox = offset / img.w, oy = offset / img.h;
    Convolve(img, dst,
             {{-2 * ox, 0, 1},
              {-ox, oy, 2},
              {0, 2 * oy, 1},
              {ox, oy, 2},
              {2 * ox, 0, 1},
              {ox, -oy, 2},
              {0, -2 * oy, 1},
              {-ox, -oy, 2}},
             1.0f / 12, tint);
}

void DualBlur(const Texture2D& src, Texture2D& dst, const Material* m, int pass) {
    float offset = m ? m->GetFloat("_Offset") : 0;
    Color tint = Tint(m);
    if (offset <= 0) {
        Copy(src, dst, m, 0);
        return;
    }
    FloatImage img(src);
    if (pass == 0) {
        DualDown(img, dst, offset);
        return;
    }
    if (pass == 1) {
        DualUp(img, dst, offset, tint);
        return;
    }
    Texture2D half(std::max(1, dst.Width() / 2), std::max(1, dst.Height() / 2));
    DualDown(img, half, offset);
    DualUp(FloatImage(half), dst, offset, tint);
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
