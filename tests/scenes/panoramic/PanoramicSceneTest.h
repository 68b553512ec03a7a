/*
 * Gives panoramic tests a reset engine, a save folder of their own, the fixture content and a
 * clock they move by hand. SetUp runs in a fixed order: reset, paths, views, log and action
 * recorder, and last the manager, so that it starts with all of these in place. Tests then advance
 * time in frames of 0.01 s and look up in `raised` what the story actions did and when. TearDown
 * removes the listener, resets the engine and puts the former data path back.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "scenes/controllers/CameraController.h"
#include "scenes/panoramic/PanoramicHooks.h"
#include "scenes/panoramic/PanoramicManager.h"
#include "scenes/panoramic/PanoramicScene.h"
#include "services/views/ViewManager.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/events/LogReporter.h"
#include "storydata/events/UpdateManager.h"
#include "storydata/records/ActionEvent.h"

// A fresh run on the panoramic fixture content (panoramics "A", "B", memory "M"), with the
// panoramic view's camera and a record of every story action raised, with its game time.
class PanoramicSceneTest : public ::testing::Test {
protected:
    using ActionEvent = Tovasi::GameFlow::ActionEvent;
    using ActionType = Tovasi::GameFlow::ActionType;

    struct Raised {
        ActionType type;
        std::string value;
        double time;
    };

    void SetUp() override {
        // Read before anything changes, so that TearDown can restore it.
        m_previousData = Platform::Application::PersistentDataPath();
        Platform::Reset();
        // Saves go to a folder of this test's own.
        m_dataDir = std::filesystem::path(::testing::TempDir()) /
                    ("tovasi-panoramic-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process id and test name keep parallel runs apart; a folder left under the same name is
        // removed first, so no old saves are read.
        std::filesystem::remove_all(m_dataDir);
        std::filesystem::create_directories(m_dataDir);
        Platform::Application::SetPersistentDataPath(m_dataDir.string());
        Platform::Resources::SetContentRoot(std::string(TOVASI_TEST_FIXTURES) + "/panoramic");
        Tovasi::UpdateManager::I();
        // Called from SetUp and not from a constructor, so that a derived fixture's override is
        // the one that runs.
        MakeViews();
        Tovasi::LogReporter::SetIsRecord(true);
        Tovasi::LogReporter::Clear();
        // The lambda captures `this`, so the listener must not stay registered beyond the
        // fixture's life; TearDown unregisters it.
        m_listener = Tovasi::DomainListener<ActionEvent>::Lambda(
            [this](const ActionEvent& e) {
                raised.push_back({e.Type, e.Value, Platform::Time::GameTime()});
            },
            Platform::SceneObject::Create("ActionRecorder"));
        Tovasi::DomainEvents::Register(m_listener);
        manager = Tovasi::Panoramics::PanoramicManager::I();
        ASSERT_NE(manager, nullptr);
    }
    // The screen's views: by default only the panoramic one, through camera `cam`.
    virtual void MakeViews() {
        auto* o = Platform::SceneObject::Create("PanoramicCamera");
        cam = o->AddComponent<Platform::Camera>();
        cam->fieldOfView = 60;
        auto* viewCamera = o->AddComponent<Tovasi::ViewCamera>();
        viewCamera->Camera = cam;
        views = Platform::SceneObject::Create("Views")->AddComponent<Tovasi::ViewManager>();
        views->PanoramicView().Bind(viewCamera, nullptr);
    }
    void TearDown() override {
        Tovasi::DomainEvents::Unregister(m_listener);
        Platform::Reset();
        // With an error code remove_all reports failure without throwing, so the data path below
        // is restored in that case too.
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
        Platform::Application::SetPersistentDataPath(m_previousData);
    }

    static void Step(int frames = 1) { Platform::Engine::StepFrames(frames, 0.01f); }
    static void StepSeconds(double s) {
        // The small slack absorbs rounding in the summed steps: 1.1 seconds give 110 frames, not
        // 111. A part of a frame counts as a whole one, so 0.015 gives two.
        for (double t = 0; t < s - 1e-6; t += 0.01) Platform::Engine::Step(0.01f);
    }
    // The first time an action with this value was raised; -1 when it never was.
    double TimeOf(const std::string& value) const {
        // Entries stand in the order they were raised, so the first match is the earliest. The
        // type is not compared: two kinds of action with the same value are not told apart.
        for (const auto& r : raised)
            if (r.value == value) return r.time;
        return -1;
    }
    int CountOf(const std::string& value) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& r : raised) n += r.value == value;
        return n;
    }
    static Platform::SceneObject* Root(const std::string& name) { return Platform::SceneObject::Find(name); }

    Platform::Camera* cam = nullptr;
    Tovasi::ViewManager* views = nullptr;
    Tovasi::Panoramics::PanoramicManager* manager = nullptr;
    std::vector<Raised> raised;

private:
    Tovasi::DomainListener<ActionEvent> m_listener;
    std::string m_previousData;
    std::filesystem::path m_dataDir;
};
