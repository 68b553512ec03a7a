/*
 * Loads prefabs from the demo content and checks that they come up wired and drawable. The fixture
 * sets the content root before a test loads anything, and the resolution before the views are
 * initialised, because the view textures take their size from the screen. One test instantiates
 * the view stack, runs Init on its manager and then asks each main view for its camera, image and
 * effects. The other renders a panel to the screen and counts pixels of known colours.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/log/Log.h"
#include "platform/render/Rasterizer.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Text.h"
#include "services/views/ViewManager.h"

using namespace Platform;
using namespace Tovasi;

namespace {

class ViewContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        Resources::SetContentRoot(TOVASI_SOURCE_DIR "/content/demo");
        // A tenth of 1080 x 1920 on both axes, so the panel shrinks evenly and keeps its
        // proportions.
        Screen::SetResolution(108, 192);
    }
    void TearDown() override { Platform::Reset(); }
};

TEST_F(ViewContentTest, AuthoredViewsBindAndInitialise) {
    // Capturing starts before the load, so warnings from loading and binding count as well as
    // those from Init.
    LogCapture log;
    auto prefab = Resources::Load<Prefab>("Views/Views");
    ASSERT_NE(prefab, nullptr);
    SceneObject* root = prefab->Instantiate();
    auto* vm = root->GetComponent<ViewManager>();
    ASSERT_NE(vm, nullptr);
    vm->Init();
    EXPECT_EQ(log.Count("", LogLevel::Warning), 0) << (log.lines.empty() ? "" : log.lines[0].second);
    View* views[] = {&vm->PanoramicView(), &vm->PuzzleView(), &vm->PuzzleSubView(), &vm->CinemaView(), &vm->UIView()};
    for (View* v : views) {
        ASSERT_NE(v->Camera(), nullptr);
        ASSERT_NE(v->RenderTarget(), nullptr);
        EXPECT_TRUE(v->Initialised());
        EXPECT_EQ(v->Camera()->targetTexture->Width(), 108);
        // The image shows the very texture its camera draws into.
        EXPECT_EQ(v->RenderTarget()->GetTexture(), v->Camera()->targetTexture);
    }
    // Init leaves the debug view uninitialised here, which is why it is not in the array above.
    EXPECT_FALSE(vm->DebugView().Initialised());
    EXPECT_TRUE(vm->PuzzleView().Transparent());
    EXPECT_NE(vm->PuzzleView().GetPostEffectController<DualBlur>(), nullptr);
    EXPECT_NE(vm->CinemaView().GetPostEffectController<IrisBlur>(), nullptr);
    ASSERT_NE(vm->PanoramicView().GetPostEffectController<CameraPostEffect>(), nullptr);
    EXPECT_NE(vm->PanoramicView().GetPostEffectController<CameraPostEffect>()->PostEffectHandler(), nullptr);
    // An authored blur fades on its view; one the view lacks gives none.
    EXPECT_NE(vm->FadeInDualBlur(ViewLayer::Cinema, 0.2f), nullptr);
    EXPECT_EQ(vm->FadeInBokehBlur(ViewLayer::Cinema, 0.2f), nullptr);
    // 0.3 s is past the 0.2 s fade, so the next check shows that the blur stays on once faded in.
    Engine::StepSeconds(0.3);
    EXPECT_TRUE(vm->IsDualBlur(ViewLayer::Cinema));
}

TEST_F(ViewContentTest, AuthoredPanelDrawsItsImagesAndText) {
    auto prefab = Resources::Load<Prefab>("Views/ViewPanel");
    ASSERT_NE(prefab, nullptr);
    SceneObject* panel = prefab->Instantiate();
    ASSERT_NE(panel, nullptr);
    auto* title = panel->GetTransform()->Find("Frame/Title")->Owner()->GetComponent<Text>();
    ASSERT_NE(title, nullptr);
    // Instantiating leaves the authored string in place.
    EXPECT_EQ(title->GetText(), "TXT_VIEW_TITLE");
    auto screen = CameraRenderer::RenderScreen();
    // The canvas scales 1080 x 1920 down to the screen: the frame's border and paper, the
    // badge and the dark title glyphs all appear.
    int paper = 0, border = 0, badge = 0, ink = 0;
    // Each comparison adds 0 or 1 over 108 x 192 = 20736 pixels. The match is exact, so blended
    // edge pixels count for none of the four.
    for (int y = 0; y < screen->Height(); ++y)
        for (int x = 0; x < screen->Width(); ++x) {
            Color32 c = screen->GetPixel(x, y);
            paper += c == Color32(236, 226, 204, 255);
            border += c == Color32(92, 70, 52, 255);
            badge += c == Color32(200, 80, 60, 255);
            ink += c == Color32(64, 46, 31, 255);
        }
    // Lower bounds leave room for small layout changes; one exact pixel is enough for the badge
    // and the ink.
    EXPECT_GT(paper, 100);
    EXPECT_GT(border, 10);
    EXPECT_GT(badge, 0);
    EXPECT_GT(ink, 0);
}

}  // namespace
