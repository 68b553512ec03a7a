#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "scenes/controllers/CameraController.h"
#include "services/events/UpdateManager.h"

// A fresh run on the demo content with a main camera and its panoramic controller.
class PanoramicCameraTest : public ::testing::Test {
protected:
    Tovasi::Controllers::CameraController* cc = nullptr;
    Platform::Camera* cam = nullptr;

    void SetUp() override {
        Platform::Reset();
        Platform::Resources::SetContentRoot(std::string(TOVASI_SOURCE_DIR) + "/content/demo");
        Tovasi::UpdateManager::I();
        auto* o = Platform::SceneObject::Create("PanoramicCamera");
        o->SetTag("MainCamera");
        cam = o->AddComponent<Platform::Camera>();
        cam->fieldOfView = 60;
        cc = Tovasi::Controllers::CameraController::I();
        ASSERT_NE(cc, nullptr);
    }
};
