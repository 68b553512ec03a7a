#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/ui/EventSystem.h"
#include "services/events/UpdateManager.h"
#include "services/input/BackController.h"
#include "services/input/IClickable.h"
#include "services/input/InputManager.h"
#include "services/input/TouchHandler.h"

using namespace Platform;
using namespace Tovasi;
using namespace Tovasi::Inputs;

namespace {
std::vector<std::string>* g_clicks = nullptr;
struct Clickable : Behaviour, IClickable {
    void OnClick() override { g_clicks->push_back(ObjectName()); }
};
}  // namespace

class InputPathTest : public ::testing::Test {
protected:
    std::vector<std::string> clicks;
    InputManager* im = nullptr;
    ZoomBehaviour* zoom = nullptr;
    SceneObject* hat = nullptr;
    std::vector<float> zooms;

    void SetUp() override {
        Reset();
        Resources::SetContentRoot(std::string(TOVASI_SOURCE_DIR) + "/content/demo");
        g_clicks = &clicks;
        Screen::SetResolution(800, 600);
        UpdateManager::I();
        auto* cam = SceneObject::Create("Cam");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        cam->AddComponent<PhysicsRaycaster>();
        auto* npc = SceneObject::Create("NPC");
        npc->GetTransform()->SetPosition({0, 0, 10});
        npc->AddComponent<BoxCollider>()->size = {2, 2, 1};
        npc->AddComponent<Clickable>();
        hat = SceneObject::Create("Hat");
        hat->GetTransform()->SetParent(npc->GetTransform(), false);
        hat->GetTransform()->SetLocalPosition({0, 2, -1});
        hat->AddComponent<SphereCollider>()->radius = 0.5f;
        hat->AddComponent<Clickable>();
        auto* root = SceneObject::Create("Input");
        im = root->AddComponent<InputManager>();
        auto* touch = SceneObject::Create("Touch");
        touch->GetTransform()->SetParent(root->GetTransform(), false);
        touch->AddComponent<TapBehaviour>();
        touch->AddComponent<DragBehaviour>();
        zoom = touch->AddComponent<ZoomBehaviour>();
        touch->AddComponent<TouchHandler>();
        im->Init(false);
        im->OnClicked.AddLambda([this] { clicks.push_back("OnClicked"); }, im);
        DomainEvents::Register<ZoomEvent>(
            DomainListener<ZoomEvent>::Lambda([this](const ZoomEvent& e) { zooms.push_back(e.ZoomDelta); }, im));
        Engine::Step(0.016f);
    }
    Vector2 ScreenOf(SceneObject* o) {
        Vector3 p = Camera::Main()->WorldToScreenPoint(o->GetTransform()->Position());
        return {p.x, p.y};
    }
    // The touch lasts `elapsed` seconds of game time (binary-exact steps).
    void Tap(Vector2 p, float elapsed = 0.5f, Vector2 move = {}) {
        Input::BeginTouch(0, p);
        Engine::Step(0.25f);
        Input::MoveTouch(0, p + move);
        Engine::Step(elapsed - 0.25f);
        Input::EndTouch(0);
        Engine::Step(0.25f);
    }
};

TEST_F(InputPathTest, TapReachesChildThenAncestorsUnlessClickLocked) {
    Tap(ScreenOf(hat));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Hat", "NPC", "OnClicked"}));
    clicks.clear();
    for (LockType lock : {LockType::Click, LockType::All, LockType(11)}) {
        im->Lock(lock);
        Tap(ScreenOf(hat));
        EXPECT_TRUE(clicks.empty()) << int(lock);
    }
    im->Lock(LockType::Drag | LockType::Zoom | LockType::Motion);
    Tap({5, 5});  // nothing under it: callbacks still run
    EXPECT_EQ(clicks, (std::vector<std::string>{"OnClicked"}));
    im->UnLock();
    im->AddLock(LockType(3));
    im->RemoveLock(LockType::Click);
    EXPECT_EQ(im->GetLockType(), LockType::Drag);
}

TEST_F(InputPathTest, TapLimitsAreStrict) {
    // MaximumTapTime 1 s and MaximumTapDistance 3 px from the content's settings.
    struct Case {
        float hold;
        Vector2 move;
        size_t clicks;
    } cases[] = {{0.5f, {2.9f, 0}, 1}, {0.5f, {3, 0}, 0}, {0.875f, {}, 1}, {1.0f, {}, 0}};
    for (const auto& c : cases) {
        clicks.clear();
        Tap({5, 5}, c.hold, c.move);
        EXPECT_EQ(clicks.size(), c.clicks) << c.hold << " " << c.move.x;
    }
}

TEST_F(InputPathTest, CancelledQuickTouchEndsOnceAndClicksAtMostOnce) {
    Input::BeginTouch(0, ScreenOf(hat));
    Engine::Step(0.016f);
    Input::CancelTouch(0);
    Engine::StepFrames(4, 0.016f);
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), "OnClicked"), 1);
}

TEST_F(InputPathTest, PinchFirstMoveIsFiniteAndSpreadZoomsIn) {
    Input::BeginTouch(0, {300, 300});
    Input::BeginTouch(1, {500, 300});
    Engine::Step(0.016f);
    for (int i = 1; i <= 4; ++i) {
        Input::MoveTouch(0, {300.0f - 10 * i, 300});
        Input::MoveTouch(1, {500.0f + 10 * i, 300});
        Engine::Step(0.016f);
    }
    Input::EndTouch(0);
    Input::EndTouch(1);
    Engine::Step(0.016f);
    ASSERT_FALSE(zooms.empty());
    for (float z : zooms) EXPECT_TRUE(std::isfinite(z));
    // Second move: scale 240/220 against the first move's 220/200.
    float s1 = 220.0f / 200.0f, s2 = 240.0f / 220.0f;
    EXPECT_NEAR(zooms[0], 10 * -(s2 / s1 - s2), 1e-4);
    EXPECT_GT(zooms.back(), 0);
}

TEST_F(InputPathTest, BackKeyReachesOnlyTheHighestPriority) {
    std::vector<std::string> ran;
    auto* back = BackController::I();
    back->Register(BackPriority::Panoramic, [&] { ran.push_back("A"); });
    back->Register(BackPriority::Dialog, [&] { ran.push_back("B"); });
    back->Register(BackPriority::Menu, [&] { ran.push_back("M1"); });
    Engine::Step(0.016f);
    Input::TapKey(KeyCode::Escape);
    Engine::StepFrames(2, 0.016f);
    EXPECT_EQ(ran, (std::vector<std::string>{"B"}));
    back->Unregister(BackPriority::Dialog);
    back->Register(BackPriority::Menu, [&] { ran.push_back("M2"); });
    back->Register(BackPriority::Tutorial, nullptr);
    Input::TapKey(KeyCode::Escape);
    Engine::StepFrames(2, 0.016f);
    EXPECT_EQ(ran, (std::vector<std::string>{"B", "M2"}));
    back->Unregister(BackPriority::Menu);
    Input::TapKey(KeyCode::Escape);  // the empty Tutorial entry swallows it
    Engine::StepFrames(2, 0.016f);
    EXPECT_EQ(ran.size(), 2u);
}
