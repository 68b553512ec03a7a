/*
 * Checks how the panoramic camera controller turns user input and focus requests into rotation and
 * field of view over time. Input calls set targets that take effect in stepped frames, while focus
 * and zoom requests return tweens whose duration and end state are measured. The controller comes
 * from the base fixture, which binds a new camera to the panoramic view. Two tests reset the
 * engine and build their own scene, so they leave the fixture's controller and camera pointers
 * alone after that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "PanoramicCameraTest.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "scenes/controllers/CameraController.h"
#include "scenes/controllers/PanoramicTestRun.h"
#include "services/input/InputManager.h"
#include "storydata/events/UpdateManager.h"

using namespace Platform;
using namespace Tovasi;
using namespace Tovasi::Controllers;

class CameraControllerTest : public PanoramicCameraTest {
protected:
    void SetUp() override {
        PanoramicCameraTest::SetUp();
        Engine::Step(0.016f);
    }
    // Maps an angle above 180 to its negative equal, so 310 reads as -50. The tests can then
    // compare sizes with fabs and leave the sign of the turn open.
    float Pitch() const {
        float p = cam->GetTransform()->EulerAngles().x;
        return p > 180 ? p - 360 : p;
    }
};

TEST_F(CameraControllerTest, DragTurnsAtOnceAndStopsAtEightyDegrees) {
    cc->DragInput({0, -50, 0});  // turn about the right axis
    Engine::Step(0.016f);
    EXPECT_NEAR(std::fabs(Pitch()), 50, 0.05);
    // Together the two drags ask for 100 degrees, and the pitch is held at 80.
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
    // One frame covers 10 x 0.016 = 0.16 of the way, about 3.2 degrees out of 20. The bounds of
    // 0.5 and 4 tell this apart from no movement and from an immediate jump.
    EXPECT_LT(first, 20 * 0.2f);  // 10 x frame time of the way
    Engine::StepFrames(120, 0.016f);
    EXPECT_NEAR(std::fabs(Pitch()), 20, 0.05);
}

TEST_F(CameraControllerTest, PinchClampsEasesAndSnaps) {
    cc->ZoomCamera(25);  // 60 -> 35
    EXPECT_FLOAT_EQ(cc->TargetFOV(), 35);
    cc->ZoomCamera(10);  // would be 25: held at MinFOV
    EXPECT_FLOAT_EQ(cc->TargetFOV(), 30);
    // Values that are not finite must leave the target as it was. A NaN let through would pass
    // into the field of view and stay there in later frames.
    cc->ZoomCamera(std::numeric_limits<float>::quiet_NaN());
    cc->ZoomCamera(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(cc->TargetFOV(), 30);
    Engine::Step(0.1f);
    // A frame of 0.1 s covers half the distance, so the field of view stands at 45.
    EXPECT_NEAR(cam->fieldOfView, 60 + (30 - 60) * 0.5f, 1e-3);
    Engine::StepFrames(200, 0.016f);
    // Easing by a share of the rest only gets close to 30. The exact comparison holds because the
    // controller sets the target value once it is near enough.
    EXPECT_FLOAT_EQ(cam->fieldOfView, 30);  // snapped, not approached forever
    auto tw = cc->DoZoom(50, 1, Ease::Linear);
    // If this pinch counted, the target would be 45 and not 50.
    cc->ZoomCamera(5);  // ignored while the zoom tween runs
    EXPECT_FLOAT_EQ(cc->TargetFOV(), 50);
    Engine::StepSeconds(1.2);
    EXPECT_FALSE(cc->IsZoomAnimating());
    EXPECT_NEAR(cam->fieldOfView, 50, 1e-3);
}

TEST_F(CameraControllerTest, FocusDurationsFollowSpeedAndLimits) {
    // The time is angle / speed held between 0.5 and 10 s: 10 / 40 = 0.25 is raised to 0.5, and
    // 180 / 10 = 18 is cut to 10. An infinite speed gives 0 and is not raised to the minimum.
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
    // Sent 1 s into the 2.25 s turn. The camera must still arrive at 90 degrees, and the target
    // must end there too; otherwise the camera would drift off once the turn is over.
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
        // The first tap names a child and the second its parent, so the output shows whether a tap
        // reports the object it was aimed at. The drag at the end gives the camera a turn to
        // report.
        std::fputs("tap @NPC_Painter/Hat\nwait 0.1\ntap @NPC_Painter\ndrag 100 300 0 300 0.2\n", f);
        std::fclose(f);
    }
    // Drops the scene made by SetUp, since the script run works on the demo content by itself.
    Reset();
    Resources::SetContentRoot(std::string(TOVASI_SOURCE_DIR) + "/content/demo");
    Screen::SetResolution(800, 600);
    std::ostringstream out;
    std::vector<std::string> errors;
    int capture = Log::AddCapture([&](LogLevel level, const std::string& line) {
        if (level >= LogLevel::Warning) errors.push_back(line);
    });
    ASSERT_EQ(RunPanoramicScript(file, out), 0) << out.str();
    Log::RemoveCapture(capture);
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    std::string s = out.str();
    EXPECT_NE(s.find("click NPC_Painter/Hat\nclick NPC_Painter\n"), std::string::npos) << s;
    EXPECT_NE(s.find("end | camera pitch"), std::string::npos) << s;
    // The search starts at the "end |" line, so the same numbers in an earlier report do not
    // count.
    EXPECT_EQ(s.find("yaw 0.00 roll 0.00 fov 60.00\n", s.find("end |")), std::string::npos) << s;  // the drag turned it
    // The taps played the scene's authored click effect, whose particles bring it back.
    Engine::StepSeconds(1.0);
    Tovasi::Inputs::InputFXObjPool* pool = Tovasi::Inputs::InputManager::I()->IngameClickFX().Pool();
    ASSERT_NE(pool, nullptr);
    EXPECT_GE(pool->MaxInitializeCount, 2);
    // Idle effects equal to the pool's full count mean that the ones used by the taps came back.
    // One that was not returned would leave the idle count short.
    EXPECT_EQ(pool->IdleCount(), pool->MaxInitializeCount);
}

namespace {
// A point 10 units from the origin along the forward of the Euler angles (pitch, yaw).
Vector3 Toward(float pitch, float yaw) { return Quaternion::Euler(pitch, yaw, 0) * Vector3{0, 0, 10}; }
// Gives the shortest signed angle, so 359.98 counts as -0.02. Without it a tiny negative roll or a
// difference across 0 would look like almost a full turn.
float Wrapped(float a) { return Mathf::DeltaAngle(0, a); }
}  // namespace

// A camera with the MainCamera tag exists throughout, yet the controller must not settle for it.
// The first request fails with a single logged error and gives null. That failure is not
// remembered: once a panoramic view is bound, the next request finds its camera, and later ones
// return the same controller.
TEST_F(CameraControllerTest, ControllerSitsOnThePanoramicViewsCameraNotTheTaggedOne) {
    Reset();
    Resources::SetContentRoot(std::string(TOVASI_SOURCE_DIR) + "/content/demo");
    UpdateManager::I();
    auto* tagged = SceneObject::Create("Tagged");
    tagged->SetTag("MainCamera");
    tagged->AddComponent<Camera>();
    std::vector<std::string> errors;
    int capture = Log::AddCapture([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    EXPECT_EQ(CameraController::I(), nullptr);  // no views yet: no panoramic camera
    // The capture writes to a local list, so it is removed as soon as the failing call is done.
    Log::RemoveCapture(capture);
    EXPECT_EQ(errors, std::vector<std::string>{
                          "Error : There is no main camera, can't generate camera controlller correctly."});
    Camera* pano = MakePanoramicView("Pano");
    CameraController* c = CameraController::I();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->MainCamera(), pano);
    EXPECT_EQ(tagged->GetComponent<CameraController>(), nullptr);
    EXPECT_EQ(CameraController::I(), c);
}

// Blending straight between two pitched orientations can tilt the horizon on the way even when
// both ends are level. The roll is therefore sampled after each frame and not just at the end. The
// second and third cases also cross yaw 0 on their shorter way round.
TEST_F(CameraControllerTest, FocusTurnsKeepTheRollAtZeroAllTheWay) {
    struct Case {
        Vector3 from;
        float toPitch, toYaw;
    } cases[] = {{{-30, 0, 0}, -30, 90}, {{40, 350, 0}, -20, 200}, {{-60, 10, 0}, 50, 280}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.toPitch << " " << c.toYaw);
        // Sets the starting pose directly, so a case does not depend on where the previous turn
        // ended.
        cc->ForceOrientation(Quaternion::Euler(c.from));
        auto tw = cc->DoFocus(Toward(c.toPitch, c.toYaw), 40, Ease::InOutSine);
        float maxRoll = 0;
        while (tw->IsActive()) {
            Engine::Step(0.016f);
            maxRoll = std::max(maxRoll, std::fabs(Wrapped(cam->GetTransform()->EulerAngles().z)));
        }
        EXPECT_LT(maxRoll, 0.01f);
        Vector3 e = cam->GetTransform()->EulerAngles();
        EXPECT_NEAR(Wrapped(e.x - c.toPitch), 0, 0.05);
        EXPECT_NEAR(Wrapped(e.y - c.toYaw), 0, 0.05);
    }
}

TEST_F(CameraControllerTest, FocusWithTimeLastsTheGivenTimeWithinTheLimits) {
    // A positive time is held between 0.5 and 10 s. Zero and negative times mean an immediate
    // turn, which still returns a tween, of length 0.
    struct Case {
        float time, seconds;
    } cases[] = {{0.2f, 0.5f}, {3, 3}, {20, 10}, {0, 0}, {-1, 0}};
    auto* target = SceneObject::Create("Target")->GetTransform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        cc->ForceOrientation(Quaternion::Euler(-10, 20, 0));
        target->SetPosition(Toward(15, 120));
        auto tw = cc->DoFocusWithTime(target, c.time, Ease::Linear);
        ASSERT_NE(tw, nullptr);
        EXPECT_FLOAT_EQ(tw->Duration(), c.seconds);
        // The extra 0.1 s also gives the zero-length turns frames in which to finish.
        Engine::StepSeconds(c.seconds + 0.1);
        EXPECT_FALSE(cc->IsFocusing());
        Vector3 e = cam->GetTransform()->EulerAngles();
        EXPECT_NEAR(Wrapped(e.x - 15), 0, 0.05);
        EXPECT_NEAR(Wrapped(e.y - 120), 0, 0.05);
        EXPECT_NEAR(Wrapped(e.z), 0, 0.01);
        EXPECT_NEAR(Quaternion::Angle(cc->TargetRotation(), Quaternion::Euler(15, 120, 0)), 0, 0.1);
    }
}

TEST_F(CameraControllerTest, FocusRelatedTakesItsTimeFromTheRelatedDirection) {
    auto* target = SceneObject::Create("Target")->GetTransform();
    auto* related = SceneObject::Create("Related")->GetTransform();
    target->SetPosition(Toward(0, 90));
    related->SetPosition(Toward(0, 30));
    // 60 degrees between the related and the target directions at 40 per second: 1.5 s, where
    // the turn from the camera's forward (90 degrees) would take 2.25 s.
    auto tw = cc->DoFocusRelated(target, related, 40, Ease::Linear);
    EXPECT_FLOAT_EQ(tw->Duration(), 1.5f);
    Engine::StepSeconds(1.6);
    EXPECT_FALSE(cc->IsFocusing());
    EXPECT_NEAR(Wrapped(cam->GetTransform()->EulerAngles().y - 90), 0, 0.05);
    // 5 / 40 = 0.125 s is raised to the 0.5 s minimum. The related direction sets this time, even
    // though the camera already faces the target.
    related->SetPosition(Toward(0, 85));  // 5 degrees: the shortest turn
    target->SetPosition(Toward(0, 90));
    EXPECT_FLOAT_EQ(cc->DoFocusRelated(target, related, 40, Ease::Linear)->Duration(), 0.5f);
}
