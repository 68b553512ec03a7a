/*
 * Draws quads pixel by pixel into textures, and builds on that to render cameras, sprites and
 * canvases. A DrawQuad overload wraps its source in a small struct, Covered clips the quad to
 * whole pixels, and Rasterise works out the columns once and then runs the rows, on the job pool
 * when the quad is large. CameraRenderer::Render clears the target, draws sprites and canvas
 * graphics in one sorted order, then runs post-processing, image effects and callbacks, with
 * command buffers at fixed points between. RenderTargets serves cameras that own a target texture
 * in the Render phase, while RenderScreen composes the others on request and lays overlay canvases
 * on top. Command buffers, effects and callbacks wait in static lists that a reset empties.
 */
#include "platform/render/Rasterizer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Jobs.h"
#include "platform/device/Screen.h"
#include "platform/font/TextDrawing.h"
#include "platform/log/Log.h"
#include "platform/math/Checked.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/PixelMath.h"
#include "platform/render/PostProcess.h"
#include "platform/render/TextureIO.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawOrder.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteRenderer.h"
#include "platform/ui/Text.h"

namespace Platform {

namespace Raster {

Rect FullClip(const Texture2D& target) {
    return {0, 0, static_cast<float>(target.Width()), static_cast<float>(target.Height())};
}

namespace {

// The destination colour is weighted by 1 - a alone, not by its own alpha, and the result is not
// divided by the new alpha. White at alpha 0.5 over clear black thus gives grey 0.5 with alpha
// 0.5. The clamp keeps a source alpha above 1 from giving the destination a negative weight.
inline Color SourceOver(Color d, Color s) {
    float a = std::clamp(s.a, 0.0f, 1.0f);
    float outA = a + d.a * (1 - a);
    return {s.r * a + d.r * (1 - a), s.g * a + d.g * (1 - a), s.b * a + d.b * (1 - a), outA};
}

}  // namespace

Color Blend(Color d, Color s) { return SourceOver(d, s); }

namespace {

using PixelMath::ByteUnit;
using PixelMath::ReadBytes;

// Source-over of `s` (alpha above zero) onto one RGBA32 pixel.
inline void Put(uint8_t* p, Color s) {
    // With an alpha of 1 or more the old pixel has no weight, so it is not even read.
    PixelMath::WriteBytes(p, s.a >= 1 ? s : SourceOver(ReadBytes(p), s));
}

#if defined(__SSE2__)
// Bytes to floats exactly as ReadBytes (a division by 255, which vectors do the same).
void ToFloats(const uint8_t* src, float* dst, std::size_t n) {
    // Four bytes at a time are widened to 32-bit integers by interleaving them twice with zeros,
    // then converted and divided. The memcpy allows any alignment of the source, and the scalar
    // loop after it finishes a count that is not a multiple of four.
    const __m128 d = _mm_set1_ps(255.0f);
    const __m128i zero = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        int32_t word;
        std::memcpy(&word, src + i, 4);
        __m128i v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
        _mm_storeu_ps(dst + i, _mm_div_ps(_mm_cvtepi32_ps(v), d));
    }
    for (; i < n; ++i) dst[i] = ByteUnit()[src[i]];
}

// A number for each quad drawn, so rows kept as floats are never taken for another quad's.
unsigned long NextQuad() {
    // Atomic because quads may be drawn from different threads. The first number handed out is 1,
    // so the 0 in an unused slot matches no quad.
    static std::atomic<unsigned long> next{0};
    return ++next;
}

// The source rows a thread has converted to floats lately (the last four), for the quad drawn.
struct FloatRows {
    struct Slot {
        unsigned long quad = 0;
        int row = -1;
        std::vector<float> data;
    };
    Slot slots[4];
    unsigned next = 0, last = 0;
    // The row asked for just before stays: a pixel row reads two source rows at once.
    const std::vector<float>& Get(unsigned long quad, int row, const uint8_t* bytes, std::size_t n) {
        // A hit also updates `last`, which is what protects that slot from the next miss. If slot
        // 3 was just hit and `next` stands at 3, `next` moves on to 4 and the new row goes into
        // slot 0. The reference returned for the first row of a pair therefore survives the fetch
        // of the second, but not further fetches.
        for (unsigned k = 0; k < 4; ++k)
            if (slots[k].quad == quad && slots[k].row == row) return slots[last = k].data;
        if (next % 4 == last) ++next;
        last = next++ % 4;
        Slot& s = slots[last];
        s.quad = quad, s.row = row;
        s.data.resize(n);
        ToFloats(bytes, s.data.data(), n);
        return s.data;
    }
};

// One cache per thread lets the workers convert rows without a lock; two workers reading the same
// source row each convert it for themselves.
FloatRows& Rows() {
    thread_local FloatRows rows;
    return rows;
}

// Four channels to bytes as PixelMath::ToByte: clamped (NaN to 0), rounded half away from zero.
inline void StoreBytes(uint8_t* p, __m128 v) {
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f));  // max takes 0 for NaN
    const __m128 t = _mm_mul_ps(v, _mm_set1_ps(255.0f));
    // Truncation comes first, then one is added where the remainder is at least a half: the
    // comparison gives all ones, which is -1 as an integer, and subtracting it adds 1. A channel
    // of 0.5 becomes 127.5, truncates to 127 with remainder 0.5, and ends as 128.
    __m128i i = _mm_cvttps_epi32(t);
    const __m128 frac = _mm_sub_ps(t, _mm_cvtepi32_ps(i));
    i = _mm_sub_epi32(i, _mm_castps_si128(_mm_cmpge_ps(frac, _mm_set1_ps(0.5f))));
    // The two packs narrow the four integers to 16 and then 8 bits, leaving the pixel in the
    // lowest four bytes.
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(i, i), _mm_setzero_si128());
    const int32_t word = _mm_cvtsi128_si32(packed);
    std::memcpy(p, &word, 4);
}
#endif

// The target pixels a quad covers and how they map back to 0..1 over the quad.
struct Cover {
    // x1 and y1 are exclusive. The pixel range is already clipped, but rx, ry, rw and rh describe
    // the whole unclipped quad, so clipping hides part of the picture instead of squeezing it.
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool flipU = false, flipV = false;
    float rx = 0, ry = 0, rw = 0, rh = 0;

    // Measured at the pixel's centre. For a quad starting at 10 and 4 wide, pixel 10 gives 0.5 / 4
    // = 0.125, or 0.875 when mirrored.
    float U(int x) const {
        float u = (x + 0.5f - rx) / rw;
        return flipU ? 1 - u : u;
    }
    float V(int y) const {
        float v = (y + 0.5f - ry) / rh;
        return flipV ? 1 - v : v;
    }
};

// False when the quad covers no pixel (or draws nothing).
bool Covered(const Texture2D& target, Rect rect, Rect clip, Color tint, Cover& c) {
    // A zero size would later be a divisor in U and V. A negative size is allowed and means a
    // mirrored quad: its sign ends up in the flip flags and its magnitude in rw and rh.
    if (rect.width == 0 || rect.height == 0 || tint.a <= 0) return false;
    float xmin = std::max({rect.xMin(), clip.xMin(), 0.0f});
    float ymin = std::max({rect.yMin(), clip.yMin(), 0.0f});
    float xmax = std::min({rect.xMax(), clip.xMax(), static_cast<float>(target.Width())});
    float ymax = std::min({rect.yMax(), clip.yMax(), static_cast<float>(target.Height())});
    // Only now are the bounds within the target (a huge or NaN position from content stops here).
    if (!(xmin < xmax) || !(ymin < ymax)) return false;
    // A texel is covered when its centre lies inside.
    c.x0 = static_cast<int>(std::ceil(xmin - 0.5f)), c.x1 = static_cast<int>(std::ceil(xmax - 0.5f));
    // A centre exactly on the lower edge counts and one on the upper edge does not, so quads that
    // share an edge never draw the same pixel twice. Bounds of 2.5 and 5.5 give 2 up to but
    // excluding 5, which is rows 2, 3 and 4.
    c.y0 = static_cast<int>(std::ceil(ymin - 0.5f)), c.y1 = static_cast<int>(std::ceil(ymax - 0.5f));
    // A quad thin enough to fall between two centres ends here: from 2.6 to 3.4 both bounds round
    // up to 3.
    if (c.x1 <= c.x0 || c.y1 <= c.y0) return false;
    c.flipU = rect.width < 0, c.flipV = rect.height < 0;
    c.rx = rect.xMin(), c.ry = rect.yMin(), c.rw = std::fabs(rect.width), c.rh = std::fabs(rect.height);
    return true;
}

// Rows of a quad: on the job pool when there are enough pixels to share, else on this thread.
void ForRows(int rows, int cols, const std::function<void(int)>& row) {
    // A quad of 128 by 128 is exactly at the limit and stays on this thread, as does one of 16
    // rows or fewer however wide it is. The callback may run for several rows at once, so it must
    // write nothing that another row uses.
    constexpr long kInlinePixels = 16384;
    if (static_cast<long>(rows) * cols <= kInlinePixels || rows <= 16 || Jobs::WorkerCount() == 0) {
        for (int r = 0; r < rows; ++r) row(r);
        return;
    }
    Jobs::ParallelFor(rows, 16, row);
}

// The per-pixel loop over a source: columns are worked out once per quad, rows once per row.
// A source may draw a whole row into an RGBA32 target itself (`DrawRow` returning true), with
// the same bytes the loop below would give.
template <class Source>
void Rasterise(Texture2D& target, const Cover& c, Color tint, Source& src) {
    const int cols = c.x1 - c.x0, rows = c.y1 - c.y0;
    // Kept per thread and per source type so that a quad normally needs no allocation. The
    // contents belong to the quad being drawn and are overwritten by the next one of that type on
    // this thread.
    thread_local std::vector<typename Source::Column> columnsStore;
    auto& columns = columnsStore;
    columns.resize(static_cast<std::size_t>(cols));
    for (int i = 0; i < cols; ++i) columns[i] = src.MakeColumn(c.U(c.x0 + i));
    const int w = target.Width();
    auto bytes = target.GetRawTextureData();
    const bool raw = target.Format() == TextureFormat::RGBA32;
    const bool white = tint == Color::White();
    // Must come before the rows start: sources settle here whether rows can be copied, and the
    // rows then only read that decision. Copying is offered just for an RGBA32 target with a white
    // tint, where the source bytes could be the result.
    src.Prepare(columns.data(), cols, raw && white);
    // The rows take this plain pointer because naming the thread_local vector inside the lambda
    // would give each worker its own instance instead of the one filled above.
    const auto* cs = columns.data();
    ForRows(rows, cols, [&](int r) {
        const int y = c.y0 + r;
        const auto rs = src.MakeRow(c.V(y));
        // Points at the first covered pixel of the row. In a target 100 wide, row 2 with x0 = 10
        // starts at byte (200 + 10) * 4 = 840. Other formats have no such pointer and go through
        // GetPixel and SetPixel below.
        uint8_t* out = raw ? &bytes[(std::size_t(y) * w + c.x0) * 4] : nullptr;
        if (out && src.DrawRow(rs, cs, cols, out, tint)) return;
        for (int i = 0; i < cols; ++i) {
            Color s = src.Sample(cs[i], rs) * tint;
            if (s.a <= 0) continue;
            if (out)
                Put(out + std::size_t(i) * 4, s);
            else
                target.SetPixel(c.x0 + i, y, Blend(target.GetPixel(c.x0 + i, y), s));
        }
    });
}

// Sources that leave every row to the per-pixel loop.
struct NoCopy {
    template <class Col>
    void Prepare(const Col*, int, bool) {}
    template <class Row, class Col>
    bool DrawRow(const Row&, const Col*, int, uint8_t*, Color) const {
        return false;
    }
};

// Holds the caller's sampler by reference, so it is good only for the length of the DrawQuad call.
// The sampler may be called from several threads at once, and must not itself draw a sampler quad,
// which would refill the columns still in use.
struct FunctionImpl : NoCopy {
    const Sampler& fn;
    explicit FunctionImpl(const Sampler& f) : fn(f) {}
    using Column = float;
    float MakeColumn(float u) const { return u; }
    float MakeRow(float v) const { return v; }
    Color Sample(float u, float v) const { return fn(u, v); }
};

struct SolidImpl {
    Color color;
    struct Column {};
    Column MakeColumn(float) const { return {}; }
    Column MakeRow(float) const { return {}; }
    Color Sample(Column, Column) const { return color; }
    void Prepare(const Column*, int, bool) {}
    // One colour over a row: an opaque one is the same bytes throughout, a translucent one gives
    // the same result for the same pixel, so runs of one colour blend once.
    bool DrawRow(Column, const Column*, int n, uint8_t* out, Color tint) const {
        // Returning true means the row is finished, not that something was drawn. A clear colour
        // therefore also returns true, which spares the per-pixel loop.
        const Color s = color * tint;
        if (s.a <= 0) return true;
        if (s.a >= 1) {
            uint8_t px[4];
            PixelMath::WriteBytes(px, s);
            for (int i = 0; i < n; ++i) std::memcpy(out + std::size_t(i) * 4, px, 4);
            return true;
        }
        uint8_t last[4] = {0, 0, 0, 0}, lastOut[4] = {0, 0, 0, 0};
        // Needed because four zero bytes are a legitimate pixel: without the flag a clear first
        // pixel would match the initial `last` and receive `lastOut` before anything had been
        // blended.
        bool known = false;
        for (int i = 0; i < n; ++i) {
            uint8_t* p = out + std::size_t(i) * 4;
            if (known && std::memcmp(p, last, 4) == 0) {
                std::memcpy(p, lastOut, 4);
                continue;
            }
            // The old bytes have to be saved before Put overwrites them, since they are the key
            // for the next comparison.
            std::memcpy(last, p, 4);
            Put(p, s);
            std::memcpy(lastOut, p, 4);
            known = true;
        }
        return true;
    }
};

struct CoverageImpl {
    const CoverageSource& m;
    explicit CoverageImpl(const CoverageSource& s) : m(s) {}
    using Column = int;
    // The clamp keeps a coordinate that rounds up to 1 on the last column. It needs a width of at
    // least 1, which DrawQuad checks before building this source.
    int MakeColumn(float su) const { return std::clamp(static_cast<int>(su * m.width), 0, m.width - 1); }
    const uint8_t* MakeRow(float sv) const {
        // Coverage rows are stored top first while v grows upwards, hence 1 - sv. With a height of
        // 8, v = 0.0625 gives 7.5 and so row 7, the last one stored.
        int y = std::clamp(static_cast<int>((1 - sv) * m.height), 0, m.height - 1);
        return m.coverage + static_cast<std::size_t>(y) * m.width;
    }
    // Coverage goes into alpha over white, so multiplying by the tint gives the text colour with
    // its alpha scaled by the coverage.
    Color Sample(int x, const uint8_t* row) const { return Color{1, 1, 1, ByteUnit()[row[x]]}; }
    void Prepare(const int*, int, bool) {}
    // Most of a glyph is empty or fully covered: nothing to draw, or the tint's own bytes.
    bool DrawRow(const uint8_t* row, const int* cols, int n, uint8_t* out, Color tint) const {
        const float* f = ByteUnit();
        // Worked out once per row. Full coverage may overwrite the pixel only if the tint is
        // opaque as well; under a translucent tint those pixels still have to blend.
        const Color full = Color{1, 1, 1, f[255]} * tint;
        uint8_t fullBytes[4];
        PixelMath::WriteBytes(fullBytes, full);
        for (int i = 0; i < n; ++i) {
            const uint8_t cov = row[cols[i]];
            uint8_t* p = out + std::size_t(i) * 4;
            if (cov == 255 && full.a >= 1) {
                std::memcpy(p, fullBytes, 4);
                continue;
            }
            const Color s = Color{1, 1, 1, f[cov]} * tint;
            if (s.a > 0) Put(p, s);
        }
        return true;
    }
};

// Texel reads of a texture at wrapped coordinates: straight from the bytes for RGBA32.
template <bool Rgba>
struct Texels {
    // The base pointer is taken once, so the texture must keep its storage while the quad is
    // drawn. The stride assumes four bytes per pixel and is used only in the RGBA32 form; other
    // formats read through GetPixel. Coordinates must already be wrapped, as nothing here checks
    // them.
    const Texture2D* t;
    const uint8_t* base;
    std::size_t stride;
    explicit Texels(const Texture2D* tex)
        : t(tex), base(tex->GetRawTextureData().data()), stride(static_cast<std::size_t>(tex->Width()) * 4) {}
    Color At(int x, int y) const {
        if constexpr (Rgba)
            return ReadBytes(base + y * stride + std::size_t(x) * 4);
        else
            return t->GetPixel(x, y);
    }
};

// Copies a row of texels that map one to one onto the target (white tint): opaque texels are
// copied, clear ones leave the pixel, the rest blend, as the sampled path would.
bool CopyTexelRow(const uint8_t* src, int cols, uint8_t* out) {
    bool opaque = true;
    for (int i = 0; i < cols && opaque; ++i) opaque = src[std::size_t(i) * 4 + 3] == 255;
    if (opaque) {
        std::memmove(out, src, std::size_t(cols) * 4);  // a texture drawn onto itself stays whole
        return true;
    }
    for (int i = 0; i < cols; ++i) {
        const uint8_t* p = src + std::size_t(i) * 4;
        if (p[3] == 255)
            std::memcpy(out + std::size_t(i) * 4, p, 4);
        else if (p[3] != 0)
            Put(out + std::size_t(i) * 4, ReadBytes(p));
    }
    return true;
}

template <bool Rgba>
struct PointImpl {
    Texels<Rgba> tex;
    Rect uv;
    bool unit = false;
    PointImpl(const Texture2D* t, Rect r) : tex(t), uv(r) {}
    using Column = int;
    // Floor, not truncation, keeps coordinates below zero in their own texel: -0.1 on a width of 4
    // is -0.4 and must become -1 before wrapping, whereas truncation would give 0 and make texel 0
    // twice as wide.
    int MakeColumn(float u) const {
        float tu = uv.x + u * uv.width;
        return tex.t->WrapX(static_cast<int>(std::floor(tu * tex.t->Width())));
    }
    int MakeRow(float v) const {
        float tv = uv.y + v * uv.height;
        return tex.t->WrapY(static_cast<int>(std::floor(tv * tex.t->Height())));
    }
    Color Sample(int x, int y) const { return tex.At(x, y); }
    void Prepare(const int* cols, int n, bool copyable) {
        // Rows can be copied when the columns step by exactly one texel. Columns 5, 6, 7 qualify,
        // while 5, 5, 6 from an enlarged picture or 7, 0 from a wrapped one do not. The rows need
        // no such test, because each is copied on its own.
        unit = copyable && Rgba;
        for (int i = 1; i < n && unit; ++i) unit = cols[i] == cols[0] + i;
    }
    bool DrawRow(int y, const int* cols, int n, uint8_t* out, Color) const {
        if (!unit) return false;
        return CopyTexelRow(tex.base + y * tex.stride + std::size_t(cols[0]) * 4, n, out);
    }
};

// Bilinear as Texture2D::GetPixelBilinear, split into its column and row halves.
template <bool Rgba>
struct BilinearImpl {
    Texels<Rgba> tex;
    Rect uv;
    bool unit = false;
    BilinearImpl(const Texture2D* t, Rect r) : tex(t), uv(r) {}
    using Column = PixelMath::BilinearAxis;
    Column MakeColumn(float u) const { return PixelMath::BilinearX(*tex.t, uv.x + u * uv.width); }
    Column MakeRow(float v) const { return PixelMath::BilinearY(*tex.t, uv.y + v * uv.height); }
    Color Sample(const Column& x, const Column& y) const {
        // An axis without a valid position reads as clear, which the per-pixel loop then skips.
        if (!x.valid || !y.valid) return {};
        return PixelMath::Bilinear(tex.At(x.a, y.a), tex.At(x.b, y.a), tex.At(x.a, y.b), tex.At(x.b, y.b), x.t, y.t);
    }
    // A weight of exactly zero gives the first texel exactly.
    void Prepare(const Column* cols, int n, bool copyable) {
        unit = copyable && Rgba;
        for (int i = 0; i < n && unit; ++i) unit = cols[i].valid && cols[i].t == 0 && cols[i].a == cols[0].a + i;
        // One number for the whole quad, taken before its rows are shared out, lets a worker reuse
        // converted rows within the quad and keeps it from picking up rows of another texture.
        quad = NextQuad();
        // Collects the span of source columns that the quad reads, so that only this part of a row
        // is converted. Where reads wrap, for instance from column 255 to column 0, the span grows
        // to the whole row.
        lo = std::numeric_limits<int>::max(), hi = -1;
        for (int i = 0; i < n; ++i)
            if (cols[i].valid) lo = std::min({lo, cols[i].a, cols[i].b}), hi = std::max({hi, cols[i].a, cols[i].b});
    }
    bool DrawRow(const Column& y, const Column* cols, int n, uint8_t* out, Color tint) const {
        if (!Rgba || !y.valid) return false;
        // With no vertical weight the second source row contributes nothing, so a one-to-one row
        // can be copied even from a texture with bilinear filtering.
        if (unit && y.t == 0) return CopyTexelRow(tex.base + y.a * tex.stride + std::size_t(cols[0].a) * 4, n, out);
#if defined(__SSE2__)
        // No column is valid, so the span is empty and its size could not be computed. The
        // per-pixel loop takes the row and finds every sample clear.
        if (hi < lo) return false;
        // Where the four texels are the same bytes the sample is that texel exactly, so uniform
        // areas (clear ones above all) need no arithmetic; elsewhere the two source rows are
        // taken as floats, each converted once for the rows of the quad that read it.
        const std::size_t span = std::size_t(hi - lo + 1) * 4;
        const uint8_t* bytesA = tex.base + y.a * tex.stride;
        const uint8_t* bytesB = tex.base + y.b * tex.stride;
        const std::vector<float>* rowA = nullptr;
        const std::vector<float>* rowB = nullptr;
        const bool white = tint == Color::White();
        const __m128 ty = _mm_set1_ps(y.t), vt = _mm_setr_ps(tint.r, tint.g, tint.b, tint.a);
        for (int i = 0; i < n; ++i) {
            const Column& x = cols[i];
            if (!x.valid) continue;
            uint8_t* p = out + std::size_t(i) * 4;
            uint32_t t00, t10, t01, t11;
            std::memcpy(&t00, bytesA + std::size_t(x.a) * 4, 4);
            std::memcpy(&t10, bytesA + std::size_t(x.b) * 4, 4);
            std::memcpy(&t01, bytesB + std::size_t(x.a) * 4, 4);
            std::memcpy(&t11, bytesB + std::size_t(x.b) * 4, 4);
            // Comparing whole pixels as 32-bit words tests all four channels at once.
            if (t00 == t10 && t00 == t01 && t00 == t11) {
                const uint8_t* texel = bytesA + std::size_t(x.a) * 4;
                if (white) {
                    if (texel[3] == 255)
                        std::memcpy(p, texel, 4);
                    else if (texel[3] != 0)
                        Put(p, ReadBytes(texel));
                    continue;
                }
                const Color c = ReadBytes(texel) * tint;
                if (c.a > 0) Put(p, c);
                continue;
            }
            // Converted at the first pixel that needs arithmetic, so a row of uniform areas
            // converts nothing. Fetching rowB cannot evict rowA, because the cache spares the slot
            // used just before; a third fetch while both are in use would break that.
            if (!rowA) {
                rowA = &Rows().Get(quad, y.a, bytesA + std::size_t(lo) * 4, span);
                rowB = &Rows().Get(quad, y.b, bytesB + std::size_t(lo) * 4, span);
            }
            // The float rows begin at column lo, not at column 0. With lo = 10, column 12 starts
            // at float (12 - 10) * 4 = 8.
            const std::size_t a = std::size_t(x.a - lo) * 4, b = std::size_t(x.b - lo) * 4;
            const __m128 tx = _mm_set1_ps(x.t);
            const __m128 c00 = _mm_loadu_ps(&(*rowA)[a]), c10 = _mm_loadu_ps(&(*rowA)[b]);
            const __m128 c01 = _mm_loadu_ps(&(*rowB)[a]), c11 = _mm_loadu_ps(&(*rowB)[b]);
            // Blends along x in each source row first, then along y between the two results, and
            // applies the tint last. The order matters, because the bytes have to match those of
            // the per-pixel loop.
            const __m128 bottom = _mm_add_ps(c00, _mm_mul_ps(_mm_sub_ps(c10, c00), tx));
            const __m128 top = _mm_add_ps(c01, _mm_mul_ps(_mm_sub_ps(c11, c01), tx));
            const __m128 sv = _mm_mul_ps(_mm_add_ps(bottom, _mm_mul_ps(_mm_sub_ps(top, bottom), ty)), vt);
            alignas(16) float sf[4];
            _mm_store_ps(sf, sv);
            if (sf[3] <= 0) continue;
            // An opaque result needs no look at the target and is stored straight from the vector;
            // translucent ones take the shared Put, so blending has one definition.
            if (sf[3] >= 1) {
                StoreBytes(p, sv);
                continue;
            }
            Put(p, Color(sf[0], sf[1], sf[2], sf[3]));
        }
        return true;
#else
        (void)tint;
        return false;
#endif
    }
    int lo = 0, hi = -1;  // the source columns the quad reads
    unsigned long quad = 0;  // which quad this is, for the rows kept as floats
};

// The source is taken by value, so what Prepare stores in it belongs to this one quad.
template <class Impl>
void Draw(Texture2D& target, Rect rect, Rect clip, Color tint, Impl impl) {
    Cover c;
    if (Covered(target, rect, clip, tint, c)) Rasterise(target, c, tint, impl);
}

}  // namespace

void DrawQuad(Texture2D& target, Rect rect, Rect clip, Color tint, const Sampler& sampler) {
    Draw(target, rect, clip, tint, FunctionImpl(sampler));
}

void DrawQuad(Texture2D& target, Rect rect, Rect clip, Color tint, const SolidSource& source) {
    SolidImpl impl;
    impl.color = source.color;
    Draw(target, rect, clip, tint, impl);
}

void DrawQuad(Texture2D& target, Rect rect, Rect clip, Color tint, const CoverageSource& source) {
    // An empty source would leave the clamps in MakeColumn and MakeRow with an upper limit below
    // the lower one.
    if (!source.coverage || source.width <= 0 || source.height <= 0) return;
    Draw(target, rect, clip, tint, CoverageImpl(source));
}

void DrawQuad(Texture2D& target, Rect rect, Rect clip, Color tint, const TextureSource& source) {
    const Texture2D* t = source.texture;
    if (!t || t->Width() <= 0) {
        if (source.alwaysBilinear) return;  // a bilinear read of nothing is clear
        // Without a texture the quad becomes a plain box in the tint's colour, which is how an
        // Image without a sprite is drawn.
        DrawQuad(target, rect, clip, tint, SolidSource{Color::White()});
        return;
    }
    if (t->Height() <= 0) return;  // every read is clear
    const bool rgba = t->Format() == TextureFormat::RGBA32;
    // Format and filter are decided once here and become template arguments, so the pixel loops do
    // not test them again.
    if (t->filterMode == FilterMode::Point && !source.alwaysBilinear) {
        if (rgba)
            Draw(target, rect, clip, tint, PointImpl<true>(t, source.uv));
        else
            Draw(target, rect, clip, tint, PointImpl<false>(t, source.uv));
        return;
    }
    if (rgba)
        Draw(target, rect, clip, tint, BilinearImpl<true>(t, source.uv));
    else
        Draw(target, rect, clip, tint, BilinearImpl<false>(t, source.uv));
}

}  // namespace Raster

namespace {

struct Registered {
    Ref<Camera> camera;
    CameraEvent when;
    std::shared_ptr<CommandBuffer> buffer;
};

// The owner pointer serves only for comparison on removal and is never followed, as the owner may
// be gone by then. Whether it still exists is read from the life token, which the entry shares.
struct Effect {
    Ref<Camera> camera;
    const Trackable* owner;
    std::shared_ptr<LifeToken> life;
    CameraRenderer::ImageEffect fn;
};

// The list is a function-local static, so it exists at first use even during static
// initialisation. That first use also registers the reset that empties it, exactly once; the two
// lists below work the same way.
std::vector<Effect>& Effects() {
    static std::vector<Effect> list;
    static bool reg = [] {
        RegisterReset([] { list.clear(); });
        return true;
    }();
    (void)reg;
    return list;
}

struct Rendered {
    Ref<Camera> camera;
    const Trackable* owner;
    std::shared_ptr<LifeToken> life;
    std::function<void()> fn;
};

std::vector<Rendered>& RenderedCallbacks() {
    static std::vector<Rendered> list;
    static bool reg = [] {
        RegisterReset([] { list.clear(); });
        return true;
    }();
    (void)reg;
    return list;
}

std::vector<Registered>& Buffers() {
    static std::vector<Registered> list;
    static bool reg = [] {
        RegisterReset([] { list.clear(); });
        return true;
    }();
    (void)reg;
    return list;
}

Raster::TextureSource TextureSampler(const Texture2D* t, Rect uv) { return {t, uv}; }

// Maps world points of one canvas (or of sprites) to target pixels.
using PixelMap = std::function<Vector2(Vector3)>;

// Gives the upright box around the four mapped corners. A square of side 2 turned by 45 degrees
// thus yields a box of side about 2.83, and mirroring is lost because the corners are sorted by
// size.
Rect MapLocalRect(const Transform* t, Rect local, const PixelMap& map) {
    Matrix4x4 m = t->LocalToWorldMatrix();
    Vector3 c[4] = {{local.xMin(), local.yMin(), 0},
                    {local.xMin(), local.yMax(), 0},
                    {local.xMax(), local.yMax(), 0},
                    {local.xMax(), local.yMin(), 0}};
    float xmin = 1e30f, ymin = 1e30f, xmax = -1e30f, ymax = -1e30f;
    for (auto& p : c) {
        Vector2 q = map(m.MultiplyPoint(p));
        xmin = std::min(xmin, q.x), ymin = std::min(ymin, q.y), xmax = std::max(xmax, q.x), ymax = std::max(ymax, q.y);
    }
    return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

// Rectangles that do not meet give a size of zero, not a negative one: 0 to 10 against 20 to 30
// starts at 20 with width 0. As a clip this lets nothing through.
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// The clip rectangle of the masks above (and on) a graphic's object.
Rect ClipOf(const SceneObject* obj, Rect clip, const PixelMap& map) {
    // Starts at the object itself and goes up to the root, so nested masks keep narrowing the
    // clip. A mask clips by the upright box of its rectangle, not by the shape of its picture.
    for (const SceneObject* o = obj; o; o = o->Parent()) {
        bool masked = false;
        for (auto* m : o->GetComponents<Mask>()) masked |= m->Enabled();
        for (auto* m : o->GetComponents<RectMask2D>()) masked |= m->Enabled();
        if (!masked) continue;
        auto* rt = dynamic_cast<const RectTransform*>(o->GetTransform());
        if (rt) clip = Intersect(clip, MapLocalRect(rt, rt->GetRect(), map));
    }
    return clip;
}

// Draws a texture through a material's own shader first (the UI blurs and effects).
std::shared_ptr<Texture2D> ThroughMaterial(const Texture2D* src, const Material* m, Rect pixels) {
    // Null tells the caller to draw the texture directly, which also covers the default UI shader,
    // where an extra pass is not needed.
    if (!src || !m || !m->GetShader()) return nullptr;
    if (m->GetShader() == Material::DefaultUIMaterial()->GetShader()) return nullptr;
    // Never larger than a picture may be: the size comes from content.
    constexpr int maxSide = 8192;
    // The size is that of the quad on the target, rounded and at least 1. The saturating cast
    // comes before the clamp because converting a float beyond the range of int is undefined.
    int w = std::clamp(SaturatingCast<int>(std::round(std::fabs(pixels.width))), 1, maxSide);
    int h = std::clamp(SaturatingCast<int>(std::round(std::fabs(pixels.height))), 1, maxSide);
    auto out = std::make_shared<Texture2D>(w, h);
    Graphics::Blit(src, *out, m, -1);
    return out;
}

void DrawText(const Text& text, Texture2D& target, Rect clip, Color tint, const PixelMap& map) {
    const RectTransform* rt = text.GetRectTransform();
    DrawTextLines(text, target, clip, tint, [&](Rect local) { return MapLocalRect(rt, local, map); });
}

void DrawGraphic(Graphic& g, Texture2D& target, Rect clipAll, const PixelMap& map) {
    const RectTransform* rt = g.GetRectTransform();
    if (!rt) return;
    // A mask that hides its own graphic only clips.
    if (auto* mask = g.Owner()->GetComponent<Mask>(); mask && mask->Enabled() && !mask->showMaskGraphic) return;
    Rect clip = ClipOf(g.Owner(), clipAll, map);
    Color tint = g.GetColor();
    // The effective alpha replaces the colour's own alpha; it is not multiplied by it here.
    tint.a = g.EffectiveAlpha();
    Rect local = rt->GetRect();
    if (auto* text = dynamic_cast<Text*>(&g)) {
        DrawText(*text, target, clip, tint, map);
        return;
    }
    if (auto* raw = dynamic_cast<RawImage*>(&g)) {
        const Texture2D* px = PixelsOf(raw->GetTexture().get());
        Rect pixels = MapLocalRect(rt, local, map);
        Rect uv = raw->uvRect;
        auto shaded = ThroughMaterial(px, g.GetMaterial().get(), pixels);
        if (shaded) {
            // The shader drew the uv rect's whole texture; sample it as drawn.
            Raster::DrawQuad(target, pixels, clip, tint, TextureSampler(shaded.get(), uv));
            return;
        }
        // A texture that is set but has no pixels draws nothing, whereas no texture at all falls
        // through to a box in the tint's colour.
        if (!px && raw->GetTexture()) return;
        Raster::DrawQuad(target, pixels, clip, tint, TextureSampler(px, uv));
        return;
    }
    if (auto* image = dynamic_cast<Image*>(&g)) {
        auto sprite = image->GetSprite();
        const Texture2D* px = sprite ? sprite->TextureRaw() : nullptr;
        Rect uv = sprite ? sprite->UvRect() : Rect{0, 0, 1, 1};
        if (image->type == Image::Type::Filled) {
            float f = image->FillAmount();
            if (f <= 0) return;
            if (image->fillMethod == Image::FillMethod::Horizontal) {
                // Rectangle and uv shrink by the same fraction, so the picture is cut off, not
                // squeezed. With width 200, uv width 0.5 and fill 0.25, the cuts are 150 and
                // 0.375, leaving 50 pixels that show 0.125 of uv. Origin 0 keeps the low edge; any
                // other value moves both starts by the cut and keeps the high edge.
                float cut = local.width * (1 - f), ucut = uv.width * (1 - f);
                if (image->fillOrigin == 0)
                    local.width -= cut, uv.width -= ucut;
                else
                    local.x += cut, local.width -= cut, uv.x += ucut, uv.width -= ucut;
            } else if (image->fillMethod == Image::FillMethod::Vertical) {
                float cut = local.height * (1 - f), vcut = uv.height * (1 - f);
                if (image->fillOrigin == 0)
                    local.height -= cut, uv.height -= vcut;
                else
                    local.y += cut, local.height -= cut, uv.y += vcut, uv.height -= vcut;
            }
        }
        Rect pixels = MapLocalRect(rt, local, map);
        if (auto shaded = ThroughMaterial(px, g.GetMaterial().get(), pixels)) {
            Raster::DrawQuad(target, pixels, clip, tint, TextureSampler(shaded.get(), uv));
            return;
        }
        Raster::DrawQuad(target, pixels, clip, tint, TextureSampler(px, uv));
    }
}

std::vector<Canvas*> RootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : Canvas::EnabledCanvases())
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
    return out;
}

// The mask has one bit per layer: layer 5 is tested against 32.
bool InMask(int mask, const SceneObject* o) { return (mask & (1 << o->Layer())) != 0; }

void RunBuffers(const Camera& cam, CameraEvent when, Texture2D& target) {
    // GetCommandBuffers returns a copy of the list, so a buffer may add or remove registrations
    // while it executes without upsetting this loop.
    for (auto& b : CameraRenderer::GetCommandBuffers(&cam, when)) b->Execute(target);
}

// How a root canvas maps world points to target pixels: overlay canvases put world units on
// pixels; camera canvases (placed in their camera's view first) and world canvases go through the
// camera, as hit tests do. Empty when the canvas cannot be drawn here.
PixelMap CanvasMap(Canvas& root, const Camera* camera) {
    // Fitting happens here, before any graphic is mapped, so the returned function and the
    // transforms it is used with agree. The camera is captured as a bare pointer, so the map must
    // not be kept beyond the render it was made for.
    if (!root.GetRectTransform()) return {};
    if (root.IsScreenOverlay()) {
        root.FitToScreen();  // over the screen as it is now, wherever its parents moved it
        return [](Vector3 p) { return Vector2{p.x, p.y}; };
    }
    if (!camera) return {};
    if (root.renderMode == RenderMode::ScreenSpaceCamera) root.FitToScreen();
    return [camera](Vector3 p) {
        Vector3 s = camera->WorldToScreenPoint(p);
        return Vector2{s.x, s.y};
    };
}

// Something a camera draws, in the shared draw order.
struct DrawItem {
    // Exactly one of sprite and graphic is set, and map goes with graphic. It points into the list
    // of canvases in Render, so that list must not grow once items refer to it.
    DrawOrderKey key;
    SpriteRenderer* sprite = nullptr;
    Graphic* graphic = nullptr;
    const PixelMap* map = nullptr;
};

void DrawSprite(SpriteRenderer& s, const Camera& camera, Texture2D& target, Rect px) {
    auto sprite = s.GetSprite();
    Vector2 size = sprite->Size(), pivot = sprite->NormalizedPivot();
    // Places the pivot at the local origin. A sprite of 2 by 4 with pivot (0.5, 0) covers x from
    // -1 to 1 and y from 0 to 4.
    Rect local{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    // Negating both start and width mirrors about the pivot, not about the middle: a span from
    // -0.5 to 1.5 becomes one from 0.5 down to -1.5.
    if (s.flipX) local.x = -local.x, local.width = -local.width;
    if (s.flipY) local.y = -local.y, local.height = -local.height;
    Matrix4x4 m = s.GetTransform()->LocalToWorldMatrix();
    // Two opposite corners are mapped and their signed difference becomes the size. A flip or a
    // negative scale therefore reaches DrawQuad as a negative width or height and mirrors the
    // picture, which a sorted bounding box would lose.
    Vector3 a = camera.WorldToScreenPoint(m.MultiplyPoint({local.x, local.y, 0}));
    Vector3 b = camera.WorldToScreenPoint(m.MultiplyPoint({local.x + local.width, local.y + local.height, 0}));
    Raster::DrawQuad(target, Rect(a.x, a.y, b.x - a.x, b.y - a.y), px, s.GetColor(),
                     TextureSampler(sprite->TextureRaw(), sprite->UvRect()));
}

// Draws the graphics of the given root canvases in the shared draw order.
void DrawCanvasGraphics(const std::vector<std::pair<Canvas*, PixelMap>>& roots, Texture2D& target, Rect viewport) {
    // A graphic is matched by its root canvas, so those on nested canvases are drawn with the
    // root's map. Walking all graphics once, rather than canvas by canvas, keeps the shared order
    // across several roots.
    for (Graphic* g : Graphic::GraphicsInDrawOrder()) {
        Canvas* c = g->GetCanvas();
        if (!c) continue;
        Canvas* root = c->RootCanvas();
        for (const auto& [r, map] : roots)
            if (r == root) {
                DrawGraphic(*g, target, viewport, map);
                break;
            }
    }
}

}  // namespace

void CameraRenderer::DrawCanvas(Canvas& root, Texture2D& target, Rect px, const Camera* camera) {
    PixelMap map = CanvasMap(root, camera);
    if (!map) return;
    DrawCanvasGraphics({{&root, std::move(map)}}, target, px);
}

void CameraRenderer::Render(Camera& camera, Texture2D* screen) {
    // The camera's own target texture wins over the screen passed in; with neither there is
    // nothing to draw on.
    Texture2D* target = camera.targetTexture ? PixelsOf(camera.targetTexture.get()) : screen;
    if (!target) return;
    Rect px = camera.PixelRect();
    if (camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox) {
        Color bg = camera.backgroundColor;
        // A viewport covering the whole target can be filled directly, which keeps the
        // background's alpha. A smaller one is drawn as a quad with alpha forced to 1, so that it
        // replaces the old pixels instead of blending with them. Other clear flags leave earlier
        // content in place, letting one camera draw over another.
        if (px.x <= 0 && px.y <= 0 && px.width >= target->Width() && px.height >= target->Height())
            target->Fill(bg);
        else
            Raster::DrawQuad(*target, px, px, Color::White(), Raster::SolidSource{Color(bg.r, bg.g, bg.b, 1)});
    }
    RunBuffers(camera, CameraEvent::BeforeForwardOpaque, *target);

    // Sprites and the canvases this camera draws, in the shared draw order.
    std::vector<std::pair<Canvas*, PixelMap>> canvases;
    for (Canvas* c : RootCanvases()) {
        // Overlay canvases lie above all cameras and are drawn by RenderScreen after the last of
        // them.
        if (c->IsScreenOverlay()) continue;
        if (c->renderMode == RenderMode::ScreenSpaceCamera && c->WorldCamera() != &camera) continue;
        if (!InMask(camera.cullingMask, c->Owner())) continue;
        if (PixelMap map = CanvasMap(*c, &camera)) canvases.emplace_back(c, std::move(map));
    }
    std::vector<DrawItem> items;
    for (SpriteRenderer* s : SpriteRenderer::EnabledRenderers())
        if (s->IsActiveAndEnabled() && s->GetSprite() && InMask(camera.cullingMask, s->Owner()))
            items.push_back({DrawOrderOf(*s), s, nullptr, nullptr});
    if (!canvases.empty())
        for (Graphic* g : Graphic::GraphicsInDrawOrder()) {
            Canvas* c = g->GetCanvas();
            Canvas* root = c ? c->RootCanvas() : nullptr;
            for (const auto& [r, map] : canvases)
                if (r == root) {
                    items.push_back({g->DrawOrder(), nullptr, g, &map});
                    break;
                }
        }
    // The sort must be stable: items with equal keys keep the order in which they were added,
    // which puts sprites before graphics and leaves graphics in their own draw order.
    std::stable_sort(items.begin(), items.end(),
                     [](const DrawItem& a, const DrawItem& b) { return DrawsBelow(a.key, b.key); });
    for (const DrawItem& item : items) {
        if (item.sprite)
            DrawSprite(*item.sprite, camera, *target, px);
        else
            DrawGraphic(*item.graphic, *target, px, *item.map);
    }

    RunBuffers(camera, CameraEvent::BeforeImageEffects, *target);
    if (auto* obj = camera.Owner()) {
        for (auto* effect : obj->GetComponents<PostProcessEffect>())
            if (effect->IsActiveAndEnabled()) effect->Apply(*target);
        for (auto* layer : obj->GetComponents<PostProcessLayer>())
            if (layer->IsActiveAndEnabled()) layer->Apply(*target);
    }
    // Entries whose camera or owner is gone are dropped before any effect is called. The loop
    // below then runs over a copy, since an effect may change the list.
    std::erase_if(Effects(), [](const Effect& e) { return !e.camera || !e.life || !e.life->alive; });
    for (auto& e : std::vector<Effect>(Effects())) {
        if (e.camera.Get() != &camera) continue;
        // The effect reads from a snapshot and writes to the target, so it never samples pixels it
        // has already changed. Several effects chain, each seeing the result of the one before.
        Texture2D src(target->Width(), target->Height());
        src.SetPixels32(target->GetPixels32());
        e.fn(src, *target);
    }
    RunBuffers(camera, CameraEvent::AfterImageEffects, *target);
    RunBuffers(camera, CameraEvent::AfterEverything, *target);
    target->IncrementUpdateCount();
    if (camera.targetTexture) camera.targetTexture->IncrementUpdateCount();
    auto& rendered = RenderedCallbacks();
    if (!rendered.empty()) {
        std::erase_if(rendered, [](const Rendered& r) { return !r.camera || !r.life || !r.life->alive; });
        // Life is tested again just before the call because an earlier callback in this same loop
        // may have destroyed the owner of a later one. The copy keeps the loop valid when
        // callbacks register or remove entries.
        for (auto& r : std::vector<Rendered>(rendered))
            if (r.camera.Get() == &camera && r.life->alive) r.fn();
    }
}

void CameraRenderer::RenderTargets() {
    // Being static, the list would be refilled under the loop if rendering a camera led back into
    // this method, so it must not be called from effects or callbacks.
    static std::vector<Camera*> cameras;  // reused each frame
    Camera::AllCameras(cameras);
    for (Camera* c : cameras)
        if (c->targetTexture) Render(*c);
}

std::shared_ptr<Texture2D> CameraRenderer::RenderScreen() {
    // A size of at least 1 by 1 keeps the texture valid when the screen reports none. Cameras with
    // a target texture are skipped below, so what their textures show is whatever was last
    // rendered into them.
    auto screen = std::make_shared<Texture2D>(std::max(1, Screen::Width()), std::max(1, Screen::Height()));
    screen->Fill(Color::Black());
    for (Camera* c : Camera::AllCameras())
        if (!c->targetTexture) Render(*c, screen.get());
    std::vector<std::pair<Canvas*, PixelMap>> overlays;
    for (Canvas* c : RootCanvases())
        if (c->IsScreenOverlay())
            if (PixelMap map = CanvasMap(*c, nullptr)) overlays.emplace_back(c, std::move(map));
    DrawCanvasGraphics(overlays, *screen, Raster::FullClip(*screen));
    return screen;
}

void CameraRenderer::Install() {
    // The initialiser of the static runs once, so repeated calls to Install do not make the
    // cameras render twice in a frame.
    static bool installed = [] {
        Engine::AddPhaseHook(FramePhase::Render, [] { RenderTargets(); });
        return true;
    }();
    (void)installed;
}

namespace {
// The render pass is part of the platform from the start of the run.
[[maybe_unused]] const bool s_installRenderPass = (CameraRenderer::Install(), true);
}  // namespace

void CameraRenderer::AddCommandBuffer(Camera* camera, CameraEvent when, std::shared_ptr<CommandBuffer> buffer) {
    // A null camera or buffer is ignored. The same buffer may be registered twice and then
    // executes twice, but one RemoveCommandBuffer with the same camera and event takes out both.
    if (!camera || !buffer) return;
    Buffers().push_back({Ref<Camera>(camera), when, std::move(buffer)});
}

void CameraRenderer::RemoveCommandBuffer(Camera* camera, CameraEvent when, const std::shared_ptr<CommandBuffer>& b) {
    std::erase_if(Buffers(),
                  [&](const Registered& r) { return r.camera.Get() == camera && r.when == when && r.buffer == b; });
}

void CameraRenderer::RemoveCommandBuffers(Camera* camera) {
    // Also clears out entries whose camera no longer exists.
    std::erase_if(Buffers(), [&](const Registered& r) { return r.camera.Get() == camera || !r.camera; });
}

std::vector<std::shared_ptr<CommandBuffer>> CameraRenderer::GetCommandBuffers(const Camera* camera, CameraEvent when) {
    std::vector<std::shared_ptr<CommandBuffer>> out;
    for (auto& r : Buffers())
        if (r.camera && r.camera.Get() == camera && r.when == when) out.push_back(r.buffer);
    return out;
}

void CameraRenderer::AddImageEffect(Camera* camera, const Trackable* owner, ImageEffect effect) {
    if (!camera || !owner || !effect) return;
    // The life token is taken now, while the owner certainly exists, so that later checks need not
    // touch the owner itself.
    Effects().push_back({Ref<Camera>(camera), owner, owner->Life(), std::move(effect)});
}

void CameraRenderer::RemoveImageEffects(const Trackable* owner) {
    // Removes the owner's effects on every camera, not just one.
    std::erase_if(Effects(), [owner](const Effect& e) { return e.owner == owner; });
}

void CameraRenderer::AddRenderedCallback(Camera* camera, const Trackable* owner, std::function<void()> callback) {
    if (!camera || !owner || !callback) return;
    RenderedCallbacks().push_back({Ref<Camera>(camera), owner, owner->Life(), std::move(callback)});
}

void CameraRenderer::RemoveRenderedCallbacks(const Trackable* owner) {
    std::erase_if(RenderedCallbacks(), [owner](const Rendered& r) { return r.owner == owner; });
}

bool CaptureScreenToPng(const std::string& path) {
    auto screen = CameraRenderer::RenderScreen();
    // A device's screen has no holes: what the cameras left transparent shows black (blending
    // already weighs a colour over a clear pixel as over black).
    for (int y = 0; y < screen->Height(); ++y)
        for (int x = 0; x < screen->Width(); ++x) {
            Color c = screen->GetPixel(x, y);
            // A half-transparent pixel keeps its colour and only its alpha becomes 1. A fully
            // clear one is set to black explicitly, because its colour channels may still hold
            // something that was never visible.
            if (c.a < 1) screen->SetPixel(x, y, c.a > 0 ? Color(c.r, c.g, c.b, 1) : Color::Black());
        }
    if (!TextureIO::SavePNG(*screen, path)) {
        Log::Error("Screen capture could not be written: " + path);
        return false;
    }
    return true;
}

}  // namespace Platform
