/*
 * Checks blits from textures and render textures into render textures, first with a tint and a
 * change of size, then through the three UI blur shaders. Sources come from Edge, whose single
 * vertical edge makes both spreading and untouched flat areas easy to probe. BlurMaterial fills in
 * the parameters for whichever blur is asked for.
 */
#include <gtest/gtest.h>

#include "platform/core/Reset.h"
#include "platform/render/Graphics.h"

using namespace Platform;

namespace {

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
};

// Left half black, right half white.
std::shared_ptr<Texture2D> Edge(int w, int h) {
    auto t = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, x < w / 2 ? Color::Black() : Color::White());
    return t;
}

// Sets the parameters of all the blurs at once, with the size under three names, so one helper
// serves every shader in the loop below.
std::shared_ptr<Material> BlurMaterial(const std::string& shader, float size) {
    auto m = std::make_shared<Material>(Shader::Find(shader));
    m->SetVector("_GoldenRot", {-0.7373688f, 0.6754904f, -0.6754904f, -0.7373688f});
    m->SetVector("_Params", {8, size, 0, 0});
    m->SetVector("_Gradient", {0, 0, 0.8f, 0});
    m->SetFloat("_Radius", size);
    m->SetFloat("_Offset", size);
    return m;
}

TEST_F(GraphicsTest, BlitCopiesWithTintAndResamples) {
    auto src = Edge(8, 4);
    RenderTexture rt(8, 4);
    auto tint = std::make_shared<Material>(Shader::Find("UI/Default"));
    tint->SetColor(Color(1, 0.5f, 1, 1));
    Graphics::Blit(src.get(), &rt, tint.get());
    // White times a green tint of 0.5 gives 127.5, stored as 128; black stays black under any
    // tint.
    EXPECT_EQ(Color32(rt.Pixels().GetPixel(7, 0)), Color32(255, 128, 255, 255));
    EXPECT_EQ(Color32(rt.Pixels().GetPixel(0, 3)), Color32(0, 0, 0, 255));
    RenderTexture small(4, 2);
    Graphics::Blit(&rt, &small);
    // Texel (3, 1) of the half-size target stands for source columns 6-7 and rows 2-3, which are
    // all one colour, so resampling must not change it.
    EXPECT_EQ(Color32(small.Pixels().GetPixel(3, 1)), Color32(255, 128, 255, 255));
}

TEST_F(GraphicsTest, BlursSpreadAnEdgeAndKeepFlatAreas) {
    for (const char* name : {"Custom/UI/BokehBlur", "Custom/UI/DualBlur", "Custom/UI/UIIrisBlur"}) {
        ASSERT_TRUE(Shader::Find(name)) << name;
        auto src = Edge(32, 32);
        RenderTexture rt(32, 32);
        Graphics::Blit(src.get(), &rt, BlurMaterial(name, 3).get());
        const Texture2D& px = rt.Pixels();
        // Probed near the top, where the iris blur (sharp in the middle) is strong too.
        Color nearEdge = px.GetPixel(15, 29), farLeft = px.GetPixel(1, 29), farRight = px.GetPixel(30, 29);
        // Column 15 is the last black one of 32, so any brightness here came from the white side.
        EXPECT_GT(nearEdge.r, 0.02f) << name;  // white bled across the edge
        EXPECT_LT(nearEdge.r, 0.98f) << name;
        // Columns 1 and 30 lie 14 columns inside their halves, beyond the reach of a blur of size
        // 3.
        EXPECT_NEAR(farLeft.r, 0.0f, 0.02f) << name;
        EXPECT_NEAR(farRight.r, 1.0f, 0.02f) << name;
        EXPECT_NEAR(nearEdge.a, 1.0f, 1e-4f) << name;
        if (std::string(name) == "Custom/UI/UIIrisBlur") {
            EXPECT_LT(px.GetPixel(15, 16).r, 0.02f);  // sharp in the middle
        }
        // Size 0 leaves the picture as it was.
        RenderTexture still(32, 32);
        Graphics::Blit(src.get(), &still, BlurMaterial(name, 0).get());
        // The match is exact over the whole picture, so size 0 may not even cause rounding
        // differences.
        EXPECT_EQ(still.Pixels().GetPixels32(), src->GetPixels32()) << name;
    }
}

}  // namespace
