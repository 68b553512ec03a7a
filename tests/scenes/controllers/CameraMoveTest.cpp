#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "PanoramicCameraTest.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "scenes/controllers/CameraController.h"
#include "scenes/controllers/CameraMove.h"
#include "scenes/controllers/WalkPatternHelper.h"
#include "services/input/InputManager.h"
#include "storydata/events/UpdateManager.h"
#include "storydata/settings/SettingManager.h"

using namespace Platform;
using namespace Tovasi;
using namespace Tovasi::Controllers;

namespace {
struct Npc : INPCCameraTarget {
    Vector3 pos;
    bool hasOverride = false;
    CameraOverride o;
    Vector3 LookAtPos() const override { return pos; }
    // Writes `out` only when an override is set, so the caller has to go by the return value.
    bool TryGetCameraOverride(CameraOverride& out) const override {
        if (hasOverride) out = o;
        return hasOverride;
    }
};
}  // namespace

class CameraMoveTest : public PanoramicCameraTest {
protected:
    ControllerSetting* setting = nullptr;
    void SetUp() override {
        PanoramicCameraTest::SetUp();
        setting = ControllerSetting::Get();
        // The end phase starts at 0.6 of a move and lasts until 1.0, so a 2.5 s move gives an end
        // time of 1.5 s and an end duration of 1 s. Set here so the tests do not depend on the
        // content's own values.
        setting->PuzzleShowDuration = {0.6f, 1.0f};
        SceneObject::Create("Input")->AddComponent<Inputs::InputManager>();
        Engine::Step(0.016f);
    }
    // A point `deg` degrees to the right of the camera's forward.
    static Vector3 At(float deg) {
        // Measured from +z toward +x, 10 units out: 90 degrees gives (10, 0, 0).
        float r = deg * Mathf::Deg2Rad;
        return {std::sin(r) * 10, 0, std::cos(r) * 10};
    }
};

TEST_F(CameraMoveTest, ClickMoveTimesAndStartsByItself) {
    struct Case {
        float angle;
        float moveTime;
    };
    // 10 degrees at 40/s is a 0.5 s focus, lifted to the 1 s zoom minimum; 100 degrees is 2.5 s.
    for (Case c : {Case{10, 1.0f}, Case{100, 2.5f}}) {
        Npc npc;
        npc.pos = At(c.angle);
        auto move = NPCCameraMove::GenerateByClick(npc);
        EXPECT_NEAR(move->GetMoveEndTime(), c.moveTime * 0.6f, 1e-4) << c.angle;
        EXPECT_NEAR(move->GetMoveEndDuration(), c.moveTime * 0.4f, 1e-4) << c.angle;
        move->Sequence()->Kill();  // a killed turn still sets the camera's target: face forward again
        cc->ForceOrientation(Quaternion::Identity());
        Engine::Step(0.016f);
        // Forced again after the frame, so nothing that frame did to the camera reaches the next
        // case, whose angle is measured from straight ahead.
        cc->ForceOrientation(Quaternion::Identity());
        cam->fieldOfView = 60;
        cc->ResetFOV();
    }
    Npc npc;
    npc.pos = At(30);
    auto move = NPCCameraMove::GenerateByClick(npc);
    int started = 0, ended = 0;
    // Both callbacks are attached before any frame runs, because the move starts by itself on the
    // next one.
    move->OnMoveStart([&] { ++started; }).OnMoveEnd([&] { ++ended; });
    EXPECT_EQ(started, 0);  // built: the frame it was made in leaves it alone
    Engine::Step(0.02f);
    EXPECT_EQ(started, 1) << "the drivers never call Play: the move starts on the next frame";
    EXPECT_TRUE(cc->IsFocusing());
    EXPECT_TRUE(Inputs::InputManager::I()->IsLocked(Inputs::LockType::Click));
    // 30 degrees at 40/s is 0.75 s, lifted to the 1 s zoom minimum, so 1.2 s takes the move past
    // its end. The click lock seen above must be released by then, or the player could no longer
    // click.
    Engine::StepSeconds(1.2, 50);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(cc->IsFocusing());
    EXPECT_NEAR(cc->CameraTransform()->EulerAngles().y, 30, 0.05);
    EXPECT_NEAR(cam->fieldOfView, setting->PuzzleZoomTargetFOV, 1e-3);
    EXPECT_FALSE(Inputs::InputManager::I()->IsLocked(Inputs::LockType::Click));
}

TEST_F(CameraMoveTest, OverrideWithoutZoomKeepsTheFieldOfView) {
    Npc npc;
    npc.pos = At(20);
    npc.hasOverride = true;
    npc.o.IsCameraZoom = false;
    npc.o.IsOverrideSpeed = true;
    // The override speed replaces the usual 40/s: 20 / 5 = 4 s, and the end phase starts at 2.4 s.
    npc.o.OverrideFocusSpeed = 5;  // 20 degrees: 4 s
    auto move = NPCCameraMove::GenerateByClick(npc);
    EXPECT_NEAR(move->GetMoveEndTime(), 4 * 0.6f, 1e-3);
    move->Play();
    Engine::StepSeconds(4.5, 50);
    EXPECT_NEAR(cc->CameraTransform()->EulerAngles().y, 20, 0.05);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60);
}

TEST_F(CameraMoveTest, SampleSearchFindsExactOrANeighbour) {
    std::vector<WalkPatternSaveFile::Sample> s;
    for (float t : {0.f, 1.f, 2.f, 3.f}) s.push_back({t, {}});
    struct Case {
        float time;
        int lo, hi;
    };
    // Between two samples either neighbour is accepted, so callers must not count on which one
    // they get. Times outside the recording give the first or the last index, and an empty list
    // gives -1.
    for (Case c : {Case{2, 2, 2}, Case{0, 0, 0}, Case{1.5f, 1, 2}, Case{9, 3, 3}, Case{-1, 0, 0}}) {
        int i = WalkPatternHelper::BinarySearchSample(s, c.time);
        EXPECT_GE(i, c.lo) << c.time;
        EXPECT_LE(i, c.hi) << c.time;
    }
    EXPECT_EQ(WalkPatternHelper::BinarySearchSample({}, 1), -1);
}

TEST_F(CameraMoveTest, WalkReplayEndsAtTheLastKeyAndReturnsToStart) {
    auto wp = setting->DefaultWalkPattern();
    ASSERT_TRUE(wp);
    ASSERT_TRUE(wp->IsPlayable());
    Quaternion start = cc->CameraTransform()->LocalRotation();
    cc->DoZoom(wp);
    EXPECT_TRUE(cc->IsReplaying());
    double begin = Time::GameTime();
    bool moved = false;
    // The 10 s bound keeps a replay that never finishes from hanging the test.
    while (cc->IsReplaying() && Time::GameTime() - begin < 10) {
        Engine::Step(0.05f);
        // Without this check a replay that did nothing would also pass the comparison with the
        // start rotation below.
        if (cc->IsReplaying() && Quaternion::Angle(cc->CameraTransform()->LocalRotation(), start) > 1) moved = true;
    }
    EXPECT_TRUE(moved);
    EXPECT_GT(Time::GameTime() - begin, wp->ZoomFOVCurve.LastKeyTime());
    // The replay ends in the first frame past the last key, at most one 0.05 s step late; the
    // further 0.001 allows for rounding.
    EXPECT_LT(Time::GameTime() - begin, wp->ZoomFOVCurve.LastKeyTime() + 0.051);
    EXPECT_NEAR(Quaternion::Angle(cc->CameraTransform()->LocalRotation(), start), 0, 0.05);
    // A pattern without any recorded data must not start a replay.
    auto empty = std::make_shared<WalkPatternSaveFile>();
    cc->DoZoom(empty);
    EXPECT_FALSE(cc->IsReplaying());
}

TEST_F(CameraMoveTest, SettingRegistryAnswersTheCameraRecord) {
    // One shared record: what the registry answers is what the camera reads.
    EXPECT_EQ(SettingManager::I()->ControllerSetting(), ControllerSetting::Get());
}
