/*
 * Runs UI tests on a hand-driven clock: the fixture builds a small scene over the demo content,
 * and its helpers step the engine in fixed frames of 1/60 s. Set-up places the UI manager but
 * loads no mode, so a test or derived fixture loads what it needs before reaching into it. A
 * derived SetUp calls this one first, because loading goes through the manager created here.
 */
#pragma once

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "support/DataFolderTest.h"
#include "ui/root/UIManager.h"

namespace UITest {

constexpr float DT = 1.0f / 60.0f;

// A fresh run on the demo content with an event system and a UI manager that knows the demo's
// four mode templates.
class UIFixture : public TestSupport::DataFolderTest {
protected:
    UIFixture() : DataFolderTest("tovasi-ui") {}

    void SetUp() override {
        DataFolderTest::SetUp();
        Platform::Resources::SetContentRoot(TOVASI_SOURCE_DIR "/content/demo");
        Platform::SceneObject* es = Platform::SceneObject::Create("EventSystem");
        es->AddComponent<Platform::EventSystem>();
        es->AddComponent<Platform::StandaloneInputModule>();
        Platform::SceneObject* cam = Platform::SceneObject::Create("UICamera");
        camera = cam->AddComponent<Platform::Camera>();
        Platform::SceneObject* host = Platform::SceneObject::Create("UI");
        root = Platform::SceneObject::Create("UIRoot");
        ui = host->AddComponent<Tovasi::UI::UIManager>();
        ui->m_pathCommon = "UI/Common";
        ui->m_pathOutgame = "UI/Outgame";
        ui->m_pathIngame = "UI/Ingame";
        ui->m_pathDebug = "UI/Debug";
        ui->m_camera = camera;
        ui->m_root = root;
    }

    static void Step(float seconds) {
        // Rounds up to whole frames: 0.04 s runs 3, and 0 runs none. The small tolerance keeps
        // rounding errors in the sum from adding a frame, so 0.1 s stays at 6.
        for (float t = 0; t < seconds - 1e-4f; t += DT) Platform::Engine::Step(DT);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Platform::Engine::Step(DT);
    }

    // Loads the mode and waits for it.
    template <class Load>
    void LoadAndWait(Load load) {
        bool done = false;
        (ui->*load)([&done] { done = true; });
        // Gives up after 10 frames. The callback also comes when a bad path placed nothing, so
        // passing here does not prove that the mode exists.
        for (int i = 0; i < 10 && !done; ++i) Frames(1);
        ASSERT_TRUE(done);
    }

    // A finger down on the centre of the object's graphic in one frame and up in the next.
    static void Tap(const Platform::SceneObject* target) {
        auto* graphic = target->GetComponent<Platform::Graphic>();
        ASSERT_TRUE(graphic);
        Platform::Rect r = graphic->ScreenRect();
        Tap(Platform::Vector2{r.x + r.width / 2, r.y + r.height / 2});
    }
    static void Tap(Platform::Vector2 p) {
        Platform::Input::BeginTouch(0, p);
        // The press gets a frame of its own before the release.
        Frames(1);
        Platform::Input::EndTouch(0);
        Frames(2);
    }
    static void Back() {
        Platform::Input::TapKey(Platform::KeyCode::Escape);
        Frames(2);
    }
    static Platform::SceneObject* Find(Platform::Component* under, const char* path) {
        Platform::Transform* t = under->GetTransform()->Find(path);
        // A path that matches nothing gives null.
        return t ? t->Owner() : nullptr;
    }

    Platform::Camera* camera = nullptr;
    Platform::SceneObject* root = nullptr;
    Tovasi::UI::UIManager* ui = nullptr;
};

}  // namespace UITest
