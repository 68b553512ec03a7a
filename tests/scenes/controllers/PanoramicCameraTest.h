#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "scenes/controllers/CameraController.h"
#include "services/views/ViewManager.h"
#include "storydata/events/UpdateManager.h"

// A fresh run on the demo content with the panoramic view's camera and its controller.
class PanoramicCameraTest : public ::testing::Test {
protected:
    Tovasi::Controllers::CameraController* cc = nullptr;
    Platform::Camera* cam = nullptr;

    // A view manager whose panoramic view shows through a new camera named `name`.
    static Platform::Camera* MakePanoramicView(const std::string& name) {
        auto* o = Platform::SceneObject::Create(name);
        auto* c = o->AddComponent<Platform::Camera>();
        c->fieldOfView = 60;
        auto* viewCamera = o->AddComponent<Tovasi::ViewCamera>();
        viewCamera->Camera = c;
        auto* views = Platform::SceneObject::Create("Views")->AddComponent<Tovasi::ViewManager>();
        views->PanoramicView().Bind(viewCamera, nullptr);
        return c;
    }

    void SetUp() override {
        Platform::Reset();
        Platform::Resources::SetContentRoot(std::string(TOVASI_SOURCE_DIR) + "/content/demo");
        Tovasi::UpdateManager::I();
        cam = MakePanoramicView("PanoramicCamera");
        cc = Tovasi::Controllers::CameraController::I();
        ASSERT_NE(cc, nullptr);
    }
};
