/*
 * Paints into pixel buffers on the CPU: brush stamps blended source over, texture copies and
 * clears, read-back of render textures, and the canvas look with its optional blend and tint. For
 * a stamp, Stamp turns centre and size into whole pixels, BuildStampMask resamples the brush into
 * a coverage mask, and StampMasked clips that mask to the target and blends. The caller owns the
 * mask and passes it in again, so a run of equal stamps resamples the brush once. Functions that
 * change pixels raise the texture's update count afterwards, and a cached mask relies on that
 * count to notice a changed brush.
 */
#include "platform/render/PaintShaders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/Graphics.h"

namespace Platform::Paint {

void BuildStampMask(const Texture2D& brush, int width, int height, StampMask& mask) {
    width = std::max(0, width);
    height = std::max(0, height);
    // The key is the brush's address, its update count and the size, not its pixels: a brush
    // edited without its count rising keeps the old mask. A mask of zero area has empty coverage
    // and is simply made again.
    if (mask.source == &brush && mask.sourceVersion == brush.UpdateCount() && mask.width == width &&
        mask.height == height && !mask.coverage.empty())
        return;
    mask.width = width;
    mask.height = height;
    mask.source = &brush;
    mask.sourceVersion = brush.UpdateCount();
    // Zeroed before the brush is checked, so a brush without pixels yields a full-sized mask that
    // paints nothing, and StampMasked can still index width x height bytes.
    mask.coverage.assign(std::size_t(width) * height, 0);
    if (brush.Width() <= 0 || brush.Height() <= 0) return;
    // RGB24 holds no alpha, so its grey level serves as coverage: white paints fully, black not at
    // all.
    const bool hasAlpha = brush.Format() != TextureFormat::RGB24;
    const int bw = brush.Width(), bh = brush.Height();
    // Bilinear at texel centres, clamped at the brush's edges whatever its wrap mode: a stamp
    // never picks up the opposite side of its texture.
    auto coverage = [&](int x, int y) {
        Color c = brush.GetPixel(std::clamp(x, 0, bw - 1), std::clamp(y, 0, bh - 1));
        return hasAlpha ? c.a : c.Grayscale();
    };
    for (int y = 0; y < height; ++y) {
        // Maps the pixel centre into brush texels. A brush 2 texels high stretched to 4 gives
        // -0.25, 0.25, 0.75 and 1.25; the second row takes 75% of texel 0 and 25% of texel 1.
        const float fy = (y + 0.5f) / height * bh - 0.5f;
        // This has to be floor, not a plain cast: -0.25 must give row -1 with weight 0.75, where
        // both rows clamp to 0. A cast would give row 0 and a negative weight.
        const int y0 = int(std::floor(fy));
        const float ty = fy - y0;
        for (int x = 0; x < width; ++x) {
            const float fx = (x + 0.5f) / width * bw - 0.5f;
            const int x0 = int(std::floor(fx));
            const float tx = fx - x0;
            const float bottom = coverage(x0, y0) * (1 - tx) + coverage(x0 + 1, y0) * tx;
            const float top = coverage(x0, y0 + 1) * (1 - tx) + coverage(x0 + 1, y0 + 1) * tx;
            mask.coverage[std::size_t(y) * width + x] = Color32::ToByte(bottom * (1 - ty) + top * ty);
        }
    }
}

// The tile's colour and alpha multiply the brush colour first, then the blend is the plain
// overload's. That overload takes over when there is no tile or the tile has no pixels.
void StampMasked(Texture2D& target, const StampMask& mask, int x0, int y0, Color color, const Texture2D* tile) {
    if (!tile || tile->Width() <= 0 || tile->Height() <= 0) {
        StampMasked(target, mask, x0, y0, color);
        return;
    }
    const int tw = target.Width(), th = target.Height();
    // The part of the stamp inside the target, ends exclusive. A stamp 10 wide at x0 = -3 on a
    // target 100 wide covers columns 0 to 6 and reads its mask from column 3.
    const int xa = std::max(0, x0), xb = std::min(tw, x0 + mask.width);
    const int ya = std::max(0, y0), yb = std::min(th, y0 + mask.height);
    // The negated test also turns away a NaN alpha. Nothing is written yet, so the update count
    // stays as it was.
    if (xb <= xa || yb <= ya || !(color.a > 0)) return;
    const int tileW = tile->Width(), tileH = tile->Height();
    const float srcA = std::clamp(color.a, 0.0f, 1.0f);
    if (target.Format() == TextureFormat::RGBA32 && tile->Format() == TextureFormat::RGBA32) {
        // 8-bit, as the plain stamp: a = coverage x colour alpha x tile alpha, colour x tile colour.
        const unsigned r8 = Color32::ToByte(std::clamp(color.r, 0.0f, 1.0f)),
                       g8 = Color32::ToByte(std::clamp(color.g, 0.0f, 1.0f)),
                       b8 = Color32::ToByte(std::clamp(color.b, 0.0f, 1.0f));
        const unsigned alpha8 = Color32::ToByte(srcA);
        const uint8_t* tiles = tile->GetRawTextureData().data();
        uint8_t* bytes = target.GetRawTextureData().data();
        for (int y = ya; y < yb; ++y) {
            const uint8_t* m = &mask.coverage[std::size_t(y - y0) * mask.width + (xa - x0)];
            // Clipping leaves x and y at 0 or more, so the remainders are valid tile positions.
            const uint8_t* tileRow = tiles + std::size_t(y % tileH) * tileW * 4;
            uint8_t* p = bytes + (std::size_t(y) * tw + xa) * 4;
            for (int x = xa; x < xb; ++x, ++m, p += 4) {
                const uint8_t* t = tileRow + std::size_t(x % tileW) * 4;
                // Adding 127 before dividing by 255 rounds to the nearest level. Coverage 200 with
                // colour alpha 128 gives 100, and an opaque tile texel keeps it at 100.
                const unsigned a = (((unsigned(*m) * alpha8 + 127) / 255) * t[3] + 127) / 255;
                if (a == 0) continue;
                const unsigned k = 255 - a;
                // With a = 100, red 255, tile red 128 and 50 underneath: (128 * 100 + 50 * 155 +
                // 127) / 255 = 81. The weights a and k add up to 255, so the result fits a byte.
                p[0] = uint8_t((((r8 * t[0] + 127) / 255) * a + p[0] * k + 127) / 255);
                p[1] = uint8_t((((g8 * t[1] + 127) / 255) * a + p[1] * k + 127) / 255);
                p[2] = uint8_t((((b8 * t[2] + 127) / 255) * a + p[2] * k + 127) / 255);
                p[3] = uint8_t((255 * a + p[3] * k + 127) / 255);
            }
        }
        target.IncrementUpdateCount();
        return;
    }
    // Other format pairs go through GetPixel and SetPixel, with the same formula in floats.
    for (int y = ya; y < yb; ++y)
        for (int x = xa; x < xb; ++x) {
            const Color t = tile->GetPixel(x % tileW, y % tileH);
            const float a = mask.coverage[std::size_t(y - y0) * mask.width + (x - x0)] * (1.0f / 255.0f) * srcA *
                            std::clamp(t.a, 0.0f, 1.0f);
            if (a <= 0) continue;
            const float r = std::clamp(color.r * t.r, 0.0f, 1.0f), g = std::clamp(color.g * t.g, 0.0f, 1.0f),
                        b = std::clamp(color.b * t.b, 0.0f, 1.0f);
            const Color d = target.GetPixel(x, y);
            target.SetPixel(x, y,
                            {r * a + d.r * (1 - a), g * a + d.g * (1 - a), b * a + d.b * (1 - a), a + d.a * (1 - a)});
        }
    target.IncrementUpdateCount();
}

void StampMasked(Texture2D& target, const StampMask& mask, int x0, int y0, Color color) {
    const int tw = target.Width(), th = target.Height();
    const int xa = std::max(0, x0), xb = std::min(tw, x0 + mask.width);
    const int ya = std::max(0, y0), yb = std::min(th, y0 + mask.height);
    if (xb <= xa || yb <= ya || !(color.a > 0)) return;
    const float srcA = std::clamp(color.a, 0.0f, 1.0f);
    const float sr = std::clamp(color.r, 0.0f, 1.0f), sg = std::clamp(color.g, 0.0f, 1.0f),
                sb = std::clamp(color.b, 0.0f, 1.0f);
    // The byte loop further down relies on four bytes per pixel in RGBA order, so other formats
    // are blended through the pixel accessors.
    if (target.Format() != TextureFormat::RGBA32) {
        for (int y = ya; y < yb; ++y)
            for (int x = xa; x < xb; ++x) {
                float a = mask.coverage[std::size_t(y - y0) * mask.width + (x - x0)] * (1.0f / 255.0f) * srcA;
                if (a <= 0) continue;
                Color d = target.GetPixel(x, y);
                target.SetPixel(
                    x, y, {sr * a + d.r * (1 - a), sg * a + d.g * (1 - a), sb * a + d.b * (1 - a), a + d.a * (1 - a)});
            }
        target.IncrementUpdateCount();
        return;
    }
    // 8-bit source over, each result rounded to the nearest level: a = coverage x colour alpha,
    // out = src x a + dst x (1 - a), alpha = a + dst alpha x (1 - a).
    const unsigned r8 = Color32::ToByte(sr), g8 = Color32::ToByte(sg), b8 = Color32::ToByte(sb);
    const unsigned alpha8 = Color32::ToByte(srcA);
    uint8_t* bytes = target.GetRawTextureData().data();
    for (int y = ya; y < yb; ++y) {
        // Skips the mask columns that hang over the left edge; from here m and p advance in step.
        const uint8_t* m = &mask.coverage[std::size_t(y - y0) * mask.width + (xa - x0)];
        uint8_t* p = bytes + (std::size_t(y) * tw + xa) * 4;
        for (int x = xa; x < xb; ++x, ++m, p += 4) {
            const unsigned a = (unsigned(*m) * alpha8 + 127) / 255;
            // With a = 0 the formulas would give back the old bytes, so the skip only saves work.
            if (a == 0) continue;
            const unsigned k = 255 - a;
            p[0] = uint8_t((r8 * a + p[0] * k + 127) / 255);
            p[1] = uint8_t((g8 * a + p[1] * k + 127) / 255);
            p[2] = uint8_t((b8 * a + p[2] * k + 127) / 255);
            // The colours are not divided by the resulting alpha: red 255 at a = 100 over clear
            // black stores red 100 and alpha 100.
            p[3] = uint8_t((255 * a + p[3] * k + 127) / 255);
        }
    }
    target.IncrementUpdateCount();
}

void Stamp(Texture2D& target, const Texture2D& brush, Vector2 centre, Vector2 size, Color color, StampMask& cache,
           const Texture2D* tile) {
    // A stamp far off the target (or at no place at all) lands nowhere.
    constexpr float FAR = 1e8f;
    // Written as a negation so that NaN fails it too. The bound also keeps the int conversions,
    // and the corner plus the mask size, within range.
    if (!(std::fabs(centre.x) < FAR && std::fabs(centre.y) < FAR && size.x > 0 && size.y > 0 && size.x < FAR &&
          size.y < FAR))
        return;
    // Sizes round to whole pixels: 2.5 becomes 3, while 0.4 becomes 0 and paints nothing.
    const int w = static_cast<int>(std::lround(size.x)), h = static_cast<int>(std::lround(size.y));
    if (w <= 0 || h <= 0) return;
    BuildStampMask(brush, w, h, cache);
    // The stamp's lower-left pixel: its pixel centres sit symmetrically around the centre.
    const int x0 = static_cast<int>(std::floor(centre.x - w * 0.5f + 0.5f));
    // Centre 10 with height 4 gives floor(8.5) = 8, so rows 8 to 11. Placement is in whole pixels,
    // so the stamp can sit up to half a pixel off its centre.
    const int y0 = static_cast<int>(std::floor(centre.y - h * 0.5f + 0.5f));
    StampMasked(target, cache, x0, y0, color, tile);
}

void CopyTexture(const Texture& src, Texture& dst) {
    const Texture2D* from = PixelsOf(&src);
    Texture2D* to = PixelsOf(&dst);
    if (!from || !to || from == to) return;
    if (from->Width() == to->Width() && from->Height() == to->Height() && from->Format() == to->Format()) {
        to->LoadRawTextureData(from->GetRawTextureData());
    } else {
        // Equal sizes in different formats come here as well, since their raw bytes are laid out
        // differently.
        ResampleInto(*from, *to);
    }
    to->IncrementUpdateCount();
    // A render texture's pixel buffer is an object with a count of its own, so both counts are
    // raised.
    dst.IncrementUpdateCount();
}

void ClearTexture(Texture& dst, Color color) {
    Texture2D* to = PixelsOf(&dst);
    if (!to) return;
    to->Fill(color);
    to->IncrementUpdateCount();
    dst.IncrementUpdateCount();
}

void ReadBack(const RenderTexture& src, Texture2D& dst) {
    const Texture2D& from = src.Pixels();
    const int w = from.Width(), h = from.Height();
    const TextureFormat format = dst.Format();
    // Passing dst's own format keeps it through the resize; the branches below depend on it.
    if (dst.Width() != w || dst.Height() != h) dst.Reinitialize(w, h, format);
    const uint8_t* in = from.GetRawTextureData().data();
    if (format == TextureFormat::RGBA32) {
        dst.LoadRawTextureData(from.GetRawTextureData());
    } else if (format == TextureFormat::RGB24) {
        std::span<uint8_t> out = dst.GetRawTextureData();
        const std::size_t n = std::size_t(w) * h;
        // Pixel 2 goes from source bytes 8 to 10 to output bytes 6 to 8; its alpha, byte 11, is
        // left out.
        for (std::size_t i = 0; i < n; ++i) {
            out[i * 3] = in[i * 4];
            out[i * 3 + 1] = in[i * 4 + 1];
            out[i * 3 + 2] = in[i * 4 + 2];
        }
    } else {
        dst.SetPixels32(from.GetPixels32());
    }
    dst.IncrementUpdateCount();
}

void MainPaintCanvas(const Texture2D& src, Texture2D& dst, const Material* material, int) {
    const int w = dst.Width(), h = dst.Height();
    if (w <= 0 || h <= 0) return;
    const Texture2D* sub = nullptr;
    float blend = 0;
    if (material && material->GetFloat("_Base") == 1) {
        // The material's own reference keeps the texture alive once this temporary pointer is
        // gone. Without pixels to blend towards, the blend amount has no effect.
        sub = PixelsOf(material->GetTexture("_SubTex").get());
        blend = std::clamp(material->GetFloat("_Blend"), 0.0f, 1.0f);
    }
    const Color tint = material && material->HasProperty("_Color") ? material->GetColor("_Color") : Color::White();
    const bool same = src.Width() == w && src.Height() == h;
    if (!sub && tint == Color::White()) {
        // The plain look (every frame while no blend runs): a copy.
        if (same && src.Format() == dst.Format())
            dst.LoadRawTextureData(src.GetRawTextureData());
        else
            ResampleInto(src, dst);
        dst.IncrementUpdateCount();
        return;
    }
    // Results are gathered apart from dst, so pixels already computed cannot disturb later
    // samples.
    std::vector<Color> out(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const float v = (y + 0.5f) / h;
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w;
            // Equal sizes need no filtering. The second texture is sampled by u and v either way,
            // so its size is free.
            Color c = same ? src.GetPixel(x, y) : src.GetPixelBilinear(u, v);
            if (sub) {
                const Color s = sub->GetPixelBilinear(u, v);
                c = {c.r + (s.r - c.r) * blend, c.g + (s.g - c.g) * blend, c.b + (s.b - c.b) * blend,
                     c.a + (s.a - c.a) * blend};
            }
            // The tint follows the blend and so colours both images: 0.2 blended towards 0.8 by
            // 0.25 is 0.35, and a tint of 0.5 makes it 0.175.
            out[std::size_t(y) * w + x] = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        }
    }
    dst.SetPixels(out);
    dst.IncrementUpdateCount();
}

}  // namespace Platform::Paint
