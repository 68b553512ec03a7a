/*
 * Renders small scenes and compares the resulting pixels, so errors in drawing show up that
 * component state would not reveal. The first test captures a base image and its layers into a
 * texture and compares it with a stored picture. The others put a fixed black and white picture in
 * the puzzle view, run a fade or tint through the manager or the view, step time and sample the
 * screen. Both fixtures reset the platform first and set the resolution before building any
 * objects, since sizes and expected positions depend on it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/log/Log.h"
#include "platform/render/Rasterizer.h"
#include "platform/render/TextureIO.h"
#include "platform/ui/RectTransform.h"
#include "services/util/UICanvasCapture.h"
#include "services/views/ViewManager.h"

using namespace Platform;
using namespace Tovasi;

namespace {

class ViewPixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        Screen::SetResolution(16, 12);
    }
    // Objects go before the process ends, while the registries they leave are still there.
    void TearDown() override { Platform::Reset(); }

    // Creates an object with a rectangle of the given size and position. A null parent leaves it
    // at the root.
    static RectTransform* Ui(const std::string& name, Transform* parent, Vector2 size, Vector2 pos = {}) {
        SceneObject* o = SceneObject::Create(name);
        if (parent) o->GetTransform()->SetParent(parent, false);
        RectTransform* rt = RectTransform::Ensure(o);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }
};

TEST_F(ViewPixelsTest, CaptureDrawsBaseAndElementsOpaqueAsTheFixture) {
    SceneObject* canvasObj = SceneObject::Create("Painting");
    RectTransform::Ensure(canvasObj);
    Canvas* canvas = canvasObj->AddComponent<Canvas>();
    // The reference equals the 16 x 12 screen, so one canvas unit is one pixel and sizes can be
    // read as pixels.
    canvasObj->AddComponent<CanvasScaler>()->referenceResolution = {16, 12};
    // The fractional size makes the capture drop the fractions, giving 8 x 6, and the offset shows
    // that the base need not sit in the middle of the screen.
    RectTransform* baseRt = Ui("Base", canvasObj->GetTransform(), {8.7f, 6.2f}, {3, -2});
    auto* base = baseRt->Owner()->AddComponent<RawImage>();
    auto tex = std::make_shared<Texture2D>(8, 6);
    tex->Fill(Color32(204, 51, 51, 255));
    base->SetTexture(tex);
    base->SetColor(Color(1, 1, 1, 0.5f));  // faded on screen
    // The two layers and the base are each less than fully visible in a different way: clear,
    // inactive and half faded. The capture must ignore this and draw them solid.
    auto* a = Ui("LayerA", baseRt, {4, 2}, {-2, 1})->Owner()->AddComponent<Image>();
    a->SetColor(Color32(0, 0, 255, 0));  // transparent on screen
    auto* b = Ui("LayerB", baseRt, {2, 2}, {2, -1})->Owner()->AddComponent<Image>();
    b->SetColor(Color32(0, 255, 0, 128));
    b->Owner()->SetActive(false);  // hidden on screen

    auto* capture = SceneObject::Create("Capture")->AddComponent<UICanvasCapture>();
    int firstCalls = 0;
    std::shared_ptr<Texture2D> got;
    LogCapture log;
    capture->GetTexFromElements(canvas, base, {a, b}, [&](std::shared_ptr<Texture2D>) { ++firstCalls; });
    // One frame gets the first capture under way, so the next request finds it running.
    Engine::Step(1.0f / 60);
    // A second request abandons the first; its callback is never called.
    capture->GetTexFromElements(canvas, base, {a, b}, [&](std::shared_ptr<Texture2D> t) { got = t; });
    EXPECT_TRUE(log.Contains("UICanvasCapture: Already running, stopping previous operation", LogLevel::Warning));
    // A capture takes several frames to deliver; four are enough here, and by then the capture
    // must have stopped and put its camera away.
    Engine::StepFrames(4, 1.0f / 60);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(firstCalls, 0);
    EXPECT_FALSE(capture->Running());
    EXPECT_FALSE(capture->RenderCamera()->Owner()->ActiveSelf());

    auto expected = TextureIO::LoadFile(TOVASI_SOURCE_DIR "/tests/fixtures/views/capture_expected.png");
    ASSERT_NE(expected, nullptr);
    ASSERT_EQ(got->Width(), expected->Width());  // 8.7 x 6.2 gives 8 x 6
    ASSERT_EQ(got->Height(), expected->Height());
    // Runs after both size checks, so every coordinate is valid in both pictures. Comparing as
    // Color32 asks for exact 8-bit values.
    for (int y = 0; y < got->Height(); ++y)
        for (int x = 0; x < got->Width(); ++x)
            EXPECT_EQ(Color32(got->GetPixel(x, y)), Color32(expected->GetPixel(x, y))) << x << "," << y;
    EXPECT_EQ(got->filterMode, FilterMode::Point);
    // The screen copies are gone, the originals untouched.
    EXPECT_EQ(capture->RenderCanvas()->GetTransform()->ChildCount(), 0);
    EXPECT_FALSE(b->Owner()->ActiveSelf());
    EXPECT_EQ(a->GetColor().a, 0);

    // A failing callback is logged and the next capture still works.
    capture->GetTexFromElements(canvas, base, {}, [](std::shared_ptr<Texture2D>) { throw std::runtime_error("boom"); });
    Engine::StepFrames(4, 1.0f / 60);
    EXPECT_TRUE(log.Contains("UICanvasCapture callback error: boom", LogLevel::Error));
    // Cleared so that a texture found afterwards must come from the new capture.
    got.reset();
    capture->GetTexFromElements(canvas, base, {}, [&](std::shared_ptr<Texture2D> t) { got = t; });
    Engine::StepFrames(4, 1.0f / 60);
    ASSERT_NE(got, nullptr);
    // With no layers the base is captured alone, and its alpha is 255 although it is drawn at 0.5
    // on screen.
    EXPECT_EQ(Color32(got->GetPixel(1, 1)), Color32(204, 51, 51, 255));
}

// A view stack whose puzzle view shows a half-white, half-black picture through its raw image.
class ViewEffectPixelsTest : public ViewPixelsTest {
protected:
    // These size the screen, the image and the picture alike, so a picture texel falls on one
    // screen pixel. The edge lies between x 31 and x 32.
    static constexpr int W = 64, H = 16;
    void SetUp() override {
        // Goes first because it resets the platform and sets 16 x 12, which the next line
        // replaces.
        ViewPixelsTest::SetUp();
        Screen::SetResolution(W, H);
        vm = SceneObject::Create("Views")->AddComponent<ViewManager>();
        SceneObject* canvasObj = SceneObject::Create("ViewCanvas");
        RectTransform::Ensure(canvasObj);
        canvasObj->AddComponent<Canvas>();
        View* views[] = {&vm->PanoramicView(), &vm->PuzzleView(), &vm->PuzzleSubView(), &vm->CinemaView(),
                         &vm->UIView()};
        int i = 0;
        for (View* v : views) {
            SceneObject* camObj = SceneObject::Create("Cam" + std::to_string(i));
            auto* cam = camObj->AddComponent<Camera>();
            cam->clearFlags = CameraClearFlags::SolidColor;
            cam->backgroundColor = Color(0, 0, 0, 0);
            // With an empty mask the cameras draw no objects, and their textures hold just the
            // clear colour.
            cam->cullingMask = 0;
            auto* vc = camObj->AddComponent<ViewCamera>();
            vc->Camera = cam;
            RectTransform* rt = Ui("Image" + std::to_string(i), canvasObj->GetTransform(), {float(W), float(H)});
            auto* raw = rt->Owner()->AddComponent<RawImage>();
            if (v == &vm->PuzzleView()) {
                puzzle = raw;
                rt->Owner()->AddComponent<DualBlur>();
                rt->Owner()->AddComponent<BokehBlur>();
                tint = rt->Owner()->AddComponent<TintColor>();
                tint->Color = Color(1, 0, 0, 1);
            }
            v->Bind(vc, raw);
            ++i;
        }
        vm->Init();
        // The puzzle shows a fixed picture instead of its camera's output.
        picture = std::make_shared<Texture2D>(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) picture->SetPixel(x, y, x < W / 2 ? Color::White() : Color::Black());
        // The other views would cover or mix with the puzzle, so they are hidden. The puzzle is
        // raised explicitly because Init leaves it transparent.
        for (View* v : views)
            if (v != &vm->PuzzleView()) v->SetAlpha(0);
        vm->PuzzleView().SetAlpha(1);
        // Has to follow Init, which puts the camera's texture in the image and would replace the
        // picture.
        puzzle->SetTexture(picture);
    }
    // The puzzle view as the view canvas draws it.
    Color Drawn(int x, int y) { return CameraRenderer::RenderScreen()->GetPixel(x, y); }

    ViewManager* vm = nullptr;
    RawImage* puzzle = nullptr;
    TintColor* tint = nullptr;
    std::shared_ptr<Texture2D> picture;
};

TEST_F(ViewEffectPixelsTest, BlurFadesSpreadTheEdgeOverTimeAndBack) {
    // Beside the edge (x 31 is white, x 32 black) and far from it.
    const int white = W / 2 - 1, black = W / 2;
    EXPECT_EQ(Drawn(white, 6), Color::White());
    EXPECT_EQ(Drawn(black, 6), Color::Black());
    // Pairs each effect's fade-in and fade-out so that both go through the same checks.
    struct Fade {
        const char* name;
        std::function<Platform::TweenPtr(float)> in, out;
        bool grows;  // the dual blur's spread is screen based: a fraction of a texel here
    } fades[] = {{"dual", [&](float d) { return vm->FadeInDualBlur(ViewLayer::Puzzle, d); },
                  [&](float d) { return vm->FadeOutDualBlur(ViewLayer::Puzzle, d); }, false},
                 {"bokeh", [&](float d) { return vm->FadeInBokehBlur(ViewLayer::Puzzle, d); },
                  [&](float d) { return vm->FadeOutBokehBlur(ViewLayer::Puzzle, d); }, true}};
    for (const auto& f : fades) {
        f.in(1);
        // 0.3 s falls inside the 1 s fade, and the further 1.0 s takes it past the end.
        Engine::StepSeconds(0.3);
        // Two samples on the black side: x 32 touches the edge, x 38 is lit only once the spread
        // gets that far.
        float early = Drawn(black, 6).r, earlyAway = Drawn(black + 6, 6).r;
        Engine::StepSeconds(1.0);
        float full = Drawn(black, 6).r, fullAway = Drawn(black + 6, 6).r;
        // The black side takes light from the white side; far away nothing changes.
        EXPECT_GT(early, 0.01f) << f.name;
        // Equality is allowed, since light beside the edge need not increase for both blurs; the
        // widening is asked of the bokeh alone, at x 38.
        EXPECT_GE(full, early) << f.name;
        if (f.grows) {
            EXPECT_GT(fullAway, earlyAway + 0.05f) << f.name;  // the spread widens as the radius grows
        }
        EXPECT_LT(Drawn(white, 6).r, 0.99f) << f.name;
        // x 2 and x 61 are both 29 texels from the edge, out of reach of either blur.
        EXPECT_EQ(Drawn(2, 6), Color::White()) << f.name;
        EXPECT_EQ(Drawn(W - 3, 6), Color::Black()) << f.name;
        f.out(0.5f);
        // 0.7 s is past the 0.5 s fade-out. Both blurs sit on the same image, so the exact colours
        // must be back before the next one starts.
        Engine::StepSeconds(0.7);
        EXPECT_EQ(Drawn(black, 6), Color::Black()) << f.name;
        EXPECT_EQ(Drawn(white, 6), Color::White()) << f.name;
    }
}

TEST_F(ViewEffectPixelsTest, TintAndAlphaFadeReachTheScreen) {
    vm->PuzzleView().SetPostEffectActive<TintColor>(true);
    // Sampled on the white half, where the tint comes out as pure red; black would stay black
    // under it.
    EXPECT_EQ(Drawn(2, 2), Color::Red());
    vm->PuzzleView().SetPostEffectActive<TintColor>(false);
    EXPECT_EQ(Drawn(2, 2), Color::White());
    // Fading the view out darkens it step by step over the black screen, then hides it.
    vm->PuzzleView().DoFade(0, 1);
    Engine::StepSeconds(0.5);
    float half = Drawn(2, 2).r;
    // Wide bounds around the midpoint, so the test does not depend on the exact easing curve.
    EXPECT_GT(half, 0.2f);
    EXPECT_LT(half, 0.8f);
    // 1.1 s in total, past the 1 s fade. At the end the image is switched off as well as
    // transparent.
    Engine::StepSeconds(0.6);
    EXPECT_EQ(Drawn(2, 2), Color::Black());
    EXPECT_FALSE(puzzle->Enabled());
}

}  // namespace
