// Gestures driven from injected touches and gyroscope rates through the touch and motion layers,
// the event bus and the input manager, down to the clickables and the look-around camera.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/animation/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/ui/EventSystem.h"
#include "services/input/CameraInput.h"
#include "services/input/IClickable.h"
#include "services/input/InputManager.h"
#include "services/input/MotionHandler.h"
#include "services/input/TouchHandler.h"
#include "storydata/events/UpdateManager.h"

using namespace Platform;
using namespace Tovasi;
using namespace Tovasi::Inputs;

namespace {

// Components are created by type, with no way to hand them an argument, so the clickable reaches
// its counter through this pointer. SetUp aims it at the current fixture's member before any tap
// is sent.
int* g_clicked = nullptr;
struct CountingClickable : Behaviour, IClickable {
    void OnClick() override { ++*g_clicked; }
};

// Stands in for the look-around camera: records what reaches it.
struct RecordingCamera : ICameraInput {
    Camera* camera = nullptr;
    std::vector<Vector3> drags, gyros;
    std::vector<float> zooms;
    Camera* MainCamera() override { return camera; }
    void DragInput(Vector3 d) override { drags.push_back(d); }
    // Zero rates are dropped, so a non-empty list means that real rotation arrived. Turn sends a
    // zero rate in its second frame, which would otherwise count as input.
    void GyroInput(Vector3 d) override {
        if (d.x != 0 || d.y != 0) gyros.push_back(d);
    }
    void ZoomCamera(float f) override { zooms.push_back(f); }
    void Clear() {
        drags.clear();
        gyros.clear();
        zooms.clear();
    }
};

constexpr float DT = 0.016f;

}  // namespace

// Builds the full input chain around a recording camera: a clickable box in the middle of the
// screen, an input manager with both effect sets, and child objects for touch and motion. Clicks
// are counted twice, at the box and at the manager's own event, so a test can tell a hit from a
// click that was merely reported.
class GestureLocksTest : public ::testing::Test {
protected:
    int clicked = 0;
    int onClicked = 0;
    RecordingCamera cam;
    InputManager* im = nullptr;
    TouchHandler* handler = nullptr;
    DragBehaviour* drag = nullptr;
    PhysicsRaycaster* raycaster = nullptr;
    Vector2 npcPoint;

    void SetUp() override {
        Reset();
        Resources::SetContentRoot(std::string(TOVASI_SOURCE_DIR) + "/content/demo");
        g_clicked = &clicked;
        Screen::SetResolution(800, 600);
        UpdateManager::I();
        auto* camObj = SceneObject::Create("Cam");
        camObj->SetTag("MainCamera");
        cam.camera = camObj->AddComponent<Camera>();
        cam.camera->fieldOfView = 60;
        raycaster = camObj->AddComponent<PhysicsRaycaster>();
        // The camera is supplied through a function that returns the fixture's recorder, so drags,
        // pinches and rotation end up in its lists.
        ICameraInput::Install([this]() -> ICameraInput* { return &cam; });

        auto* npc = SceneObject::Create("NPC");
        npc->GetTransform()->SetPosition({0, 0, 10});
        npc->AddComponent<BoxCollider>()->size = {2, 2, 1};
        npc->AddComponent<CountingClickable>();
        // The tap point is worked out from the box's position, so it stays on the box if the
        // resolution or field of view changes.
        Vector3 sp = cam.camera->WorldToScreenPoint({0, 0, 10});
        npcPoint = {sp.x, sp.y};

        auto* root = SceneObject::Create("Input");
        im = root->AddComponent<InputManager>();
        // Both templates are assigned before Init, as the manager sets up its effect handlers from
        // them.
        im->m_fxIngameClick.Base = MakeEffect("IngameFX");
        im->m_fxOutgameClick.Base = MakeEffect("OutgameFX");
        auto* touch = SceneObject::Create("Touch");
        touch->GetTransform()->SetParent(root->GetTransform(), false);
        touch->AddComponent<TapBehaviour>();
        drag = touch->AddComponent<DragBehaviour>();
        touch->AddComponent<ZoomBehaviour>();
        handler = touch->AddComponent<TouchHandler>();
        auto* motion = SceneObject::Create("Motion");
        motion->GetTransform()->SetParent(root->GetTransform(), false);
        motion->AddComponent<RotateBehaviour>();
        motion->AddComponent<MotionHandler>();
        // Called once the touch and motion children are in place, so the manager has the complete
        // set of behaviours to work with.
        im->Init(true);
        im->SetInputFXMode(InputFXMode::Ingame);
        im->OnClicked.AddLambda([this] { ++onClicked; }, im);
        // One step starts the new components before the first gesture is injected.
        Engine::Step(DT);
    }
    static InputFX* MakeEffect(const char* name) {
        auto* o = SceneObject::Create(name);
        o->AddComponent<ParticleSystem>()->duration = 0.2f;
        return o->AddComponent<InputFX>();
    }
    void TearDown() override {
        // The camera slot outlives the run; leave it pointing at nothing rather than at this fixture.
        ICameraInput::Install({});
        InputManager::SetPanoramicOpaqueQuery({});
    }

    // The finger is down for a single frame and does not move. Two frames follow the release so
    // that the click has travelled through the event bus before it is checked.
    void Tap(Vector2 p) {
        Input::BeginTouch(0, p);
        Engine::Step(DT);
        Input::EndTouch(0);
        Engine::StepFrames(2, DT);
    }
    // One finger from `from`, 20 px to the right per frame.
    void Drag(Vector2 from, int moves = 3) {
        Input::BeginTouch(0, from);
        Engine::Step(DT);
        for (int i = 1; i <= moves; ++i) {
            // Positions are measured from the start, not from the last move, so three moves end 60
            // px to the right.
            Input::MoveTouch(0, from + Vector2{20.0f * i, 0});
            Engine::Step(DT);
        }
        Input::EndTouch(0);
        Engine::StepFrames(2, DT);
    }
    // Two fingers 200 px apart move outward by 10 px each a frame, ending 280 px apart. Both start
    // about 100 px from the box's centre, so neither lands on it.
    void Pinch() {
        Input::BeginTouch(1, {300, 300});
        Input::BeginTouch(2, {500, 300});
        Engine::Step(DT);
        for (int i = 1; i <= 4; ++i) {
            Input::MoveTouch(1, {300.0f - 10 * i, 300});
            Input::MoveTouch(2, {500.0f + 10 * i, 300});
            Engine::Step(DT);
        }
        Input::EndTouch(1);
        Input::EndTouch(2);
        Engine::StepFrames(2, DT);
    }
    // Rotates for one frame and then sends a zero rate, so the turn does not run on into the next
    // gesture.
    void Turn() {
        Input::SetGyroRotationRate({0.1f, 0.2f, 0});
        Engine::Step(DT);
        Input::SetGyroRotationRate({});
        Engine::Step(DT);
    }
};

TEST_F(GestureLocksTest, EachLockBitAndModeGatesOnlyItsGestures) {
    // Each row gives the mode, the lock mask and the panorama state, then which of the four
    // gestures should get through. The bits are 1 for clicks, 2 for drags, 4 for zooms and 8 for
    // motion, so 10 = 2 + 8 stops drags and rotation, and -1 sets every bit.
    struct Case {
        InputFXMode mode;
        int lock;
        bool opaque;
        bool click, drag, zoom, motion;
    } cases[] = {
        {InputFXMode::Ingame, 0, true, true, true, true, true},
        {InputFXMode::Ingame, 1, true, false, true, true, true},
        {InputFXMode::Ingame, 2, true, true, false, true, true},
        {InputFXMode::Ingame, 4, true, true, true, false, true},
        {InputFXMode::Ingame, 8, true, true, true, true, false},
        {InputFXMode::Ingame, 10, true, true, false, true, false},  // CameraRotate: pinch still zooms
        {InputFXMode::Ingame, 3, true, false, false, true, true},
        {InputFXMode::Ingame, 5, true, false, true, false, true},
        {InputFXMode::Ingame, 11, true, false, false, true, false},
        {InputFXMode::Ingame, -1, true, false, false, false, false},
        // Out of the game, drags and pinches never reach the camera; device rotation does.
        {InputFXMode::Outgame, 0, true, true, false, false, true},
        {InputFXMode::Outgame, 1, true, false, false, false, true},
        // Device rotation waits for a fully shown panorama; the other gestures do not.
        {InputFXMode::Ingame, 0, false, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " lock " << c.lock << " opaque " << c.opaque);
        im->SetInputFXMode(c.mode);
        // Lock replaces the whole mask instead of adding to it: the row with 0 after the one with
        // -1 gets its clicks back.
        im->Lock(LockType(c.lock));
        bool opaque = c.opaque;
        InputManager::SetPanoramicOpaqueQuery([opaque] { return opaque; });
        clicked = onClicked = 0;
        // The recorder is shared by all rows, so what the previous row left must go before these
        // gestures are sent.
        cam.Clear();

        Tap(npcPoint);
        EXPECT_EQ(clicked, c.click ? 1 : 0);
        EXPECT_EQ(onClicked, c.click ? 1 : 0);
        // Starts in the corner, away from the box, because a drag that begins over it would be
        // held back for a reason other than the lock.
        Drag({5, 5});
        EXPECT_EQ(!cam.drags.empty(), c.drag);
        Pinch();
        EXPECT_EQ(!cam.zooms.empty(), c.zoom);
        Turn();
        EXPECT_EQ(!cam.gyros.empty(), c.motion);
    }
}

TEST_F(GestureLocksTest, DragTurnsByFieldOfViewAndScreenShare) {
    // w 800, h 600, fov 60, speed 1: a first move of (8, 6) px is one sample.
    Input::BeginTouch(0, {100, 100});
    Engine::Step(DT);
    Input::MoveTouch(0, {108, 106});
    Engine::Step(DT);
    ASSERT_EQ(cam.drags.size(), 1u);
    // Horizontally this is 800/600 * 60 * -8/800 = -0.8 degrees, with the sign opposite to the
    // finger. Vertically it is 60 * 6/600 = 0.6 degrees.
    EXPECT_NEAR(cam.drags[0].x, (800.0f / 600.0f) * (60 * (-8.0f / 800)), 1e-5);
    EXPECT_NEAR(cam.drags[0].y, 60 * (6.0f / 600), 1e-5);
    EXPECT_EQ(cam.drags[0].z, 0);
    // The drag sum is kept in squared pixels: 8 * 8 + 6 * 6 = 100.
    EXPECT_FLOAT_EQ(drag->DragDelta(), 100);
}

TEST_F(GestureLocksTest, TwoFingersPinchWithoutDraggingAndEachEndReportsADragEnd) {
    std::vector<float> dragEnds;
    int zoomEnds = 0;
    DomainEvents::Register<DragEndEvent>(
        DomainListener<DragEndEvent>::Lambda([&](const DragEndEvent& e) { dragEnds.push_back(e.dragDelta); }, im));
    DomainEvents::Register<ZoomEndEvent>(
        DomainListener<ZoomEndEvent>::Lambda([&](const ZoomEndEvent&) { ++zoomEnds; }, im));
    Input::BeginTouch(1, {300, 300});
    Input::BeginTouch(2, {500, 300});
    Engine::Step(DT);
    for (int i = 1; i <= 4; ++i) {
        Input::MoveTouch(1, {300.0f - 10 * i, 300});
        Input::MoveTouch(2, {500.0f + 10 * i, 300});
        Engine::Step(DT);
        // Checked in every frame, because a sum that grew during the pinch and was cleared at the
        // end would go unnoticed afterwards.
        EXPECT_EQ(drag->DragDelta(), 0) << i;
    }
    Input::EndTouch(1);
    Input::EndTouch(2);
    Engine::StepFrames(2, DT);
    EXPECT_TRUE(cam.drags.empty());
    EXPECT_FALSE(cam.zooms.empty());
    EXPECT_EQ(zoomEnds, 1);
    // Each lifted finger reports its own drag end, with a distance of 0, while the pinch as a
    // whole reports one zoom end.
    EXPECT_EQ(dragEnds, (std::vector<float>{0, 0}));
}

TEST_F(GestureLocksTest, DragOverAnUnlistedRaycasterIsHeldUntilTheTouchEnds) {
    struct Case {
        const char* name;
        bool listRaycaster;
        bool overNpc;
        bool turns;
    } cases[] = {
        {"over the NPC, raycaster unlisted", false, true, false},
        {"over the NPC, raycaster listed", true, true, true},
        {"over nothing", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drag->m_allowModules.clear();
        if (c.listRaycaster) drag->m_allowModules.emplace_back(raycaster);
        // The behaviour is initialised again after its list changes, so the new list applies to
        // the next drag.
        drag->Init(handler);
        cam.Clear();
        // Starts 20 px left of the box's centre and ends 40 px right of it. The box reaches about
        // 52 px to either side, since 300 / (10 * tan 30°) is about 52 px per unit, so the finger
        // stays over it throughout.
        Drag(c.overNpc ? npcPoint + Vector2{-20, 0} : Vector2{5, 5});
        EXPECT_EQ(!cam.drags.empty(), c.turns);
        EXPECT_EQ(drag->DragDelta(), 0);  // every end starts the sum again
    }
    // A held gesture does not hold the next one: the following drag over the scene turns again.
    drag->m_allowModules.clear();
    drag->Init(handler);
    Drag(npcPoint + Vector2{-20, 0});
    // Anything recorded so far is dropped, so a drag found below can come just from the second
    // gesture.
    cam.Clear();
    Drag({5, 5});
    EXPECT_FALSE(cam.drags.empty());
}

TEST_F(GestureLocksTest, FeedbackComesFromTheEffectOfTheModeAndDragEndNeedsMoreThanTheTapDistance) {
    // The pool's creation count shows whether an effect was ever requested: 0 means none, 2 means
    // at least one, and -1 means there is no pool at all.
    auto made = [](InputFXHandler& h) { return h.Pool() ? h.Pool()->MaxInitializeCount : -1; };
    im->SetInputFXMode(InputFXMode::Outgame);
    // This tap misses the box, so feedback appears even when nothing clickable is hit.
    Tap({5, 5});
    EXPECT_EQ(made(im->OutgameClickFX()), 2);
    EXPECT_EQ(made(im->IngameClickFX()), 0);
    im->SetInputFXMode(InputFXMode::Ingame);
    EXPECT_EQ(im->OutgameClickFX().Pool()->IdleCount(), 0);  // the effect going out of use is emptied
    // Half-second frames, so no drag here is also a tap. Moves of (1, 0) then (1, 1) from the
    // start sum to 3 squared pixels, exactly MaximumTapDistance; (1, 0) then (1, 2) sum to 6.
    struct Case {
        float lastY;
        int made;
    } cases[] = {{101, 0}, {102, 2}};
    // The creation count does not go back down, so the row that expects 0 has to come before the
    // one that expects 2.
    for (const Case& c : cases) {
        Input::BeginTouch(0, {100, 100});
        Engine::Step(0.5f);
        Input::MoveTouch(0, {101, 100});
        Engine::Step(0.5f);
        Input::MoveTouch(0, {101, c.lastY});
        Engine::Step(0.5f);
        Input::EndTouch(0);
        Engine::Step(0.5f);
        EXPECT_EQ(made(im->IngameClickFX()), c.made) << c.lastY;
    }
}

TEST_F(GestureLocksTest, MotionControlSwitchesTheGyroscopeAndSavesTheChoice) {
    std::vector<bool> saved;
    InputManager::SetMotionSaver([&](bool on) { saved.push_back(on); });
    int motions = 0;
    DomainEvents::Register<MotionEvent>(
        DomainListener<MotionEvent>::Lambda([&](const MotionEvent&) { ++motions; }, im));
    // The search includes inactive objects, and the pointer is kept because the same component is
    // checked while switched off and on.
    auto* rotate = FindObjectOfType<RotateBehaviour>(true);
    ASSERT_NE(rotate, nullptr);
    // Motion starts switched on, so the first step turns it off. TestMotion then has to bring it
    // back by itself, without SetMotionControl being called.
    struct Step {
        std::function<void()> act;
        bool enabled;
    } steps[] = {
        {[this] { im->SetMotionControl(false); }, false},
        {[this] { im->TestMotion(); }, true},
        {[this] { im->SetMotionControl(false); }, false},
        {[this] { im->SetMotionControl(true); }, true},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(im->IsMotionEnabled(), s.enabled);
        EXPECT_EQ(rotate->Enabled(), s.enabled);
        // Both records are cleared after the switch, so they hold just what the following turn
        // produces.
        motions = 0;
        cam.Clear();
        Turn();
        // With motion off the event itself is not raised; it is not merely ignored on its way to
        // the camera.
        EXPECT_EQ(motions > 0, s.enabled);
        EXPECT_EQ(!cam.gyros.empty(), s.enabled);
    }
    // Four switches give four saved values in order, and the second comes from TestMotion, so that
    // call stores the choice as well.
    EXPECT_EQ(saved, (std::vector<bool>{false, true, false, true}));
}
