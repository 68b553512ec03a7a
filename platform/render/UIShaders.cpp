// The built-in shaders: a plain copy with tint, the default UI shader, and the three UI
// blurs the views fade with. Each works on a float copy of the source, one row per job.
//
// A blur is a sum of bilinear taps at fixed offsets. Where source and target have the same
// size, or one is twice the other, a tap lands on the same fraction between two source texels
// all along a row, so the row is a few multiply-adds over contiguous floats that the compiler
// vectorises; only the texels near the edges, where sampling clamps, go one by one.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/device/Jobs.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/PaintShaders.h"

// The inner loops are built twice where the compiler can: for the wider vectors of newer
// processors and for the baseline, picked once at load time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define TOVASI_WIDE_VECTORS \
    __attribute__((target_clones("arch=x86-64-v3", "default"), optimize("tree-vectorize", "vect-cost-model=dynamic")))
#else
#define TOVASI_WIDE_VECTORS
#endif

namespace Platform {

namespace {

// Bytes to floats in [0, 1].
TOVASI_WIDE_VECTORS void ToFloats(const uint8_t* __restrict src, float* __restrict dst, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = src[i] * (1.0f / 255.0f);
}

// A float copy of a texture, RGBA interleaved, rows from the bottom.
struct FloatImage {
    int w = 0, h = 0;
    std::unique_ptr<float[]> px;  // left uninitialised: every value is written before use

    FloatImage() = default;
    explicit FloatImage(const Texture2D& t) : w(t.Width()), h(t.Height()) {
        px.reset(new float[std::size_t(w) * h * 4]);
        if (t.Format() != TextureFormat::RGBA32) {
            std::vector<Color> c = t.GetPixels();
            for (std::size_t i = 0; i < c.size(); ++i)
                px[i * 4] = c[i].r, px[i * 4 + 1] = c[i].g, px[i * 4 + 2] = c[i].b, px[i * 4 + 3] = c[i].a;
            return;
        }
        // Straight from the bytes (the same values as GetPixels), rows in parallel.
        const uint8_t* bytes = t.GetRawTextureData().data();
        const std::size_t rowFloats = std::size_t(w) * 4;
        Jobs::ParallelFor(h, 32, [&](int y) { ToFloats(bytes + y * rowFloats, px.get() + y * rowFloats, rowFloats); });
    }

    const float* Row(int y) const { return px.get() + std::size_t(y) * w * 4; }
    const float* At(int x, int y) const {
        return Row(std::clamp(y, 0, h - 1)) + std::size_t(std::clamp(x, 0, w - 1)) * 4;
    }
};

// Bilinear blend of four texels into out (4 floats), as Lerp(Lerp(a, b, tx), Lerp(c, d, tx), ty).
inline void Bilinear(const float* a, const float* b, const float* c, const float* d, float tx, float ty, float* out) {
    for (int k = 0; k < 4; ++k) {
        float bottom = a[k] + (b[k] - a[k]) * tx;
        float top = c[k] + (d[k] - c[k]) * tx;
        out[k] = bottom + (top - bottom) * ty;
    }
}

inline int FloorToInt(float f) {
    int i = static_cast<int>(f);
    return f < static_cast<float>(i) ? i - 1 : i;
}

// The clamped bilinear sample at uv (texel centres at (i + 0.5) / size), into out.
inline void Sample(const FloatImage& img, float u, float v, float* out) {
    float fx = u * img.w - 0.5f, fy = v * img.h - 0.5f;
    int x0 = FloorToInt(fx), y0 = FloorToInt(fy);
    float tx = fx - x0, ty = fy - y0;
    Bilinear(img.At(x0, y0), img.At(x0 + 1, y0), img.At(x0, y0 + 1), img.At(x0 + 1, y0 + 1), tx, ty, out);
}

#if defined(__SSE2__)
// The same as a vector, from a position in texels (fx, fy = uv x size - 0.5); inside the
// image the four texels are two neighbours on two rows.
[[gnu::always_inline]] inline __m128 SampleVector(const FloatImage& img, float fx, float fy) {
    int x0 = FloorToInt(fx), y0 = FloorToInt(fy);
    if (static_cast<unsigned>(x0) >= static_cast<unsigned>(img.w - 1) ||
        static_cast<unsigned>(y0) >= static_cast<unsigned>(img.h - 1)) {
        float s[4];
        Bilinear(img.At(x0, y0), img.At(x0 + 1, y0), img.At(x0, y0 + 1), img.At(x0 + 1, y0 + 1), fx - x0, fy - y0, s);
        return _mm_loadu_ps(s);
    }
    const __m128 vx = _mm_set1_ps(fx - x0), vy = _mm_set1_ps(fy - y0);
    const float* p0 = img.px.get() + (std::size_t(y0) * img.w + x0) * 4;
    const float* p1 = p0 + std::size_t(img.w) * 4;
    __m128 a = _mm_loadu_ps(p0), b = _mm_loadu_ps(p0 + 4), c = _mm_loadu_ps(p1), d = _mm_loadu_ps(p1 + 4);
    __m128 bottom = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), vx));
    __m128 top = _mm_add_ps(c, _mm_mul_ps(_mm_sub_ps(d, c), vx));
    return _mm_add_ps(bottom, _mm_mul_ps(_mm_sub_ps(top, bottom), vy));
}
#endif

// Scaled per channel, clamped to [0, 1] and rounded to bytes as Color32 does (NaN gives 0);
// n is a multiple of 4 (whole texels).
void ToBytes(const float* row, const float* scale, uint8_t* out, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128 sc = _mm_loadu_ps(scale), zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128 full = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
    auto quantise = [&](const float* p) {
        // max(x, 0) takes 0 for NaN, as the comparison below does.
        __m128 v = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(p), sc), zero), one);
        return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, full), half));
    };
    for (; i + 16 <= n; i += 16) {
        __m128i a = _mm_packs_epi32(quantise(row + i), quantise(row + i + 4));
        __m128i b = _mm_packs_epi32(quantise(row + i + 8), quantise(row + i + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
    }
#endif
    for (; i < n; ++i) {
        float v = row[i] * scale[i & 3];
        v = v > 0.0f ? v : 0.0f;
        v = v < 1.0f ? v : 1.0f;
        out[i] = static_cast<uint8_t>(static_cast<int>(v * 255.0f + 0.5f));
    }
}

// Fills the target a row at a time: fill(y, row) writes the row's colours (4 floats per
// texel) times `scale`, which then go straight into an RGBA32 texture or through SetPixels.
template <class F>
void RowsInto(Texture2D& dst, Color scale, F fill) {
    const int w = dst.Width(), h = dst.Height();
    if (w <= 0 || h <= 0) return;
    const bool raw = dst.Format() == TextureFormat::RGBA32;
    std::vector<Color> out(raw ? 0 : std::size_t(w) * h);
    uint8_t* bytes = dst.GetRawTextureData().data();
    const float sc[4] = {scale.r, scale.g, scale.b, scale.a};
    Jobs::ParallelFor(h, 2, [&](int y) {
        thread_local std::vector<float> row;
        row.assign(std::size_t(w) * 4, 0.0f);
        fill(y, row.data());
        if (!raw) {
            for (int x = 0; x < w; ++x) {
                const float* c = &row[std::size_t(x) * 4];
                out[std::size_t(y) * w + x] = Color(c[0] * sc[0], c[1] * sc[1], c[2] * sc[2], c[3] * sc[3]);
            }
            return;
        }
        ToBytes(row.data(), sc, bytes + std::size_t(y) * w * 4, w * 4);
    });
    if (!raw) dst.SetPixels(out);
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

// Where a tap falls along one axis for every target index.
std::vector<AxisTap> AxisTable(int dstSize, int srcSize, float offset) {
    std::vector<AxisTap> table(dstSize);
    for (int i = 0; i < dstSize; ++i) {
        float u = (i + 0.5f) / dstSize;
        float f = (u + offset) * srcSize - 0.5f;
        int i0 = FloorToInt(f);
        table[i] = {std::clamp(i0, 0, srcSize - 1), std::clamp(i0 + 1, 0, srcSize - 1), f - i0};
    }
    return table;
}

// A run of target columns x = x0 + q m (m < count) that read source columns s0 + p m and the
// next one, with one blend for all.
struct Run {
    int x0, count, s0;
    float t;
};

// How one tap reads a row: runs, and the columns left over (near the edges) for the table.
struct RowPlan {
    int p = 1, q = 1;
    std::vector<Run> runs;
    std::vector<int> rest;
};

RowPlan PlanRow(const std::vector<AxisTap>& cx, int srcSize) {
    const int w = static_cast<int>(cx.size());
    RowPlan plan;
    if (srcSize == w)
        plan.p = 1, plan.q = 1;
    else if (srcSize / 2 == w)
        plan.p = 2, plan.q = 1;
    else if (w / 2 == srcSize)
        plan.p = 1, plan.q = 2;
    else
        plan.p = 0;
    std::vector<char> covered(w, 0);
    if (plan.p > 0) {
        auto inner = [&](int x) { return cx[x].i1 == cx[x].i0 + 1; };
        for (int phase = 0; phase < plan.q; ++phase) {
            int x = phase;
            while (x < w) {
                if (!inner(x)) {
                    x += plan.q;
                    continue;
                }
                Run run{x, 1, cx[x].i0, cx[x].t};
                int next = x + plan.q;
                while (next < w && inner(next) && cx[next].i0 == run.s0 + plan.p * run.count &&
                       std::fabs(cx[next].t - run.t) < 1e-4f) {
                    ++run.count;
                    next += plan.q;
                }
                if (run.count >= 4) {
                    plan.runs.push_back(run);
                    for (int m = 0; m < run.count; ++m) covered[run.x0 + plan.q * m] = 1;
                }
                x = next;
            }
        }
    }
    for (int x = 0; x < w; ++x)
        if (!covered[x]) plan.rest.push_back(x);
    return plan;
}

// acc[i] += c00 r0[i] + c01 r0[i + 4] + c10 r1[i] + c11 r1[i + 4] over n contiguous floats.
TOVASI_WIDE_VECTORS void AddTapContiguous(float* __restrict acc, const float* __restrict r0, const float* __restrict r1,
                                          int n, float c00, float c01, float c10, float c11) {
    for (int i = 0; i < n; ++i) acc[i] += c00 * r0[i] + c01 * r0[i + 4] + c10 * r1[i] + c11 * r1[i + 4];
}

// The same over texels with a target step of q and a source step of p.
TOVASI_WIDE_VECTORS void AddTapStrided(float* __restrict acc, const float* __restrict r0, const float* __restrict r1,
                                       int count, int p, int q, float c00, float c01, float c10, float c11) {
    for (int m = 0; m < count; ++m) {
        float* a = acc + std::size_t(m) * q * 4;
        const float* s0 = r0 + std::size_t(m) * p * 4;
        const float* s1 = r1 + std::size_t(m) * p * 4;
        for (int k = 0; k < 4; ++k) a[k] += c00 * s0[k] + c01 * s0[k + 4] + c10 * s1[k] + c11 * s1[k + 4];
    }
}

void Convolve(const FloatImage& img, Texture2D& dst, const std::vector<Tap>& taps, float norm, Color tint) {
    const int w = dst.Width(), h = dst.Height();
    if (w <= 0 || h <= 0 || img.w <= 0 || img.h <= 0 || taps.empty()) return;
    const std::size_t n = taps.size();
    std::vector<std::vector<AxisTap>> cols(n), rows(n);
    std::vector<RowPlan> plans(n);
    for (std::size_t j = 0; j < n; ++j) {
        cols[j] = AxisTable(w, img.w, taps[j].du);
        rows[j] = AxisTable(h, img.h, taps[j].dv);
        plans[j] = PlanRow(cols[j], img.w);
    }
    // A target twice the source's width reads both halves of a row with the same step: its
    // even and odd texels gather apart, each contiguous, and are interleaved at the end.
    const bool phased = plans[0].p == 1 && plans[0].q == 2;
    const std::size_t half = (std::size_t(w) + 1) / 2 * 4;
    RowsInto(dst, Color(norm * tint.r, norm * tint.g, norm * tint.b, norm * tint.a), [&](int y, float* acc) {
        thread_local std::vector<float> phases;
        if (phased) phases.assign(half * 2, 0.0f);
        for (std::size_t j = 0; j < n; ++j) {
            const AxisTap& cy = rows[j][y];
            const float* r0 = img.Row(cy.i0);
            const float* r1 = img.Row(cy.i1);
            const float weight = taps[j].weight;
            const float a = weight * (1 - cy.t), b = weight * cy.t;
            const RowPlan& plan = plans[j];
            for (const Run& run : plan.runs) {
                const float c00 = a * (1 - run.t), c01 = a * run.t, c10 = b * (1 - run.t), c11 = b * run.t;
                const float* s0 = r0 + std::size_t(run.s0) * 4;
                const float* s1 = r1 + std::size_t(run.s0) * 4;
                if (plan.p == 1 && plan.q == 1) {
                    AddTapContiguous(acc + std::size_t(run.x0) * 4, s0, s1, run.count * 4, c00, c01, c10, c11);
                } else if (phased) {
                    float* out = phases.data() + (run.x0 & 1) * half + std::size_t(run.x0 / 2) * 4;
                    AddTapContiguous(out, s0, s1, run.count * 4, c00, c01, c10, c11);
                } else {
                    AddTapStrided(acc + std::size_t(run.x0) * 4, s0, s1, run.count, plan.p, plan.q, c00, c01, c10, c11);
                }
            }
            const AxisTap* cx = cols[j].data();
            for (int x : plan.rest) {
                float s[4];
                Bilinear(r0 + std::size_t(cx[x].i0) * 4, r0 + std::size_t(cx[x].i1) * 4, r1 + std::size_t(cx[x].i0) * 4,
                         r1 + std::size_t(cx[x].i1) * 4, cx[x].t, cy.t, s);
                float* out = acc + std::size_t(x) * 4;
                for (int k = 0; k < 4; ++k) out[k] += s[k] * weight;
            }
        }
        if (phased) {
            for (int x = 0; x < w; x += 2)
                for (int k = 0; k < 4; ++k) acc[std::size_t(x) * 4 + k] += phases[std::size_t(x / 2) * 4 + k];
            for (int x = 1; x < w; x += 2)
                for (int k = 0; k < 4; ++k) acc[std::size_t(x) * 4 + k] += phases[half + std::size_t(x / 2) * 4 + k];
        }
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
    const int samples = static_cast<int>(params.x);
    const std::vector<Vector2> spiral = SpiralOffsets(rot, std::max(0, samples));
    const float weight = 1.0f / static_cast<float>(spiral.size() + 1);
    // Each tap's offset in uv for a radius of one.
    std::vector<Vector2> steps;
    for (Vector2 o : spiral) steps.push_back({texel.x * o.x, texel.y * o.y});
    // The same in texels of the source.
    std::vector<Vector2> texelSteps;
    for (Vector2 o : steps) texelSteps.push_back({o.x * img.w, o.y * img.h});
    const int w = dst.Width(), h = dst.Height();
    if (w <= 0 || h <= 0 || img.w <= 0 || img.h <= 0) return;
    // The blur grows with the distance from the (offset) centre, scaled by the area size.
    std::vector<float> us(w), dxx(w);
    for (int x = 0; x < w; ++x) {
        us[x] = (x + 0.5f) / w;
        float dx = us[x] * 2 - 1 + gradient.x;
        dxx[x] = dx * dx;
    }
    RowsInto(dst, Tint(m), [&](int y, float* acc) {
        const float v = (y + 0.5f) / h;
        const float dy = v * 2 - 1 + gradient.y, dyy = dy * dy;
        for (int x = 0; x < w; ++x) {
            const float u = us[x];
            float mask = std::clamp((dxx[x] + dyy) * gradient.z, 0.0f, 1.0f);
            float radius = params.y * mask;
            float* out = acc + std::size_t(x) * 4;
#if defined(__SSE2__)
            // Positions in source texels: the centre, then each tap moved by its step x radius.
            const float fx = u * img.w - 0.5f, fy = v * img.h - 0.5f;
            __m128 sum = SampleVector(img, fx, fy);
            if (!steps.empty() && radius > 0) {
                for (const Vector2& o : texelSteps)
                    sum = _mm_add_ps(sum, SampleVector(img, fx + o.x * radius, fy + o.y * radius));
                sum = _mm_mul_ps(sum, _mm_set1_ps(weight));
            }
            _mm_storeu_ps(out, sum);
#else
            Sample(img, u, v, out);
            if (steps.empty() || radius <= 0) continue;
            for (Vector2 o : steps) {
                float s[4];
                Sample(img, u + o.x * radius, v + o.y * radius, s);
                for (int k = 0; k < 4; ++k) out[k] += s[k];
            }
            for (int k = 0; k < 4; ++k) out[k] *= weight;
#endif
        }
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
    Shader::Register("Hidden/MainPaintCanvas", Paint::MainPaintCanvas);
}

}  // namespace Platform
