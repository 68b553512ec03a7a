/*
 * Checks how a UI root is fitted to the screen's safe area, and how EngineHelper makes textures,
 * lists files and writes screenshots. The fixture builds a scaled canvas with a root below it and
 * applies the controller once; the tests then change the screen, the root or the scaler and read
 * back anchors, scale and tracked entries. The helper tests work on temporary files whose names
 * carry the process id, and remove them at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/view/EngineHelper.h"
#include "framework/view/SafeAreaController.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/render/TextureIO.h"
#include "platform/ui/Canvas.h"

using namespace Platform;
using Orvane::EngineHelper;
using Orvane::SafeAreaUtility::SafeAreaController;

namespace {

class SafeAreaTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
    // A root canvas scaled against 1080 x 1920 on a 1080 x 2400 phone, with a fitted root.
    SafeAreaController* Make(float match, RenderMode mode = RenderMode::ScreenSpaceOverlay) {
        Screen::SetResolution(1080, 2400);
        // The area starts 80 above the bottom and is 2240 high, which leaves another 80 free at
        // the top.
        Screen::SetSafeArea(Rect{0, 80, 1080, 2240});
        SceneObject* co = SceneObject::Create("canvas");
        RectTransform::Ensure(co);
        auto* canvas = co->AddComponent<Canvas>();
        canvas->renderMode = mode;
        auto* scaler = co->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1080, 1920};
        scaler->matchWidthOrHeight = match;
        scaler->Handle();
        SceneObject* ro = SceneObject::Create("root");
        root = RectTransform::Ensure(ro);
        root->SetParent(co->GetTransform(), false);
        auto* c = co->AddComponent<SafeAreaController>();
        // The root is already under the canvas here, because OnValidate clears a root that lies
        // elsewhere and Apply would then have nothing to fit.
        c->uiRoot = root;
        c->keepHeight = true;
        c->OnValidate();
        c->Apply();
        return c;
    }
    RectTransform* root = nullptr;
};

TEST_F(SafeAreaTest, FitsTheTallPhoneCases) {
    // As fractions of the screen: the safe height is about 0.9333 and its lower edge about 0.0333.
    const float h = 2240.0f / 2400, y = 80.0f / 2400;
    struct Case {
        float match;  // 0: canvas 2400 units high; 1: matched to the reference height, 1920
        float scale;
        Vector2 anchorMax;
    } cases[] = {
        {0, 1, {1, y + h}},      // 1920 fits in the safe height: the root is the safe area
        {1, h, {1 / h, y + 1}},  // shrunk by 0.9333 about its corner, anchors span 1 in height
    };
    for (const auto& c : cases) {
        SafeAreaController* ctl = Make(c.match);
        SCOPED_TRACE(c.match);
        EXPECT_NEAR(ctl->SafeAreaScale().height, h, 1e-6f);
        EXPECT_NEAR(root->LocalScale().x, c.scale, 1e-5f);
        EXPECT_NEAR(root->LocalScale().z, c.scale, 1e-5f);
        EXPECT_NEAR(root->AnchorMin().y, y, 1e-6f);
        // With match 1 the canvas is 864 x 1920 units, and its safe height of 1792 is below the
        // 1920 to keep, so the root scales by 1792 / 1920 = 0.9333. Its width anchor then has to
        // reach 1 / 0.9333 = 1.0714 for the scaled root to fill the screen's width again.
        EXPECT_NEAR(root->AnchorMax().x, c.anchorMax.x, 1e-5f);
        EXPECT_NEAR(root->AnchorMax().y, c.anchorMax.y, 1e-5f);
        // With the pivot in the lower left corner, scaling leaves that corner on the safe area's
        // own; zero offsets make the anchors alone decide the rectangle.
        EXPECT_EQ(root->Pivot(), (Vector2{0, 0}));
        EXPECT_EQ(root->OffsetMin(), (Vector2{0, 0}));
        EXPECT_EQ(root->OffsetMax(), (Vector2{0, 0}));
        ASSERT_EQ(ctl->Tracker().Entries().size(), 1u);
        EXPECT_EQ(ctl->Tracker().Entries()[0].properties, SafeAreaController::TrackingProperties);
        // Clears this case's canvas before the next one is built.
        Platform::Reset();
    }
}

TEST_F(SafeAreaTest, ClampsToTheScreenAndRefitsOnlyOnChange) {
    SafeAreaController* ctl = Make(0);
    Screen::SetSafeArea(Rect{-40, 80, 1200, 2240});  // partly off the screen
    ctl->Apply();
    // The area runs from -40 to 1160; cut to the screen it is 0 to 1080, hence x 0 and width 1,
    // not 1200 / 1080.
    EXPECT_FLOAT_EQ(ctl->SafeAreaScale().x, 0);
    EXPECT_FLOAT_EQ(ctl->SafeAreaScale().width, 1);
    EXPECT_FALSE(ctl->IsDirty());
    // A marker value: if it outlives the next Apply, the root was not fitted again.
    root->SetAnchorMin({0.5f, 0.5f});
    ctl->Apply();  // the same area: nothing refitted
    EXPECT_EQ(root->AnchorMin(), (Vector2{0.5f, 0.5f}));
    Screen::SetSafeArea(Rect{0, 0, 1080, 2400});
    Engine::Step(1.0f / 60);  // followed in the first frame that sees it
    EXPECT_EQ(root->AnchorMin(), (Vector2{0, 0}));
    EXPECT_EQ(root->AnchorMax(), (Vector2{1, 1}));
}

TEST_F(SafeAreaTest, WorldCanvasRootFillsItsParentAndMisplacedRootIsCleared) {
    // The same match would shrink the root to 0.9333 on an overlay canvas; in world space it keeps
    // scale 1 and full anchors.
    SafeAreaController* ctl = Make(1, RenderMode::WorldSpace);
    EXPECT_EQ(root->LocalScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(root->AnchorMin(), (Vector2{0, 0}));
    EXPECT_EQ(root->AnchorMax(), (Vector2{1, 1}));

    // This object is not below the canvas, which is what makes OnValidate drop it as the root.
    SceneObject* stray = SceneObject::Create("stray");
    ctl->uiRoot = RectTransform::Ensure(stray);
    ctl->OnValidate();
    EXPECT_FALSE(ctl->uiRoot);
    ctl->Apply();  // still tracks the area, changes nothing
    EXPECT_TRUE(ctl->Tracker().Entries().empty());
}

TEST_F(SafeAreaTest, ResetDerivesWhatToKeep) {
    SafeAreaController* ctl = Make(0);
    auto* scaler = ctl->GetComponent<CanvasScaler>();
    struct Case {
        CanvasScaler::ScreenMatchMode mode;
        float match;
        bool width, height;
    } cases[] = {
        {CanvasScaler::ScreenMatchMode::Shrink, 0, false, false},
        {CanvasScaler::ScreenMatchMode::Expand, 0.5f, true, true},
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, true, false},
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, false, true},
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, false, false},
    };
    for (const auto& c : cases) {
        scaler->screenMatchMode = c.mode;
        scaler->matchWidthOrHeight = c.match;
        // Make left keepHeight true, so the first case also shows that Reset overwrites old flags.
        // Match 0 keeps the width, 1 the height and 0.5 neither, while Expand keeps both even at
        // 0.5.
        ctl->Reset();
        EXPECT_EQ(ctl->keepWidth, c.width);
        EXPECT_EQ(ctl->keepHeight, c.height);
    }
}

TEST(EngineHelperTest, SolidTextureAndFileListing) {
    Platform::Reset();
    auto tex = EngineHelper::CreateTexture(Color{1, 0.5f, 2, -1});
    EXPECT_EQ(tex->Width(), 60);
    EXPECT_EQ(tex->Height(), 60);
    EXPECT_EQ(tex->wrapMode, TextureWrapMode::Clamp);
    // Index 3599 is the last of the 60 x 60 pixels. The channels 2 and -1 lie out of range and are
    // clamped to 255 and 0.
    EXPECT_EQ(tex->GetPixels32()[3599], Color32(255, 128, 255, 0));  // 127.5 rounds to even

    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tovasi_files_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub");
    for (const char* f : {"a.prefab.json", "a.prefab.json.meta", "sub/b.prefab.json", "c.png"})
        std::ofstream(dir / f) << "x";
    auto files = EngineHelper::GetTemplateFiles(dir.string());
    // The two .prefab.json files count, one of them in the subfolder; the .meta and .png files do
    // not.
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(EngineHelper::TemplatePaths(dir.string(), "sub").size(), 1u);
    EXPECT_TRUE(EngineHelper::SearchTemplates<Prefab>(dir.string(), "").empty());
    EXPECT_EQ(EngineHelper::GetFiles(dir.string(), ".png").size(), 1u);
    fs::remove_all(dir);
    // The folder is gone by now, and listing a missing folder throws instead of giving an empty
    // list.
    EXPECT_THROW(EngineHelper::GetFiles(dir.string(), ""), fs::filesystem_error);
}

TEST(EngineHelperTest, ScreenshotIsWrittenAndItsTextureFreed) {
    Platform::Reset();
    Screen::SetResolution(64, 32);
    auto path = std::filesystem::temp_directory_path() / ("tovasi_shot_" + std::to_string(::getpid()) + ".png");
    SceneObject* host = SceneObject::Create("host");
    auto* b = host->AddComponent<Behaviour>();
    int called = 0;
    b->StartRoutine(EngineHelper::Screenshot(path.string(), [&] { ++called; }));
    EXPECT_EQ(called, 0);  // waits for the end of the frame
    Engine::Step(1.0f / 60);
    EXPECT_EQ(called, 1);
    auto shot = TextureIO::LoadFile(path.string());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->Width(), 64);
    EXPECT_EQ(shot->Height(), 32);
    // The weak pointer has expired, so nothing holds the captured texture once the file is
    // written.
    EXPECT_TRUE(EngineHelper::LastScreenshotTexture().expired());
    std::filesystem::remove(path);
}

}  // namespace
