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

namespace {
struct ContactLog : Behaviour, ITriggerListener2D {
    std::vector<std::string> log;
    void OnTriggerEnter2D(Collider2D* o) override { log.push_back("enter " + o->Owner()->Name()); }
    void OnTriggerStay2D(Collider2D* o) override { log.push_back("stay " + o->Owner()->Name()); }
    void OnTriggerExit2D(Collider2D* o) override { log.push_back("exit " + o->Owner()->Name()); }
};

// A draggable piece as the notebook builds it: a kinematic body with a trigger composite that
// merges the piece's own square polygon.
SceneObject* Piece(const std::string& name, Vector2 at) {
    auto* o = SceneObject::Create(name);
    o->GetTransform()->SetPosition({at.x, at.y, 0});
    auto* poly = o->AddComponent<PolygonCollider2D>();
    poly->usedByComposite = true;
    auto* body = o->AddComponent<Rigidbody2D>();
    body->bodyType = RigidbodyType2D::Kinematic;
    body->gravityScale = 0;
    auto* comp = o->AddComponent<CompositeCollider2D>();
    comp->isTrigger = true;
    comp->geometryType = CompositeGeometryType2D::Polygons;
    return o;
}
}  // namespace

TEST_F(PhysicsTest, PolygonAndBoxTriggersReportEnterStayExit) {
    auto* zone = SceneObject::Create("Zone");
    auto* box = zone->AddComponent<BoxCollider2D>();
    box->size = {2, 2};
    box->isTrigger = true;
    auto* log = zone->AddComponent<ContactLog>();
    auto* tri = SceneObject::Create("Tri");
    tri->AddComponent<PolygonCollider2D>()->points = {{0, 0}, {1, 0}, {0, 1}};
    tri->GetTransform()->SetPosition({0.9f, 0.9f, 0});  // one corner just inside the box
    Engine::Step(0.016f);
    Engine::Step(0.016f);
    tri->GetTransform()->SetPosition({1.1f, 0.9f, 0});  // the corner left the box
    Engine::Step(0.016f);
    EXPECT_EQ(log->log, (std::vector<std::string>{"enter Tri", "stay Tri", "exit Tri"}));
}

TEST_F(PhysicsTest, CompositeMergesTheBodysPartsAndFollowsBodiesAddedAndRemoved) {
    auto* a = Piece("A", {0, 0});
    auto* b = Piece("B", {5, 0});
    auto* c = Piece("C", {1.5f, 0});  // beside B's future place, apart from A
    auto* logA = a->AddComponent<ContactLog>();
    Engine::Step(0.016f);
    EXPECT_TRUE(logA->log.empty());
    // The merged parts are not colliders of their own: queries and contacts see the composite.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), a->GetComponent<CompositeCollider2D>());

    // B joins C's group: its body and composite go, it becomes C's child, and its polygon now
    // widens C's composite, which reaches over A.
    Object::DestroyImmediate(b->GetComponent<CompositeCollider2D>());
    Object::DestroyImmediate(b->GetComponent<Rigidbody2D>());
    b->GetTransform()->SetParent(c->GetTransform());
    b->GetTransform()->SetPosition({0.6f, 0, 0});
    EXPECT_EQ(c->GetComponent<CompositeCollider2D>()->Parts().size(), 2u);
    Engine::Step(0.016f);
    EXPECT_EQ(logA->log, (std::vector<std::string>{"enter C"}));
    auto* logC = c->AddComponent<ContactLog>();
    // C's composite, widened by B's part, keeps touching A.
    Engine::Step(0.016f);
    EXPECT_EQ(logC->log, (std::vector<std::string>{"stay A"}));

    // B leaves the group again with a fresh kinematic body and composite of its own.
    b->GetTransform()->SetParent(nullptr);
    b->GetTransform()->SetPosition({5, 0, 0});
    b->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
    b->AddComponent<CompositeCollider2D>()->isTrigger = true;
    c->GetTransform()->SetPosition({5.5f, 0, 0});
    Engine::Step(0.016f);
    EXPECT_EQ(logA->log.back(), "exit C");
    EXPECT_EQ(std::vector<std::string>(logC->log.end() - 2, logC->log.end()),
              (std::vector<std::string>{"enter B", "exit A"}));
    // Parts of one body never report each other, and a body that is not simulated takes no part.
    c->GetComponent<Rigidbody2D>()->simulated = false;
    Engine::Step(0.016f);
    EXPECT_EQ(logC->log.back(), "exit B");
    EXPECT_EQ(Physics2D::OverlapPoint({5.2f, 0}), b->GetComponent<CompositeCollider2D>());
    // A plain collider met after a composite in a query is judged by its own shape alone.
    auto* far = SceneObject::Create("Far");
    far->GetTransform()->SetPosition({50, 0, 0});
    far->AddComponent<BoxCollider2D>();
    EXPECT_EQ(Physics2D::OverlapPointAll({5.2f, 0}).size(), 1u);
}
