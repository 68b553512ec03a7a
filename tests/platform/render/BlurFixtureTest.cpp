#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/Reset.h"
#include "platform/render/Graphics.h"
#include "platform/render/TextureIO.h"

using namespace Platform;

namespace {

// The UI blurs against pictures they drew before they were rebuilt for speed: a faster blur
// must keep every channel within one level of these.
const std::string DIR = TOVASI_SOURCE_DIR "/tests/fixtures/platform/blur/";

class BlurFixtureTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
};

struct BlurCase {
    const char* file;  // expected picture
    const char* shader;
    int width, height;  // target size (the source is 97 x 61)
    int pass;
    float size;        // "_Radius", "_Offset" and the iris radius
    int samples;       // "_Params".x
    Vector4 gradient;  // iris centre offset and area
    Color tint;
    bool texelFromMaterial;             // "_Params".zw set to the source texel
    int cropWidth = 0, cropHeight = 0;  // when set, the source's bottom-left block of that size
};

const BlurCase CASES[] = {
    {"bokeh_r5.png", "Custom/UI/BokehBlur", 97, 61, -1, 5, 8, {}, Color::White(), true},
    {"bokeh_r2_3_small_tint.png", "Custom/UI/BokehBlur", 60, 45, -1, 2.3f, 8, {}, Color(1, 0.5f, 0.8f, 0.9f), false},
    {"dual_6_6.png", "Custom/UI/DualBlur", 97, 61, -1, 6.6f, 0, {}, Color::White(), false},
    {"dual_1_5_large.png", "Custom/UI/DualBlur", 130, 70, -1, 1.5f, 0, {}, Color(0.7f, 1, 1, 1), false},
    {"dual_down.png", "Custom/UI/DualBlur", 48, 30, 0, 3, 0, {}, Color::White(), false},
    {"dual_up.png", "Custom/UI/DualBlur", 97, 61, 1, 3, 0, {}, Color::White(), false},
    {"iris_16_1.png", "Custom/UI/UIIrisBlur", 97, 61, -1, 1, 16, {0, 0, 0.8f, 0}, Color::White(), true},
    {"iris_16_3_offset.png", "Custom/UI/UIIrisBlur", 97, 61, -1, 3, 16, {0.2f, -0.1f, 0.8f, 0}, Color::White(), false},
    // Even sizes, where the dual blur's passes go between exactly half and full size.
    {"dual_even.png", "Custom/UI/DualBlur", 96, 60, -1, 4, 0, {}, Color::White(), false, 96, 60},
    {"dual_even_down.png", "Custom/UI/DualBlur", 48, 30, 0, 2.5f, 0, {}, Color::White(), false, 96, 60},
    {"dual_even_up.png", "Custom/UI/DualBlur", 96, 60, 1, 2.5f, 0, {}, Color::White(), false, 48, 30},
    {"iris_5_2_small.png", "Custom/UI/UIIrisBlur", 50, 70, -1, 2, 5, {0, 0.3f, 2.0f, 0}, Color(1, 1, 0.5f, 1), false},
};

std::shared_ptr<Texture2D> Blurred(const Texture2D& whole, const BlurCase& c) {
    Texture2D crop(c.cropWidth, c.cropHeight);
    if (c.cropWidth > 0) crop.CopyPixelsFrom(whole, 0, 0, c.cropWidth, c.cropHeight, 0, 0);
    const Texture2D& src = c.cropWidth > 0 ? crop : whole;
    Material m(Shader::Find(c.shader));
    m.SetVector("_GoldenRot", {-0.7373688f, 0.6754904f, -0.6754904f, -0.7373688f});
    Vector4 params{static_cast<float>(c.samples), c.size, 0, 0};
    if (c.texelFromMaterial) params.z = 1.0f / src.Width(), params.w = 1.0f / src.Height();
    m.SetVector("_Params", params);
    m.SetVector("_Gradient", c.gradient);
    m.SetFloat("_Radius", c.size);
    m.SetFloat("_Offset", c.size);
    m.SetColor(c.tint);
    auto out = std::make_shared<Texture2D>(c.width, c.height);
    Graphics::Blit(&src, *out, &m, c.pass);
    return out;
}

TEST_F(BlurFixtureTest, BlursMatchTheirReferencePicturesWithinOneLevel) {
    auto src = TextureIO::LoadFile(DIR + "source.png");
    ASSERT_TRUE(src);
    ASSERT_EQ(src->Width(), 97);
    for (const BlurCase& c : CASES) {
        auto got = Blurred(*src, c);
        auto expected = TextureIO::LoadFile(DIR + c.file);
        ASSERT_TRUE(expected) << c.file;
        ASSERT_EQ(expected->Width(), c.width) << c.file;
        ASSERT_EQ(expected->Height(), c.height) << c.file;
        auto a = got->GetPixels32(), b = expected->GetPixels32();
        int worst = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            worst = std::max({worst, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b),
                              std::abs(a[i].a - b[i].a)});
        }
        EXPECT_LE(worst, 1) << c.file;
    }
}

}  // namespace
