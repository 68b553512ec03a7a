/*
 * Holds Raster::DrawQuad to the exact bytes of a slow reference, PlainQuad, which samples, tints
 * and blends one pixel at a time. Both draw the same quad into two targets filled with noise from
 * the same seed, so a difference can only come from the drawing. The texture cases cross filter,
 * wrap mode and opacity with quads that are shifted, scaled, flipped and clipped. After them a
 * coverage mask, a solid colour and a source without a texture are drawn one after another into a
 * single pair of targets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Reset.h"
#include "platform/render/Rasterizer.h"

using namespace Platform;

namespace {

// The plain form of a quad: a sampler call and a colour conversion per pixel.
void PlainQuad(Texture2D& target, Rect rect, Rect clip, Color tint, const std::function<Color(float, float)>& sampler) {
    // A quad without width or height would divide by zero when u and v are worked out below.
    if (rect.width == 0 || rect.height == 0 || tint.a <= 0) return;
    float xmin = std::max({rect.xMin(), clip.xMin(), 0.0f}), ymin = std::max({rect.yMin(), clip.yMin(), 0.0f});
    float xmax = std::min({rect.xMax(), clip.xMax(), float(target.Width())});
    float ymax = std::min({rect.yMax(), clip.yMax(), float(target.Height())});
    // A pixel is drawn when its centre lies inside, low edge included and high edge excluded. From
    // 3.5 to 27.5 this gives columns 3 to 26: centre 3.5 counts and 27.5 does not, so quads that
    // share an edge never draw a pixel twice. If clipping leaves nothing, the loops do not run.
    int x0 = int(std::ceil(xmin - 0.5f)), x1 = int(std::ceil(xmax - 0.5f));
    int y0 = int(std::ceil(ymin - 0.5f)), y1 = int(std::ceil(ymax - 0.5f));
    const float rx = rect.xMin(), ry = rect.yMin(), rw = std::fabs(rect.width), rh = std::fabs(rect.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float u = (x + 0.5f - rx) / rw, v = (y + 0.5f - ry) / rh;
            // A negative size mirrors the picture: u = 0.25 becomes 0.75.
            if (rect.width < 0) u = 1 - u;
            if (rect.height < 0) v = 1 - v;
            Color s = sampler(u, v) * tint;
            // Alpha is judged after the tint, so an opaque texel under a 0.7 tint still blends. A
            // clear sample leaves the target untouched and a full one replaces it.
            if (s.a <= 0) continue;
            Color d = target.GetPixel(x, y);
            target.SetPixel(x, y, s.a >= 1 ? s : Raster::Blend(d, s));
        }
}

std::shared_ptr<Texture2D> Noise(int w, int h, unsigned seed) {
    auto t = std::make_shared<Texture2D>(w, h);
    // A fixed seed makes the noise repeatable, which the comparisons depend on: two calls with the
    // same arguments must give identical textures.
    std::mt19937 rng(seed);
    std::vector<Color32> px(std::size_t(w) * h);
    for (auto& c : px) {
        // Pick 0 gives a clear texel, 1 a random alpha, and 2 or 3 an opaque one, so about half
        // are opaque. Clear texels keep random colours, which must not leak into the drawing.
        const unsigned pick = rng() % 4;  // opaque, clear and partial texels, mixed
        c = Color32(uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), pick == 0 ? 0 : pick == 1 ? uint8_t(rng()) : 255);
    }
    t->SetPixels32(px);
    return t;
}

class RasterTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
};

// Every kind of source the rasteriser knows gives the bytes of the plain per-pixel form, on
// the fast paths (one-to-one opaque rows, per-column weights) and off them.
TEST_F(RasterTest, TypedSourcesDrawWhatThePlainSamplerDraws) {
    auto opaque = std::make_shared<Texture2D>(24, 16);
    opaque->Fill(Color(0.2f, 0.6f, 0.9f, 1));
    struct Case {
        const char* name;
        Rect rect;
        // The part of the texture stretched over the quad, as fractions: {0.25, 0.1, 0.5, 0.7}
        // runs from 0.25 to 0.75 across and from 0.1 to 0.8 up.
        Rect uv;
        Color tint;
    };
    const Case cases[] = {
        {"one to one", {3, 2, 24, 16}, {0, 0, 1, 1}, Color::White()},
        {"one to one, tinted", {3, 2, 24, 16}, {0, 0, 1, 1}, Color(1, 0.5f, 0.25f, 0.7f)},
        {"half-texel offset", {3.5f, 2.5f, 24, 16}, {0, 0, 1, 1}, Color::White()},
        {"scaled up", {-4, 1, 41, 29}, {0, 0, 1, 1}, Color::White()},
        {"scaled down", {5, 3, 13, 7}, {0, 0, 1, 1}, Color::White()},
        {"flipped", {30, 20, -24, -16}, {0, 0, 1, 1}, Color::White()},
        {"a piece of the texture, clipped", {-10, -6, 60, 40}, {0.25f, 0.1f, 0.5f, 0.7f}, Color(0.9f, 0.9f, 1, 1)},
    };
    for (FilterMode filter : {FilterMode::Point, FilterMode::Bilinear})
        for (TextureWrapMode wrap : {TextureWrapMode::Repeat, TextureWrapMode::Clamp})
            for (bool isOpaque : {true, false}) {
                // The opaque texture is one object shared by all rounds, so filter and wrap mode
                // have to be set again in each.
                std::shared_ptr<Texture2D> tex = isOpaque ? opaque : Noise(24, 16, 7);
                tex->filterMode = filter;
                tex->wrapMode = wrap;
                for (const Case& c : cases) {
                    // Leaves out columns 0 and 39 and rows 30 and 31 of the 40 x 32 target. Whole
                    // targets are compared below, so a write outside the clip fails too.
                    const Rect clip{1, 0, 38, 30};
                    auto fast = Noise(40, 32, 3), plain = Noise(40, 32, 3);
                    Raster::DrawQuad(*fast, c.rect, clip, c.tint, Raster::TextureSource{tex.get(), c.uv});
                    PlainQuad(*plain, c.rect, clip, c.tint, [&](float u, float v) {
                        float tu = c.uv.x + u * c.uv.width, tv = c.uv.y + v * c.uv.height;
                        // Point sampling takes the texel that holds the position, so tu = 0.5 of
                        // 24 texels is column 12; GetPixel applies the wrap mode.
                        if (filter == FilterMode::Point)
                            return tex->GetPixel(int(std::floor(tu * tex->Width())), int(std::floor(tv * tex->Height())));
                        return tex->GetPixelBilinear(tu, tv);
                    });
                    EXPECT_EQ(fast->GetPixels32(), plain->GetPixels32())
                        << c.name << ", filter " << int(filter) << ", wrap " << int(wrap) << (isOpaque ? ", opaque" : ", noisy");
                }
            }

    // A coverage mask, a solid colour and no texture at all.
    const std::vector<uint8_t> mask = {0, 64, 128, 255, 255, 200, 10, 0, 90, 255, 33, 1};
    // The three draws below share this pair, so each one also blends over the results of those
    // before it.
    auto fastTex = Noise(20, 12, 5), plainTex = Noise(20, 12, 5);
    Texture2D& fast = *fastTex;
    Texture2D& plain = *plainTex;
    // Edges off the pixel grid, and 11 x 9 pixels over a 4 x 3 mask, give the mask cells uneven
    // pixel counts.
    const Rect r{2.3f, 1.6f, 11, 9};
    Raster::DrawQuad(fast, r, Raster::FullClip(fast), Color(0.1f, 0.2f, 0.3f, 0.9f), Raster::CoverageSource{mask.data(), 4, 3});
    PlainQuad(plain, r, Raster::FullClip(plain), Color(0.1f, 0.2f, 0.3f, 0.9f), [&](float su, float sv) {
        // Mask rows run from the top while sv runs upwards, hence 1 - sv: 0.9 reads row 0 and 0.1
        // reads row 2. The clamp keeps rounding at the far edge inside the mask.
        int x = std::clamp(int(su * 4), 0, 3), y = std::clamp(int((1 - sv) * 3), 0, 2);
        return Color{1, 1, 1, mask[std::size_t(y) * 4 + x] / 255.0f};
    });
    Raster::DrawQuad(fast, {0, 0, 7, 5}, Raster::FullClip(fast), Color(1, 1, 1, 0.5f), Raster::SolidSource{Color::Red()});
    PlainQuad(plain, {0, 0, 7, 5}, Raster::FullClip(plain), Color(1, 1, 1, 0.5f), [](float, float) { return Color::Red(); });
    // A source without a texture counts as white, so the tint alone sets the colour.
    Raster::DrawQuad(fast, {9, 6, 5, 5}, Raster::FullClip(fast), Color(0, 1, 0, 0.5f), Raster::TextureSource{});
    PlainQuad(plain, {9, 6, 5, 5}, Raster::FullClip(plain), Color(0, 1, 0, 0.5f), [](float, float) { return Color::White(); });
    EXPECT_EQ(fast.GetPixels32(), plain.GetPixels32());
}

}  // namespace
