/*
 * Assembles by hand the camera, views, UI and input objects around the story driver, then lets a
 * test advance the engine in fixed 0.01 s frames and check what happened. SetUp registers the
 * action recorder before it adds the driver and ends at step 1 of chapter 1. A test picks another
 * step with At, puts a scene in view with Stand, then triggers the driver and steps frames. Each
 * story action raised lands in one shared list with its game time, and the waiting, timing and
 * counting helpers scan that list.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Graphic.h"
#include "scenes/panoramic/PanoramicManager.h"
#include "services/input/InputManager.h"
#include "services/views/ViewManager.h"
#include "story/driver/Main.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/events/UpdateManager.h"
#include "storydata/settings/SettingManager.h"
#include "support/DataFolderTest.h"
#include "ui/root/UIManager.h"

// The driver on the entry fixture content: panoramics "A" and "C" (common), "D" (dreamland) and
// "M" (memory), each raising "Fade:KEY" as its fade sequence and "Transfer:KEY" in its transfer;
// the step table of "Settings/GameFlowSetting"; the panoramic view's camera and transition
// handler; the in-game upper mask and the letter-box bars; a record of every story action.
class MainEntryFixture : public TestSupport::DataFolderTest {
protected:
    using ActionEvent = Tovasi::GameFlow::ActionEvent;
    using ActionType = Tovasi::GameFlow::ActionType;
    using LockType = Tovasi::Inputs::LockType;

    // One recorded action. The time is game time, so a test subtracts a start taken from Now() to
    // get a delay.
    struct Raised {
        ActionType type;
        std::string value;
        double time;
    };

    MainEntryFixture() : DataFolderTest("tovasi-entries") {}

    void SetUp() override {
        DataFolderTest::SetUp();
        Platform::Screen::SetResolution(64, 36);
        Platform::Resources::SetContentRoot(std::string(TOVASI_TEST_FIXTURES) + "/driver");
        Tovasi::UpdateManager::I();

        auto* camObject = Platform::SceneObject::Create("PanoramicCamera");
        cam = camObject->AddComponent<Platform::Camera>();
        cam->fieldOfView = 60;
        auto* viewCamera = camObject->AddComponent<Tovasi::ViewCamera>();
        viewCamera->Camera = cam;
        views = Platform::SceneObject::Create("Views")->AddComponent<Tovasi::ViewManager>();
        views->PanoramicView().Bind(viewCamera, nullptr);
        views->Init();

        ui = Platform::SceneObject::Create("UI")->AddComponent<Tovasi::UI::UIManager>();
        auto* ingame = Platform::SceneObject::Create("Ingame")->AddComponent<Tovasi::UI::IngameUI>();
        mask = Platform::SceneObject::Create("UpperMask")->AddComponent<Tovasi::UI::MaskHandler>();
        maskImage = Platform::SceneObject::Create("UpperMaskImage")->AddComponent<Platform::Image>();
        mask->m_mask = maskImage;
        mask->OnColor(false, Platform::Color::Black());
        ingame->m_upperMask = mask;
        ui->Ingame = ingame;
        auto* common = Platform::SceneObject::Create("Common")->AddComponent<Tovasi::UI::CommonUI>();
        auto* letterBox = Platform::SceneObject::Create("LetterBox")->AddComponent<Tovasi::UI::LetterBoxHandler>();
        bar = Platform::SceneObject::Create("Bar")->AddComponent<Platform::Image>();
        // Starts disabled, so finding it enabled later shows that the letter box was brought in.
        bar->SetEnabled(false);
        letterBox->m_upper = bar;
        // With no move time, tests can check the bar without allowing for a slide.
        letterBox->m_moveTime = 0;
        common->m_letterBox = letterBox;
        ui->CommonUI = common;
        input = Tovasi::Inputs::InputManager::I();

        m_listener = Tovasi::DomainListener<ActionEvent>::Lambda(
            [this](const ActionEvent& e) {
                raised.push_back({e.Type, e.Value, Platform::Time::GameTime()});
            },
            Platform::SceneObject::Create("ActionRecorder"));
        // Registered before the driver exists, so actions raised while it starts up are recorded
        // too. Stand discards them later.
        Tovasi::DomainEvents::Register(m_listener);

        main = Platform::SceneObject::Create("_Main")->AddComponent<Tovasi::GameFlow::Main>();
        panoramics = Tovasi::Panoramics::PanoramicManager::I();
        main->FlowTransfer().Init();
        At(1);
    }

    void TearDown() override {
        // The listener's lambda captures this fixture, which dies after its test; left registered,
        // it would write into a destroyed list.
        Tovasi::DomainEvents::Unregister(m_listener);
        DataFolderTest::TearDown();
    }

    // The story stands at chapter 1, step `step` of the fixture table.
    void At(int step) {
        auto& flows = main->FlowManager();
        // SetUp already calls At(1), so a test's own At finds the flow present and only
        // repositions it.
        if (!flows.Flow(Tovasi::GameFlow::FlowMode::Ingame))
            flows.Add(Tovasi::GameFlow::FlowMode::Ingame, Tovasi::SettingManager::I()->IngameFlowSetting());
        flows.Mode = Tovasi::GameFlow::FlowMode::Ingame;
        flows.Init(Tovasi::GameFlow::FlowMode::Ingame,
                   std::make_shared<Tovasi::GameFlow::FlowData>(Tovasi::GameFlow::Chapter::Ch1, step));
    }
    // Makes `key` current at once and lets its scene stand.
    void Stand(const std::string& key) {
        // A failed ASSERT here returns from Stand only; the calling test carries on.
        ASSERT_TRUE(panoramics->SwitchPanoramic(true, key, {}, 0));
        Frames(2);
        ASSERT_NE(panoramics->CurrentScene(), nullptr);
        // Drops whatever setup and the arrival raised, so later counts cover the test's own
        // actions alone.
        raised.clear();
    }

    static void Frames(int n) { Platform::Engine::StepFrames(n, 0.01f); }
    // Part frames round up: 0.025 s takes 3 steps. The 1e-6 margin keeps rounding in the summed t
    // from adding a step, so 0.55 s takes exactly 55.
    static void Seconds(double s) {
        for (double t = 0; t < s - 1e-6; t += 0.01) Platform::Engine::Step(0.01f);
    }
    static double Now() { return Platform::Time::GameTime(); }
    // Steps until the action is raised or `limit` seconds have passed; the game time it was raised.
    double Until(ActionType type, const std::string& value, double limit = 10) {
        // The list is checked before each step, so an action already recorded returns its earlier
        // time without advancing the engine. The last lookup catches one raised by the final step;
        // -1 means it never came.
        for (double t = 0; t < limit; t += 0.01) {
            if (double at = TimeOf(type, value); at >= 0) return at;
            Platform::Engine::Step(0.01f);
        }
        return TimeOf(type, value);
    }
    // Gives the first match only; later repeats show up in CountOf.
    double TimeOf(ActionType type, const std::string& value) const {
        for (const auto& r : raised)
            if (r.type == type && r.value == value) return r.time;
        return -1;
    }
    int CountOf(ActionType type, const std::string& value) const {
        int n = 0;
        for (const auto& r : raised) n += r.type == type && r.value == value;
        return n;
    }
    // The scene content of the fixture: fade sequences and transfers are raised as upper lines.
    int Faded(const std::string& key) const { return CountOf(ActionType::OS_Upper, "Fade:" + key); }
    double FadedAt(const std::string& key) const { return TimeOf(ActionType::OS_Upper, "Fade:" + key); }
    // True only when every bit of `lock` is set, so a combined value needs all its parts locked.
    bool Locked(LockType lock) const { return (input->GetLockType() & lock) == lock; }
    float MaskAlpha() const { return maskImage->GetColor().a; }

    // These pointers are null until SetUp fills them, and the fixture never deletes them.
    Platform::Camera* cam = nullptr;
    Tovasi::ViewManager* views = nullptr;
    Tovasi::UI::UIManager* ui = nullptr;
    Tovasi::UI::MaskHandler* mask = nullptr;
    Platform::Image* maskImage = nullptr;
    Platform::Image* bar = nullptr;
    Tovasi::Inputs::InputManager* input = nullptr;
    Tovasi::GameFlow::Main* main = nullptr;
    Tovasi::Panoramics::PanoramicManager* panoramics = nullptr;
    std::vector<Raised> raised;

private:
    // Kept as a member so that TearDown can unregister the listener SetUp registered.
    Tovasi::DomainListener<ActionEvent> m_listener;
};
