/*
 * Checks copying between render textures, textures, sprites and PNG files. Sources are mostly
 * small two-colour checkers, so a misplaced texel can be told from its neighbour. Several tests
 * also look at the active render target, a global that the helper must not leave changed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Reset.h"
#include "services/util/RenderTextureHelper.h"

using namespace Platform;
using Tovasi::RenderTextureHelper;

namespace {

class RenderTextureHelperTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
};

// Blue where x + y is even, red where it is odd: (0,0) is blue and (1,0) is red.
std::shared_ptr<Texture2D> Checker(int w, int h) {
    auto t = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, ((x + y) % 2) ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1));
    return t;
}

}  // namespace

TEST_F(RenderTextureHelperTest, ReadsARectOfARenderTextureAndKeepsTheActiveTarget) {
    RenderTexture rt(4, 4);
    // The single green pixel sits on the corner of the rect read below, so it must arrive at
    // (0,0).
    rt.Pixels().SetPixel(2, 1, Color(0, 1, 0, 1));
    RenderTexture other(2, 2);
    RenderTexture::SetActive(&other);
    auto tex = RenderTextureHelper::RenderTex2Tex2D(rt, Rect(2, 1, 2, 2));
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->Width(), 2);
    EXPECT_EQ(Color32(tex->GetPixel(0, 0)), Color32(0, 255, 0, 255));
    EXPECT_EQ(tex->filterMode, FilterMode::Point);
    EXPECT_EQ(RenderTexture::Active(), &other);
    // other is a local, so the global must let go of it before the test returns.
    RenderTexture::SetActive(nullptr);
}

TEST_F(RenderTextureHelperTest, ResizeSamplesPointsAndLeavesNoTarget) {
    auto src = Checker(2, 2);
    auto big = RenderTextureHelper::Resize(*src, 4, 4);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->Width(), 4);
    // Each source texel becomes a 2 x 2 block: no blending of the two colours.
    EXPECT_EQ(Color32(big->GetPixel(0, 0)), Color32(src->GetPixel(0, 0)));
    // Doubling the size maps target (1,1) to source (0,0), and (2,0) to (1,0).
    EXPECT_EQ(Color32(big->GetPixel(1, 1)), Color32(src->GetPixel(0, 0)));
    EXPECT_EQ(Color32(big->GetPixel(2, 0)), Color32(src->GetPixel(1, 0)));
    EXPECT_EQ(src->filterMode, FilterMode::Point);
    EXPECT_EQ(RenderTexture::Active(), nullptr);
}

TEST_F(RenderTextureHelperTest, PngRoundTripAndBadFiles) {
    auto dir = std::filesystem::temp_directory_path() / "tovasi-rth-test";
    std::filesystem::create_directories(dir);
    // Unequal sides reveal a swap of width and height.
    auto src = Checker(3, 2);
    std::string file = (dir / "checker.png").string();
    ASSERT_TRUE(RenderTextureHelper::SaveTex2DPNG(*src, file));
    auto back = RenderTextureHelper::LoadTex2D(file);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Width(), 3);
    ASSERT_EQ(back->Height(), 2);
    // The colours use only 0 and 1 per channel, so they pass through 8-bit storage exactly.
    EXPECT_EQ(back->GetPixels32(), src->GetPixels32());
    EXPECT_EQ(RenderTextureHelper::LoadTex2D((dir / "missing.png").string()), nullptr);
    std::filesystem::remove_all(dir);
}

TEST_F(RenderTextureHelperTest, SpriteRectBecomesItsOwnTexture) {
    auto sheet = Checker(4, 4);
    // The rect starts at (1,1) and is 2 wide and 3 high, so texel (0,0) of the result is (1,1) of
    // the sheet.
    auto sprite = Sprite::Create(sheet, Rect(1, 1, 2, 3), Vector2(0.5f, 0.5f), 100);
    auto tex = RenderTextureHelper::Sprite2Texture(sprite.get());
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->Width(), 2);
    EXPECT_EQ(tex->Height(), 3);
    EXPECT_EQ(Color32(tex->GetPixel(0, 0)), Color32(sheet->GetPixel(1, 1)));
    EXPECT_EQ(RenderTextureHelper::Sprite2Texture(nullptr), nullptr);
    // Passing true gives a 24-bit depth buffer; the size comes from the texture.
    auto rt = RenderTextureHelper::CreateRT(*tex, true);
    EXPECT_EQ(rt->Depth(), 24);
    EXPECT_EQ(rt->Width(), 2);
}
