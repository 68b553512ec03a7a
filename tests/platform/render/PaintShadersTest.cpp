/*
 * Paints with small brushes and textures and compares the resulting 8-bit colours exactly, so the
 * expected values can be worked out by hand. Most tests call the Paint functions directly:
 * stamping, reading a render texture back, copying with resampling, and clearing. The last one
 * goes through the engine: a stamp waits in a command buffer attached to a camera until
 * Engine::Step renders, lands in the camera's target texture, and is there when the rendered
 * callback runs. The fixture calls Platform::Reset before and after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/PaintShaders.h"
#include "platform/render/Rasterizer.h"

using namespace Platform;

namespace {

class PaintShadersTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
    void TearDown() override { Platform::Reset(); }
};

// A 4 x 4 brush: '#' opaque, '+' half (128), '.' empty; rows top first.
std::shared_ptr<Texture2D> Brush4() {
    const char* rows[4] = {".##.", "#++#", "#++#", ".##."};
    auto t = std::make_shared<Texture2D>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // The art lists its top row first but texture row 0 is the bottom one, so y = 0 reads
            // rows[3]. This brush looks the same upside down; a lopsided one would need the flip
            // to come out right.
            char c = rows[3 - y][x];
            t->SetPixel(x, y, Color32(255, 255, 255, c == '#' ? 255 : c == '+' ? 128 : 0));
        }
    return t;
}

TEST_F(PaintShadersTest, StampBlendsTheBrushCoverageInItsColourPixelByPixel) {
    Texture2D target(8, 8);
    target.Fill(Color(0, 0, 1, 1));
    Paint::StampMask cache;
    // Centred on (4, 4) and 4 wide, the brush covers pixels 2 to 5 both ways, so each brush texel
    // falls on exactly one target pixel and no resampling blurs the result.
    Paint::Stamp(target, *Brush4(), {4, 4}, {4, 4}, Color::Red(), cache);
    // R: red, H: half red over blue, B: blue; rows top first.
    const char* expected[8] = {"BBBBBBBB", "BBBBBBBB", "BBBRRBBB", "BBRHHRBB",
                               "BBRHHRBB", "BBBRRBBB", "BBBBBBBB", "BBBBBBBB"};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Coverage 128 is 128/255, about 0.502: red becomes 128 and the blue underneath keeps
            // 0.498 of 255, which is 127. Alpha stays full because the target was opaque.
            Color32 want = expected[7 - y][x] == 'R'   ? Color32(255, 0, 0, 255)
                           : expected[7 - y][x] == 'H' ? Color32(128, 0, 127, 255)
                                                       : Color32(0, 0, 255, 255);
            EXPECT_EQ(Color32(target.GetPixel(x, y)), want) << x << "," << y;
        }
}

TEST_F(PaintShadersTest, StampOnTransparentKeepsCoverageAsAlphaAndClipsAtTheEdge) {
    Texture2D target(4, 4);
    target.Fill(Color::Clear());
    Paint::StampMask cache;
    // Centred on the corner: only the brush's upper-right quarter lands.
    Paint::Stamp(target, *Brush4(), {0, 0}, {4, 4}, Color(0, 1, 0, 0.5f), cache);
    // Half brush x half colour alpha; colour blends over the clear black it lands on.
    EXPECT_EQ(Color32(target.GetPixel(0, 0)), Color32(0, 64, 0, 64));
    // The brush spans -2 to 1, so target (1, 0) lies under brush texel (3, 2), an opaque one: 1 x
    // 0.5 x 255 = 127.5, stored as 128.
    EXPECT_EQ(Color32(target.GetPixel(1, 0)), Color32(0, 128, 0, 128));
    EXPECT_EQ(Color32(target.GetPixel(0, 1)), Color32(0, 128, 0, 128));
    // Pixel (1, 1) is under the brush's empty corner and (2, 2) is beyond its edge; both must stay
    // clear.
    EXPECT_EQ(Color32(target.GetPixel(1, 1)), Color32(0, 0, 0, 0));
    EXPECT_EQ(Color32(target.GetPixel(2, 2)), Color32(0, 0, 0, 0));
}

TEST_F(PaintShadersTest, ReadBackKeepsAlphaOnlyInArgbTargets) {
    RenderTexture rt(3, 2);
    rt.Clear(Color(1, 0, 0, 0));
    rt.Pixels().SetPixel(2, 1, Color32(10, 20, 30, 40));
    // Both start at 1 x 1, so the size checks show that ReadBack resizes its destination to the 3
    // x 2 of the render texture while keeping the format it was given.
    Texture2D rgb(1, 1, TextureFormat::RGB24), argb(1, 1, TextureFormat::RGBA32);
    Paint::ReadBack(rt, rgb);
    Paint::ReadBack(rt, argb);
    ASSERT_EQ(rgb.Width(), 3);
    ASSERT_EQ(rgb.Height(), 2);
    EXPECT_EQ(rgb.Format(), TextureFormat::RGB24);
    EXPECT_EQ(Color32(rgb.GetPixel(0, 0)), Color32(255, 0, 0, 255));  // alpha is lost
    EXPECT_EQ(Color32(rgb.GetPixel(2, 1)), Color32(10, 20, 30, 255));
    EXPECT_EQ(Color32(argb.GetPixel(0, 0)), Color32(255, 0, 0, 0));
    EXPECT_EQ(Color32(argb.GetPixel(2, 1)), Color32(10, 20, 30, 40));
}

TEST_F(PaintShadersTest, CopyResamplesBetweenSizesAndClearFills) {
    Texture2D src(2, 1);
    src.SetPixel(0, 0, Color32(0, 0, 0, 255));
    src.SetPixel(1, 0, Color32(255, 255, 255, 255));
    // Needed before the copy to the wide target: with Repeat, pixel 0 would sample a quarter of a
    // texel past the edge and mix in white, giving 64 instead of 0.
    src.wrapMode = TextureWrapMode::Clamp;
    RenderTexture same(2, 1), wide(4, 1);
    Paint::CopyTexture(src, same);
    EXPECT_EQ(Color32(same.Pixels().GetPixel(1, 0)), Color32(255, 255, 255, 255));
    Paint::CopyTexture(src, wide);
    // Texel centres at (i + 0.5) / width: the outer pixels clamp, the inner ones blend.
    EXPECT_EQ(Color32(wide.Pixels().GetPixel(2, 0)).r, 191);
    EXPECT_EQ(Color32(wide.Pixels().GetPixel(0, 0)).r, 0);
    // Pixel 1 samples u = 1.5 / 4 = 0.375, which is 0.25 of the way from texel 0 to texel 1: 0.25
    // x 255 = 63.75, stored as 64. Pixel 2 is 0.75 of the way, giving 191.
    EXPECT_EQ(Color32(wide.Pixels().GetPixel(1, 0)).r, 64);
    EXPECT_EQ(Color32(wide.Pixels().GetPixel(3, 0)).r, 255);
    Paint::ClearTexture(wide, Color::Clear());
    EXPECT_EQ(Color32(wide.Pixels().GetPixel(3, 0)), Color32(0, 0, 0, 0));
}

TEST_F(PaintShadersTest, CameraRunsStampsAfterRenderingThenTellsItsListeners) {
    auto* obj = SceneObject::Create("PaintCam");
    auto* cam = obj->AddComponent<Camera>();
    cam->orthographic = true;
    // Without clearing and with an empty culling mask the camera adds nothing of its own, so a
    // changed pixel can come only from the stamp.
    cam->clearFlags = CameraClearFlags::Nothing;
    cam->cullingMask = 0;
    auto rt = std::make_shared<RenderTexture>(8, 8);
    rt->Clear(Color::Clear());
    cam->targetTexture = rt;
    auto buffer = std::make_shared<CommandBuffer>();
    CameraRenderer::AddCommandBuffer(cam, CameraEvent::AfterEverything, buffer);
    int rendered = 0;
    std::size_t commandsSeen = 0;
    CameraRenderer::AddRenderedCallback(cam, cam, [&] {
        ++rendered;
        // Read before the Clear below: a count of 1 shows the buffer is still full when listeners
        // run, and the Clear is why the second step sees 0.
        commandsSeen = buffer->Count();
        buffer->Clear();
    });
    // Queued after the buffer was attached, so the camera has to read the shared buffer when it
    // renders, not when it is added.
    buffer->DrawStamp(Brush4(), {4, 4}, {4, 4}, Color::Red());
    Engine::Step(0.016f);
    EXPECT_EQ(rendered, 1);
    EXPECT_EQ(commandsSeen, 1u);
    EXPECT_EQ(Color32(rt->Pixels().GetPixel(3, 2)), Color32(255, 0, 0, 255));
    EXPECT_EQ(Color32(rt->Pixels().GetPixel(0, 0)), Color32(0, 0, 0, 0));
    Engine::Step(0.016f);
    EXPECT_EQ(rendered, 2);
    EXPECT_EQ(commandsSeen, 0u);
    Object::DestroyImmediate(obj);
    // With the camera destroyed, a further step must not call the callback again.
    Engine::Step(0.016f);
    EXPECT_EQ(rendered, 2);
}

}  // namespace
