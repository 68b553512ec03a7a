/*
 * Checks a view stack built in code, together with the effects and post-processing that act on it.
 * The fixture binds a camera and a raw image to each of five views and then calls Init, which
 * gives the cameras their screen-sized textures. Tests change state through the manager or a view,
 * step the engine by a chosen time, and read the result back from the image, the effect component
 * or a shared material. Durations and step counts are picked together, so each check falls clearly
 * inside a fade or after its end. The last tests need no view stack and drive the post-processing
 * classes directly.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/render/Rasterizer.h"
#include "platform/ui/RectTransform.h"
#include "services/views/AnimatedPostProcess.h"
#include "services/views/ViewManager.h"

using namespace Platform;
using namespace Tovasi;

namespace {

// Builds the stack in SetUp and keeps pointers to the parts the tests inspect. The scene objects
// own those components, so the pointers are good only until their object is destroyed or the
// platform is reset.
class ViewManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        // A small, uneven size keeps expected values easy to derive and shows up swapped axes: the
        // texture width is 40 and one texel across is 1/40.
        Screen::SetResolution(40, 30);
        SceneObject* root = SceneObject::Create("Views");
        vm = root->AddComponent<ViewManager>();
        SceneObject* canvasObj = SceneObject::Create("ViewCanvas");
        RectTransform::Ensure(canvasObj);
        canvas = canvasObj->AddComponent<Canvas>();
        // The order matters: the index feeds the background colours, which puts the UI view at 4
        // and its red at 4 x 0.1 = 0.4.
        View* views[] = {&vm->PanoramicView(), &vm->PuzzleView(), &vm->PuzzleSubView(), &vm->CinemaView(),
                         &vm->UIView()};
        int i = 0;
        for (View* v : views) {
            SceneObject* camObj = SceneObject::Create("Cam" + std::to_string(i));
            Camera* cam = camObj->AddComponent<Camera>();
            cam->clearFlags = CameraClearFlags::SolidColor;
            cam->backgroundColor = Color(0.1f * i, 0, 0, 1);
            auto* vc = camObj->AddComponent<ViewCamera>();
            vc->Camera = cam;
            cameras.push_back(cam);
            SceneObject* img = SceneObject::Create("Image" + std::to_string(i));
            img->GetTransform()->SetParent(canvasObj->GetTransform(), false);
            RectTransform::Ensure(img);
            auto* raw = img->AddComponent<RawImage>();
            // The blurs and the tint sit on the puzzle image alone, so other views serve as the
            // case where an effect is missing.
            if (v == &vm->PuzzleView()) {
                dual = img->AddComponent<DualBlur>();
                bokeh = img->AddComponent<BokehBlur>();
                tint = img->AddComponent<TintColor>();
                tint->Color = Color(1, 0, 0, 1);
            }
            if (v == &vm->PanoramicView()) {
                // The effect sits on the camera object and its controller on the image; tests
                // reach the first through the second's PostEffectHandler().
                camObj->AddComponent<PostProcessEffect>()->settings = std::make_shared<PostProcessSettings>();
                img->AddComponent<CameraPostEffect>();
            }
            v->Bind(vc, raw);
            ++i;
        }
        // Runs after the loop because it works on the cameras and images bound there.
        vm->Init();
    }
    // Objects go before the process ends, while the registries they leave are still there.
    void TearDown() override { Platform::Reset(); }

    ViewManager* vm = nullptr;
    Canvas* canvas = nullptr;
    std::vector<Camera*> cameras;
    DualBlur* dual = nullptr;
    BokehBlur* bokeh = nullptr;
    TintColor* tint = nullptr;
};

TEST_F(ViewManagerTest, InitMakesScreenSizedTargetsAndHidesPuzzleViews) {
    View& p = vm->PanoramicView();
    ASSERT_NE(p.Camera()->targetTexture, nullptr);
    EXPECT_EQ(p.Camera()->targetTexture->Width(), 40);
    EXPECT_EQ(p.RenderTarget()->GetTexture(), p.Camera()->targetTexture);
    EXPECT_TRUE(vm->PuzzleView().Transparent());
    // A hidden view has its image and its camera switched off, not just an alpha of 0.
    EXPECT_FALSE(vm->PuzzleView().RenderTarget()->Enabled());
    EXPECT_FALSE(vm->PuzzleView().Camera()->Enabled());
    // Holding this copy keeps the old texture alive, so a replacement could not land at the same
    // address and pass the comparison.
    auto rt = p.Camera()->targetTexture;
    vm->PanoramicView().Init(vm, true, false, false);  // a second call changes nothing
    EXPECT_EQ(p.Camera()->targetTexture, rt);
    // A visible view is drawn by the frame's render pass (the UI camera clears to 0.4 red).
    Engine::Step(1.0f / 60);
    Color got = PixelsOf(vm->UIView().Camera()->targetTexture.get())->GetPixel(3, 3);
    EXPECT_TRUE(Color::Approximately(got, Color(0.4f, 0, 0, 1), 0.01f));
}

// Each row gives the puzzle and cinema alphas, the keep flag and the panorama alpha they lead to.
// A cover of 0.99 still leaves the panorama at 1, while 1 hides it. The last two rows differ only
// in the flag, which must bring the panorama back from 0 to 1.
TEST_F(ViewManagerTest, PanoramaHidesOnlyBehindFullyOpaqueCover) {
    struct Case {
        float puzzle, cinema;
        bool keep;
        float panoramic;
    } cases[] = {{0.99f, 0, false, 1}, {1, 0, false, 0}, {0.5f, 0, false, 1}, {0, 1, false, 0}, {0, 1, true, 1}};
    for (const auto& c : cases) {
        // Set before the alphas, so that both alpha changes are made under this row's flag.
        vm->KeepPanoramic = c.keep;
        vm->PuzzleView().SetAlpha(c.puzzle);
        vm->CinemaView().SetAlpha(c.cinema);
        EXPECT_EQ(vm->PanoramicView().Alpha(), c.panoramic) << c.puzzle << " " << c.cinema << " " << c.keep;
        EXPECT_EQ(vm->PanoramicView().Camera()->Enabled(), c.panoramic != 0);
    }
    // During a fade the panorama stays until the frame the cover is opaque.
    vm->KeepPanoramic = false;
    // The last row left the cinema at 1, which would cover the panorama during the whole fade.
    vm->CinemaView().SetAlpha(0);
    vm->PuzzleView().SetAlpha(0);
    vm->PuzzleView().DoFade(1, 0.5f);
    // 10 x 0.03 = 0.3 s lies inside the 0.5 s fade; the 20 frames that follow bring it to 0.9 s,
    // past the end.
    Engine::StepFrames(10, 0.03f);
    EXPECT_EQ(vm->PanoramicView().Alpha(), 1);
    Engine::StepFrames(20, 0.03f);
    EXPECT_EQ(vm->PuzzleView().Alpha(), 1);
    EXPECT_EQ(vm->PanoramicView().Alpha(), 0);
    vm->ResetViews();
    EXPECT_EQ(vm->UIView().Alpha(), 1);
    EXPECT_TRUE(vm->CinemaView().Transparent());
}

TEST_F(ViewManagerTest, DualBlurFadesCompleteTheRunningOneFirst) {
    // The full blur size grows with the screen area, so it is derived from the fixture's 40 x 30.
    float full = 40 * 30 * DualBlur::BLUR_MULTIPIER;
    auto first = vm->FadeInDualBlur(ViewLayer::Puzzle, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(vm->IsDualBlur(ViewLayer::Puzzle));  // material on at once
    // 0.3 s into a 1 s fade, so the size must lie strictly between nothing and full.
    Engine::StepFrames(3, 0.1f);
    EXPECT_GT(dual->Size(), 0);
    EXPECT_LT(dual->Size(), full);
    auto second = vm->FadeInDualBlur(ViewLayer::Puzzle, 1);
    EXPECT_FLOAT_EQ(dual->Size(), full);  // the first jumped to its end
    EXPECT_FALSE(first->IsActive());
    // Lets the second fade finish, so the fade-out starts from a resting, full blur.
    Engine::StepSeconds(1.2);
    vm->FadeOutDualBlur(ViewLayer::Puzzle, 0.5f);
    // 0.3 s of the 0.5 s fade-out. The 0.6 s stepped afterwards carries it past the end.
    Engine::StepFrames(3, 0.1f);
    EXPECT_TRUE(vm->IsDualBlur(ViewLayer::Puzzle));  // off only at the end
    Engine::StepSeconds(0.6);
    EXPECT_FLOAT_EQ(dual->Size(), 0);
    EXPECT_FALSE(vm->IsDualBlur(ViewLayer::Puzzle));
    // Views without the blur, and values that are not one view.
    EXPECT_EQ(vm->FadeInDualBlur(ViewLayer::UI, 1), nullptr);
    EXPECT_EQ(vm->LayerToView(static_cast<ViewLayer>(3)), nullptr);
}

TEST_F(ViewManagerTest, BokehBlurSwitchesMaterialAtStartAndEnd) {
    auto in = vm->FadeInBokehBlur(ViewLayer::Puzzle, 0.5f);
    ASSERT_NE(in, nullptr);
    Graphic* g = vm->PuzzleView().RenderTarget();
    // Unlike the dual blur, which reports its material on as soon as the fade is requested.
    EXPECT_TRUE(g->UsesDefaultMaterial());  // not before the tween starts
    Engine::StepSeconds(0.7);
    EXPECT_FALSE(g->UsesDefaultMaterial());
    EXPECT_FLOAT_EQ(BokehBlur::SharedMaterial()->GetFloat("_Radius"), BokehBlur::BLUR);
    Vector4 params = BokehBlur::SharedMaterial()->GetVector("_Params");
    EXPECT_FLOAT_EQ(params.x, 8);
    // The reciprocal of the screen width set in SetUp, so this value follows the resolution.
    EXPECT_FLOAT_EQ(params.z, 1.0f / 40);
    vm->FadeOutBokehBlur(ViewLayer::Puzzle, 0.5f);
    Engine::StepSeconds(0.7);
    EXPECT_TRUE(g->UsesDefaultMaterial());
}

TEST_F(ViewManagerTest, TintOffGoesWhiteKeepingAlphaAndPostEffectSwitches) {
    View& puzzle = vm->PuzzleView();
    // An alpha other than 1 shows whether switching the tint keeps the view's own alpha. The tint
    // colour has alpha 1, yet the image must stay at 0.4.
    puzzle.SetAlpha(0.4f);
    puzzle.SetPostEffectActive<TintColor>(true);
    EXPECT_EQ(puzzle.RenderTarget()->GetColor(), Color(1, 0, 0, 0.4f));
    puzzle.SetPostEffectActive<TintColor>(false);
    EXPECT_EQ(puzzle.RenderTarget()->GetColor(), Color(1, 1, 1, 0.4f));
    EXPECT_EQ(puzzle.GetPostEffectController<BokehBlur>(), bokeh);
    // Asking for an effect the image lacks gives null and does not add one.
    EXPECT_EQ(puzzle.GetPostEffectController<IrisBlur>(), nullptr);

    auto* post = vm->PanoramicView().GetPostEffectController<CameraPostEffect>();
    ASSERT_NE(post, nullptr);
    ASSERT_NE(post->PostEffectHandler(), nullptr);
    vm->PanoramicView().SetPostEffectActive<CameraPostEffect>(false);
    EXPECT_FALSE(post->PostEffectHandler()->Enabled());
}

// The effects live on image objects outside the manager's hierarchy, so they survive it. Once the
// manager is gone they must report no view instead of a pointer to one that went with it.
TEST_F(ViewManagerTest, EffectsReachTheirViewOnlyWhileItsManagerLives) {
    EXPECT_EQ(dual->GetView(), &vm->PuzzleView());
    EXPECT_EQ(vm->PuzzleView().Manager(), vm);
    Object::DestroyImmediate(vm->Owner());
    EXPECT_EQ(dual->GetView(), nullptr);
    EXPECT_EQ(tint->GetView(), nullptr);
}

// The component is handed no view or handler; it finds the panorama's handler itself. Values
// written between two steps must be in the handler's settings after the second, and disabling or
// enabling the component does the same to the handler.
TEST_F(ViewManagerTest, AnimatedPostProcessCopiesInLatePassAndSwitchesPanoramicPost) {
    auto* handler = vm->PanoramicView().GetPostEffectController<CameraPostEffect>()->PostEffectHandler();
    auto* anim = SceneObject::Create("Anim")->AddComponent<AnimatedPostProcess>();
    Engine::Step(1.0f / 60);
    anim->settingsInline.contrast = 0.75f;
    anim->settingsInline.colorize = Color32(10, 20, 30, 40);
    Engine::Step(1.0f / 60);
    EXPECT_FLOAT_EQ(handler->settings->contrast, 0.75f);
    EXPECT_EQ(handler->settings->colorize, Color32(10, 20, 30, 40));
    anim->SetEnabled(false);
    EXPECT_FALSE(handler->Enabled());
    anim->SetEnabled(true);
    EXPECT_TRUE(handler->Enabled());
}

// The height is first capped at 720 with the width scaled along, then both are divided by five. So
// 1920 x 1080 becomes 1280 x 720 and then 256 x 144, while 960 x 540 is under the cap and gives
// 192 x 108.
TEST(AnimatedPostProcessSize, PreComposeIsAFifthWithHeightCappedAt720) {
    struct Case {
        int w, h;
        Vector2 expected;
    } cases[] = {{1920, 1080, {256, 144}}, {2560, 1440, {256, 144}}, {1280, 720, {256, 144}}, {960, 540, {192, 108}}};
    for (const auto& c : cases) EXPECT_EQ(AnimatedPostProcess::PreComposeSizeFor(c.w, c.h), c.expected) << c.w;
}

TEST(PostProcessChain, BrightnessContrastAndColorizeChangePixels) {
    Platform::Reset();
    PostProcessSettings s;
    Texture2D src(4, 4);
    // Three different channels show a mix-up between them, and the largest, 0.75 + 0.2 = 0.95,
    // stays below 1 so no clamping hides a wrong sum.
    src.Fill(Color(0.5f, 0.25f, 0.75f, 1));
    Texture2D dst(4, 4);
    s.brightnessContrastEnabled = true;
    s.brightness = 0.2f;  // C = 0.6: +0.2
    PostProcessEffect::Render(s, src, dst);
    EXPECT_TRUE(Color::Approximately(dst.GetPixel(1, 1), Color(0.7f, 0.45f, 0.95f, 1), 0.01f));
    s.brightness = 0;
    // Switched off so the second render shows the tint alone.
    s.brightnessContrastEnabled = false;
    s.colorizeEnabled = true;
    s.colorize = Color32(255, 0, 0, 255);  // full tint replaces the colour
    PostProcessEffect::Render(s, src, dst);
    EXPECT_TRUE(Color::Approximately(dst.GetPixel(1, 1), Color(1, 0, 0, 1), 0.01f));
}

TEST(PostProcessChain, PreComposePassIsDrawnFromTheBloomResult) {
    Platform::Reset();
    // The pass records what it is drawn from, then runs as registered.
    PostProcessShaders::EnsureRegistered();
    auto original = Shader::Find(PostProcessShaders::PRE_COMPOSE);
    ASSERT_NE(original, nullptr);
    std::vector<std::pair<int, int>> inputs;
    // Replaces the registered pass with one that notes the source size and forwards to the first.
    // The lambda keeps its own copy of the original, which registering over the name would
    // otherwise drop.
    Shader::Register(PostProcessShaders::PRE_COMPOSE,
                     [&inputs, original](const Texture2D& src, Texture2D& dst, const Material* m, int pass) {
                         inputs.emplace_back(src.Width(), src.Height());
                         original->Run(src, dst, m, pass);
                     });
    auto* anim = SceneObject::Create("Anim")->AddComponent<AnimatedPostProcess>();
    anim->settingsInline.bloomEnabled = true;
    anim->settingsInline.bloomThreshold = 0.5f;
    anim->settingsInline.bloomIntensity = 1.0f;
    anim->settingsInline.bloomTint = Color(1, 1, 1, 1);
    anim->settingsInline.bloomPasses = 2;
    // 64 x 32 differs from the 100 x 50 source, so the recorded size alone tells which texture the
    // pass was given.
    anim->settingsInline.bloomTextureWidth = 64;
    anim->settingsInline.bloomTextureHeight = 32;
    Texture2D src(100, 50);
    src.Fill(Color(0, 0, 0, 1));
    // The white square covers x 45 to 54, so the texel (40, 25) read at the end is black in the
    // source and five texels left of it. Light there can only come from the bloom.
    for (int y = 20; y < 30; ++y)
        for (int x = 45; x < 55; ++x) src.SetPixel(x, y, Color(1, 1, 1, 1));
    Texture2D dst(100, 50);
    anim->OnRenderImage(src, dst);
    PostProcessSettings s;
    // Hands the same settings to the static render path, so both paths run with equal bloom
    // values.
    anim->PasteValue(s);
    Texture2D viaEffect(100, 50);
    PostProcessEffect::Render(s, src, viaEffect);
    anim->settingsInline.bloomEnabled = false;
    anim->OnRenderImage(src, dst);
    // The registration outlives this test while the recording lambda refers to its local vector,
    // so it has to be replaced before the test returns.
    Shader::Register(PostProcessShaders::PRE_COMPOSE, [original](const Texture2D& a, Texture2D& b, const Material* m,
                                                                 int p) { original->Run(a, b, m, p); });
    // Bloom on: the bloom texture (64 x 32) is the input, on both paths; bloom off: the source.
    EXPECT_EQ(inputs, (std::vector<std::pair<int, int>>{{64, 32}, {64, 32}, {100, 50}}));
    // The glow still reaches the dark texels beside the bright square.
    EXPECT_GT(viaEffect.GetPixel(40, 25).r, 0.01f);
}

TEST(PostProcessHolder, SwitchesEffectsOfItsVolumeWhileItLives) {
    Platform::Reset();
    auto* volume = SceneObject::Create("Volume")->AddComponent<PostProcessVolume>();
    // A plain local that outlives the volume it points to, which is what the checks after the
    // destruction need.
    Tovasi::PostProcess holder;
    holder.Volume = volume;
    holder.SetPostActive(PostEffectType::Bloom, true);
    EXPECT_TRUE(holder.IsPostActive(PostEffectType::Bloom));
    Object::DestroyImmediate(volume->Owner());
    // Bloom was left on, so false here comes from the volume being gone.
    EXPECT_FALSE(holder.IsPostActive(PostEffectType::Bloom));
    holder.SetPostActive(PostEffectType::Bloom, false);  // a volume gone is left alone
}

}  // namespace
