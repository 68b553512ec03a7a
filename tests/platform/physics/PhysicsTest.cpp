#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"

using namespace Platform;

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
};

TEST_F(PhysicsTest, CameraRayHitsNearestFirstAndRespectsLayers) {
    Screen::SetResolution(800, 600);
    auto* camObj = SceneObject::Create("Cam");
    auto* cam = camObj->AddComponent<Camera>();
    auto* far = SceneObject::Create("Far");
    far->GetTransform()->SetPosition({0, 0, 20});
    far->AddComponent<BoxCollider>()->size = {4, 4, 1};
    auto* near = SceneObject::Create("Near");
    near->GetTransform()->SetPosition({0, 0, 5});
    near->AddComponent<SphereCollider>()->radius = 1;
    near->SetLayer(3);

    Vector3 sp = cam->WorldToScreenPoint({0, 0, 5});
    EXPECT_NEAR(sp.x, 400, 1e-3);
    EXPECT_NEAR(sp.y, 300, 1e-3);
    auto hits = Physics::RaycastAll(cam->ScreenPointToRay(sp));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->Owner(), near);
    EXPECT_NEAR(hits[0].distance, 4 - 0.3f, 1e-3);  // rays start on the near plane
    EXPECT_NEAR(hits[1].distance, 19.5f - 0.3f, 1e-3);

    RaycastHit h;
    ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(sp), h, Physics::Infinity, ~(1 << 3)));
    EXPECT_EQ(h.collider->Owner(), far);
    // Round trip screen -> world -> screen.
    Vector3 w = cam->ScreenToWorldPoint({100, 50, 7});
    Vector3 back = cam->WorldToScreenPoint(w);
    EXPECT_NEAR(back.x, 100, 1e-2);
    EXPECT_NEAR(back.y, 50, 1e-2);
}

namespace {
struct Recorder : Behaviour, ITriggerListener2D {
    std::vector<std::string> log;
    void OnTriggerEnter2D(Collider2D* o) override { log.push_back("enter " + o->Owner()->Name()); }
    void OnTriggerExit2D(Collider2D* o) override { log.push_back("exit " + o->Owner()->Name()); }
};
}  // namespace

TEST_F(PhysicsTest, TriggersEnterStayExitAndShapes) {
    auto* zone = SceneObject::Create("Zone");
    auto* box = zone->AddComponent<BoxCollider2D>();
    box->size = {2, 2};
    box->isTrigger = true;
    auto* rec = zone->AddComponent<Recorder>();
    auto* item = SceneObject::Create("Item");
    item->AddComponent<CircleCollider2D>()->radius = 0.5f;
    item->GetTransform()->SetPosition({5, 0, 0});
    Engine::Step(0.016f);
    item->GetTransform()->SetPosition({1.4f, 0, 0});  // circle reaches the box edge
    Engine::Step(0.016f);
    Engine::Step(0.016f);
    item->GetTransform()->SetPosition({5, 0, 0});
    Engine::Step(0.016f);
    EXPECT_EQ(rec->log, (std::vector<std::string>{"enter Item", "exit Item"}));

    auto* tri = SceneObject::Create("Tri");
    tri->AddComponent<PolygonCollider2D>()->points = {{10, 0}, {12, 0}, {10, 2}};
    EXPECT_EQ(Physics2D::OverlapPoint({10.5f, 0.5f}), tri->GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({11.8f, 1.8f}), nullptr);
    RaycastHit2D hit = Physics2D::Raycast({8, 1}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 2, 1e-4);
}
