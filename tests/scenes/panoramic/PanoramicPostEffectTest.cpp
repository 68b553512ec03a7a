/*
 * Checks that the tint and post-process chosen by panoramic and chapter reach four of the five
 * views and leave the UI view's colour alone. MakeViews takes the place of the base fixture's
 * single camera and runs inside its SetUp, before the manager is fetched. The test then switches
 * panoramics or raises chapter changes, and ExpectViews compares the images and post-processes
 * after each of them. Both vectors are filled in the same view order, and that order ties the two
 * methods together.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PanoramicSceneTest.h"
#include "platform/device/Screen.h"
#include "platform/render/PostProcess.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

using namespace Platform;
using namespace Tovasi;
using namespace Tovasi::Panoramics;

namespace {

// The four views that follow the panoramic's colour treatment, each with a tint and a camera
// post-process, plus the UI view, which keeps its own.
class PanoramicPostEffectTest : public PanoramicSceneTest {
protected:
    void MakeViews() override {
        Screen::SetResolution(16, 9);
        SceneObject* root = SceneObject::Create("PostViews");
        vm = root->AddComponent<ViewManager>();
        SceneObject* canvasObj = SceneObject::Create("ViewCanvas");
        RectTransform::Ensure(canvasObj);
        canvasObj->AddComponent<Canvas>();
        // The UI view must stay last: ExpectViews treats indices 0 to 3 as the followed views and
        // 4 as the UI view.
        View* all[] = {&vm->PanoramicView(), &vm->PuzzleView(), &vm->PuzzleSubView(), &vm->CinemaView(), &vm->UIView()};
        int i = 0;
        for (View* v : all) {
            SceneObject* camObj = SceneObject::Create("PostCam" + std::to_string(i));
            auto* c = camObj->AddComponent<Camera>();
            auto* vc = camObj->AddComponent<ViewCamera>();
            vc->Camera = c;
            posts.push_back(camObj->AddComponent<PostProcessEffect>());
            SceneObject* img = SceneObject::Create("PostImage" + std::to_string(i));
            img->GetTransform()->SetParent(canvasObj->GetTransform(), false);
            RectTransform::Ensure(img);
            auto* raw = img->AddComponent<RawImage>();
            img->AddComponent<TintColor>();
            img->AddComponent<CameraPostEffect>();
            images.push_back(raw);
            v->Bind(vc, raw);
            ++i;
        }
        vm->Init();
        // Switched off at the start, so one found enabled later was enabled by a panoramic's
        // treatment.
        for (auto* p : posts) p->SetEnabled(false);
        views = vm;
        // Fills the base fixture's camera pointer too, since this override replaces the code that
        // would have set it.
        cam = vm->PanoramicView().Camera();
    }

    // Every followed view has this tint; with `bloom` > 0 its post-process is on with that bloom.
    void ExpectViews(Color tint, float bloom, bool vignette, const char* where) {
        for (int i = 0; i < 4; ++i) {
            Color c = images[i]->GetColor();
            EXPECT_NEAR(c.r, tint.r, 1e-5) << where << " view " << i;
            EXPECT_NEAR(c.g, tint.g, 1e-5) << where << " view " << i;
            EXPECT_NEAR(c.b, tint.b, 1e-5) << where << " view " << i;
            // With neither bloom nor vignette the post-process itself must be off, and its
            // settings are then not compared.
            bool on = bloom > 0 || vignette;
            EXPECT_EQ(posts[i]->IsEnabledSelf(), on) << where << " view " << i;
            if (on && posts[i]->settings) {
                EXPECT_EQ(posts[i]->settings->bloomEnabled, bloom > 0) << where;
                if (bloom > 0) {
                    EXPECT_FLOAT_EQ(posts[i]->settings->bloomIntensity, bloom) << where;
                }
                EXPECT_EQ(posts[i]->settings->vignetteEnabled, vignette) << where;
            }
        }
        Color ui = images[4]->GetColor();
        EXPECT_FLOAT_EQ(ui.g, 1) << where << ": the UI view keeps its colour";
    }

    ViewManager* vm = nullptr;
    std::vector<RawImage*> images;
    std::vector<PostProcessEffect*> posts;
};

TEST_F(PanoramicPostEffectTest, EachChapterTintsTheViewsOfItsPanoramics) {
    EXPECT_EQ(manager->GetPanoramic(GameFlow::Chapter::Ch1), "A");
    // A chapter without a panoramic gives an empty key.
    EXPECT_EQ(manager->GetPanoramic(GameFlow::Chapter::Ch3), "");

    ASSERT_TRUE(manager->SwitchPanoramic(true, "A", {}, 0));
    // No frame is stepped in this test: the views are tinted when SwitchPanoramic returns, before
    // the scene's objects stand.
    ExpectViews(Color(1, 0.5f, 0.5f, 1), 2, false, "A in chapter 1");

    // A has no entry in chapter 2: the views keep what they show.
    DomainEvents::Raise(GameFlow::ChapterChangeEvent(GameFlow::Chapter::Ch2));
    ExpectViews(Color(1, 0.5f, 0.5f, 1), 2, false, "A after chapter 2 began");

    // A switch takes its chapter from this hook, while a chapter change event carries its own.
    // That is why the event for chapter 1 below takes effect although the hook still answers
    // chapter 2.
    PanoramicHooks::Get().CurrentFlowChapter = [] { return GameFlow::Chapter::Ch2; };
    ASSERT_TRUE(manager->SwitchPanoramic(true, "B", {}, 0));
    ExpectViews(Color(0, 1, 0, 1), 0, true, "B in chapter 2");

    // Back in chapter 1, B is tinted without a post-process.
    DomainEvents::Raise(GameFlow::ChapterChangeEvent(GameFlow::Chapter::Ch1));
    ExpectViews(Color(0.2f, 0.2f, 1, 1), 0, false, "B in chapter 1");

    // The same key again leaves the views alone.
    PanoramicHooks::Get().CurrentFlowChapter = [] { return GameFlow::Chapter::Ch2; };
    // Applied afresh, B in chapter 2 would turn the views green with a vignette, as above; the
    // blue tint that stays proves the repeat touched nothing.
    ASSERT_TRUE(manager->SwitchPanoramic(true, "B", {}, 0));
    ExpectViews(Color(0.2f, 0.2f, 1, 1), 0, false, "B switched to again");
}

}  // namespace
