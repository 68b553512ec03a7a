#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "PanoramicCameraTest.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "scenes/controllers/CameraController.h"
#include "scenes/controllers/PanoramicTestRun.h"
#include "services/events/UpdateManager.h"

using namespace Platform;
using namespace Tovasi;
using namespace Tovasi::Controllers;

class CameraControllerTest : public PanoramicCameraTest {
protected:
    void SetUp() override {
        PanoramicCameraTest::SetUp();
        Engine::Step(0.016f);
    }
    float Pitch() const {
        float p = cam->GetTransform()->EulerAngles().x;
        return p > 180 ? p - 360 : p;
    }
};

TEST_F(CameraControllerTest, DragTurnsAtOnceAndStopsAtEightyDegrees) {
    cc->DragInput({0, -50, 0});  // turn about the right axis
    Engine::Step(0.016f);
    EXPECT_NEAR(std::fabs(Pitch()), 50, 0.05);
    cc->DragInput({0, -50, 0});
    Engine::Step(0.016f);
    EXPECT_NEAR(std::fabs(Pitch()), 80, 0.05);
    EXPECT_NEAR(cam->GetTransform()->EulerAngles().z, 0, 1e-3);
    cc->DragInput({1e-4f, 0, 0});  // below the threshold: nothing
    Engine::Step(0.016f);
    EXPECT_NEAR(std::fabs(Pitch()), 80, 0.05);
}

TEST_F(CameraControllerTest, GyroReachesItsTargetGradually) {
    cc->GyroInput({-20, 0, 0});
    Engine::Step(0.016f);
    float first = std::fabs(Pitch());
    EXPECT_GT(first, 0.5f);
    EXPECT_LT(first, 20 * 0.2f);  // 10 x frame time of the way
    Engine::StepFrames(120, 0.016f);
    EXPECT_NEAR(std::fabs(Pitch()), 20, 0.05);
}

TEST_F(CameraControllerTest, PinchClampsEasesAndSnaps) {
    cc->ZoomCamera(25);  // 60 -> 35
    EXPECT_FLOAT_EQ(cc->TargetFOV(), 35);
    cc->ZoomCamera(10);  // would be 25: held at MinFOV
    EXPECT_FLOAT_EQ(cc->TargetFOV(), 30);
    cc->ZoomCamera(std::numeric_limits<float>::quiet_NaN());
    cc->ZoomCamera(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(cc->TargetFOV(), 30);
    Engine::Step(0.1f);
    EXPECT_NEAR(cam->fieldOfView, 60 + (30 - 60) * 0.5f, 1e-3);
    Engine::StepFrames(200, 0.016f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 30);  // snapped, not approached forever
    auto tw = cc->DoZoom(50, 1, Ease::Linear);
    cc->ZoomCamera(5);  // ignored while the zoom tween runs
    EXPECT_FLOAT_EQ(cc->TargetFOV(), 50);
    Engine::StepSeconds(1.2);
    EXPECT_FALSE(cc->IsZoomAnimating());
    EXPECT_NEAR(cam->fieldOfView, 50, 1e-3);
}

TEST_F(CameraControllerTest, FocusDurationsFollowSpeedAndLimits) {
    struct Case {
        float angle, speed, seconds;
    } cases[] = {{10, 40, 0.5f}, {100, 40, 2.5f}, {180, 10, 10}, {90, std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(CameraController::FocusDuration(c.angle, c.speed), c.seconds);

    // A 90 degree turn at 40 degrees per second lasts 2.25 s; the gyroscope moves only the
    // target meanwhile, and the turn's end replaces it.
    auto tw = cc->DoFocus(Vector3{10, 0, 0}, 40, Ease::Linear);
    EXPECT_FLOAT_EQ(tw->Duration(), 2.25f);
    Engine::StepSeconds(1.0);
    EXPECT_TRUE(cc->IsFocusing());
    cc->GyroInput({0, 30, 0});
    Engine::StepSeconds(1.5);
    EXPECT_FALSE(cc->IsFocusing());
    EXPECT_NEAR(cam->GetTransform()->EulerAngles().y, 90, 0.1);
    EXPECT_NEAR(Quaternion::Angle(cc->TargetRotation(), Quaternion::Euler(0, 90, 0)), 0, 0.1);
}

TEST_F(CameraControllerTest, ScriptRunTapsNamedObjectsAndReportsTheCamera) {
    std::string file = ::testing::TempDir() + "/panoramic_script.txt";
    {
        FILE* f = std::fopen(file.c_str(), "w");
        std::fputs("tap @NPC_Painter/Hat\nwait 0.1\ntap @NPC_Painter\ndrag 100 300 0 300 0.2\n", f);
        std::fclose(f);
    }
    Reset();
    Resources::SetContentRoot(std::string(TOVASI_SOURCE_DIR) + "/content/demo");
    Screen::SetResolution(800, 600);
    std::ostringstream out;
    ASSERT_EQ(RunPanoramicScript(file, out), 0) << out.str();
    std::string s = out.str();
    EXPECT_NE(s.find("click NPC_Painter/Hat\nclick NPC_Painter\n"), std::string::npos) << s;
    EXPECT_NE(s.find("end | camera pitch"), std::string::npos) << s;
    EXPECT_EQ(s.find("yaw 0.00 roll 0.00 fov 60.00\n", s.find("end |")), std::string::npos) << s;  // the drag turned it
}
