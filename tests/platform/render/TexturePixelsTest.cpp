#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Reset.h"
#include "platform/log/Log.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

using namespace Platform;

namespace {

class TexturePixelsTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
};

TEST_F(TexturePixelsTest, FormatsStoreWhatTheyCanHold) {
    const Color c{0.2f, 0.4f, 0.6f, 0.8f};
    struct Case {
        TextureFormat format;
        Color expect;
        float tolerance;
    };
    const Case cases[] = {
        {TextureFormat::RGBA32, c, 0.5f / 255},
        {TextureFormat::RGB24, {0.2f, 0.4f, 0.6f, 1}, 0.5f / 255},
        {TextureFormat::Alpha8, {1, 1, 1, 0.8f}, 0.5f / 255},
        {TextureFormat::RGBAFloat, c, 0},
    };
    for (const Case& k : cases) {
        Texture2D t(3, 2, k.format);
        EXPECT_EQ(t.GetRawTextureData().size(), 6u * BytesPerPixel(k.format));
        t.SetPixel(2, 1, c);
        EXPECT_TRUE(Color::Approximately(t.GetPixel(2, 1), k.expect, k.tolerance + 1e-6f)) << EnumName(k.format);
        EXPECT_EQ(t.GetPixel(0, 0), (k.format == TextureFormat::Alpha8  ? Color{1, 1, 1, 0}
                                     : k.format == TextureFormat::RGB24 ? Color{0, 0, 0, 1}
                                                                        : Color::Clear()));
    }
    // HDR values survive only in float textures.
    Texture2D f(1, 1, TextureFormat::RGBAFloat), b(1, 1);
    f.SetPixel(0, 0, {2, -1, 0.5f, 1});
    b.SetPixel(0, 0, {2, -1, 0.5f, 1});
    EXPECT_EQ(f.GetPixel(0, 0), (Color{2, -1, 0.5f, 1}));
    EXPECT_EQ(Color32(b.GetPixel(0, 0)), (Color32{255, 0, 128, 255}));
}

TEST_F(TexturePixelsTest, BlocksRunFromTheBottomRowAndWrap) {
    Texture2D t(2, 2);
    t.SetPixels(std::vector<Color>{Color::Red(), Color::Green(), Color::Blue(), Color::White()});  // row 0 = bottom
    EXPECT_EQ(t.GetPixel(1, 0), Color::Green());
    EXPECT_EQ(t.GetPixel(0, 1), Color::Blue());
    auto block = t.GetPixels(1, 0, 1, 2);
    ASSERT_EQ(block.size(), 2u);
    EXPECT_EQ(block[1], Color::White());

    t.wrapMode = TextureWrapMode::Repeat;
    EXPECT_EQ(t.GetPixel(-1, 0), Color::Green());
    EXPECT_EQ(t.GetPixel(2, 3), Color::Blue());
    t.wrapMode = TextureWrapMode::Clamp;
    EXPECT_EQ(t.GetPixel(-5, 9), Color::Blue());

    // A wrong count changes nothing and says so.
    LogCapture cap;
    t.SetPixels(std::vector<Color>(3, Color::Black()));
    EXPECT_TRUE(cap.Contains("does not match", LogLevel::Error));
    EXPECT_EQ(t.GetPixel(0, 0), Color::Red());
    t.SetPixel(5, 5, Color::Black());  // outside: ignored
    auto p32 = t.GetPixels32();
    EXPECT_EQ(p32[3], (Color32{255, 255, 255, 255}));
}

TEST_F(TexturePixelsTest, BilinearSamplesBetweenTexelCentres) {
    Texture2D t(2, 1, TextureFormat::RGBAFloat);
    t.SetPixel(0, 0, {0, 0, 0, 1});
    t.SetPixel(1, 0, {1, 1, 1, 1});
    struct Case {
        TextureWrapMode wrap;
        float u, expect;
    };
    const Case cases[] = {
        {TextureWrapMode::Clamp, 0.25f, 0},                                        // centre of texel 0
        {TextureWrapMode::Clamp, 0.5f, 0.5f},                                      // half way between the centres
        {TextureWrapMode::Clamp, 0.75f, 1},    {TextureWrapMode::Clamp, 1.0f, 1},  // clamped at the edge texel
        {TextureWrapMode::Repeat, 1.0f, 0.5f},                                     // wraps to texel 0
        {TextureWrapMode::Repeat, 0.0f, 0.5f},
    };
    for (const Case& c : cases) {
        t.wrapMode = c.wrap;
        EXPECT_NEAR(t.GetPixelBilinear(c.u, 0.5f).r, c.expect, 1e-5f) << c.u << " " << EnumName(c.wrap);
    }
}

TEST_F(TexturePixelsTest, ReinitializeClearsAndSpriteChecksItsRect) {
    Texture2D t(4, 4);
    t.Fill(Color::White());
    uint32_t before = t.UpdateCount();
    t.Apply();
    EXPECT_GT(t.UpdateCount(), before);
    t.Reinitialize(2, 3, TextureFormat::RGB24);
    EXPECT_EQ(t.Width(), 2);
    EXPECT_EQ(t.Height(), 3);
    EXPECT_EQ(t.GetPixel(1, 2), Color::Black());

    auto tex = std::make_shared<Texture2D>(64, 32);
    auto s = Sprite::Create(tex, {16, 0, 32, 32}, {0, 0}, 16);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Size(), (Vector2{2, 2}));
    EXPECT_EQ(s->UvRect(), (Rect{0.25f, 0, 0.5f, 1}));
    LogCapture cap;
    EXPECT_FALSE(Sprite::Create(tex, {40, 0, 32, 32}));
    EXPECT_FALSE(Sprite::Create(nullptr, {0, 0, 1, 1}));
}

// A block hanging over the edges of either texture copies only the part inside both, into a
// texture of the same format (whole rows) or of another one (texel by texel).
TEST_F(TexturePixelsTest, CopyPixelsFromClipsToBothTextures) {
    Texture2D src(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) src.SetPixel(x, y, Color32(uint8_t(x * 60), uint8_t(y * 100), 7, 255));
    for (TextureFormat format : {TextureFormat::RGBA32, TextureFormat::RGB24}) {
        Texture2D dst(3, 3, format);
        dst.Fill(Color::White());
        // Source block from (-1, 1), 4 x 3, placed at (1, 0): source columns 0..1 of rows 1..2 land.
        dst.CopyPixelsFrom(src, -1, 1, 4, 3, 1, 0);
        const std::vector<Color32> got = dst.GetPixels32();
        auto at = [&](int x, int y) { return got[y * 3 + x]; };
        EXPECT_EQ(at(0, 0), Color32(255, 255, 255, 255));
        EXPECT_EQ(at(1, 0), Color32(255, 255, 255, 255));  // source column -1 is outside
        EXPECT_EQ(at(2, 0), Color32(0, 100, 7, 255));
        EXPECT_EQ(at(2, 1), Color32(0, 200, 7, 255));
        EXPECT_EQ(at(2, 2), Color32(255, 255, 255, 255));  // source row 3 is outside
    }
    // Within one texture, an overlapping block reads as it goes, texel by texel.
    Texture2D row(4, 1);
    row.SetPixel(0, 0, Color::Red());
    row.CopyPixelsFrom(row, 0, 0, 3, 1, 1, 0);
    EXPECT_EQ(row.GetPixels32(), std::vector<Color32>(4, Color32(255, 0, 0, 255)));
}

// A fill of a texture that already holds that colour is skipped, so every kind of write in
// between must be seen: the second fill has to restore the texel written.
TEST_F(TexturePixelsTest, FillAfterAnyWriteRestoresEveryTexel) {
    const Color fill{0.2f, 0.4f, 0.6f, 1};
    const Color32 mark(9, 8, 7, 6);
    Texture2D other(2, 2);
    other.Fill(mark);
    const std::pair<const char*, std::function<void(Texture2D&)>> writes[] = {
        {"SetPixel", [&](Texture2D& t) { t.SetPixel(3, 2, mark); }},
        {"SetPixels", [&](Texture2D& t) { t.SetPixels(3, 2, 1, 1, std::vector<Color>{mark}); }},
        {"SetPixels32", [&](Texture2D& t) { t.SetPixels32(3, 2, 1, 1, std::vector<Color32>{mark}); }},
        {"raw bytes", [&](Texture2D& t) { t.GetRawTextureData()[(2 * 5 + 3) * 4] = 9; }},
        {"LoadRawTextureData",
         [&](Texture2D& t) {
             auto bytes = std::vector<uint8_t>(t.GetRawTextureData().begin(), t.GetRawTextureData().end());
             bytes[(2 * 5 + 3) * 4] = 9;
             t.LoadRawTextureData(bytes);
         }},
        {"CopyPixelsFrom", [&](Texture2D& t) { t.CopyPixelsFrom(other, 0, 0, 1, 1, 3, 2); }},
        {"Fill of another colour", [&](Texture2D& t) { t.Fill(mark); }},
    };
    for (const auto& [name, write] : writes) {
        Texture2D t(5, 4);
        t.Fill(fill);
        t.Fill(fill);
        write(t);
        ASSERT_NE(t.GetPixels32()[2 * 5 + 3], Color32(fill)) << name;
        t.Fill(fill);
        EXPECT_EQ(t.GetPixels32(), std::vector<Color32>(20, Color32(fill))) << name;
    }
    // A new or resized texture is transparent black throughout.
    Texture2D fresh(3, 3);
    fresh.SetPixel(1, 1, mark);
    fresh.Reinitialize(3, 3);
    fresh.Fill(Color::Clear());
    EXPECT_EQ(fresh.GetPixels32(), std::vector<Color32>(9, Color32(0, 0, 0, 0)));
}

}  // namespace
