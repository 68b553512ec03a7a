/*
 * Checks how objects live in the scene: handles that empty on destruction, placement through
 * parents, and the order of children and scene roots. Placement tests work the expected
 * coordinates out by hand and compare with a tolerance, since rotations leave small float errors.
 * The order tests give objects one-letter names and join them into a string, so a whole list is
 * compared at once. Destroy keeps an object listed until the frame ends, while DestroyImmediate
 * removes it in the call; several counts depend on that difference.
 */
#include "platform/math/Vector.h"
#include "platform/serial/Register.h"
#include "tests/platform/core/CoreTestSupport.h"

PLATFORM_REGISTER_COMPONENT(CoreTests::Probe)

namespace CoreTests {
namespace {

using namespace Platform;

// Compares each axis on its own, as a rotation by 90 degrees in floats gives values close to 0 and
// 1, not exactly these.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

using ObjectsTest = CoreTest;

TEST_F(ObjectsTest, DeferredDestroyEmptiesHandlesAtEndOfFrame) {
    Probe* p = MakeProbe("A");
    Ref<SceneObject> obj(p->Owner());
    Ref<Probe> comp(p);
    Object::Destroy(obj.Get());
    EXPECT_TRUE(obj) << "a deferred destroy waits for the end of the frame";
    EXPECT_EQ(p->destroys, 0);
    Frame();
    EXPECT_FALSE(obj);
    // Destroying the object empties handles to its components too.
    EXPECT_FALSE(comp);
    EXPECT_EQ(comp.Get(), nullptr);
    EXPECT_EQ(SceneObject::Find("A"), nullptr);
}

TEST_F(ObjectsTest, DestroyImmediateAndDelayedDestroy) {
    Probe* p = MakeProbe("A");
    Ref<Probe> comp(p);
    Ref<SceneObject> obj(p->Owner());
    Object::DestroyImmediate(p);  // the component only
    EXPECT_FALSE(comp);
    EXPECT_TRUE(obj);
    EXPECT_EQ(obj->GetComponent<Probe>(), nullptr);
    EXPECT_EQ((std::vector<std::string>{"A:Awake", "A:OnEnable", "A:OnDisable", "A:OnDestroy"}), Journal());

    // At half speed 0.9 s of frames is 0.45 s of game time, short of the 0.5 s delay; another 0.2
    // s brings it to 0.55 s and the object goes.
    Object::Destroy(obj.Get(), 0.5f);  // in game time
    Time::SetTimeScale(0.5f);
    Engine::StepSeconds(0.9);
    EXPECT_TRUE(obj);
    Engine::StepSeconds(0.2);
    EXPECT_FALSE(obj);
}

TEST_F(ObjectsTest, EulerAnglesFollowEngineOrderAndRange) {
    // Z first, then X, then Y: right turns up about Z, and turning about Y keeps it up.
    ExpectNear(Quaternion::Euler(0, 90, 90) * Vector3::Right(), {0, 1, 0});
    // A positive turn about X tips forward downwards, and a positive turn about Y takes it to the
    // right.
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), {0, -1, 0});
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), {1, 0, 0});
    struct Case {
        Vector3 in, out;
    };
    for (const Case& c :
         {Case{{30, 40, 50}, {30, 40, 50}}, Case{{-30, 0, 0}, {330, 0, 0}}, Case{{0, -90, 370}, {0, 270, 10}},
          Case{{10, 200, 300}, {10, 200, 300}}, Case{{0, 0, 0}, {0, 0, 0}}}) {
        // Angles go to a quaternion and back. They are read in the range from 0 up to 360, so -30
        // returns as 330, -90 as 270 and 370 as 10.
        Vector3 e = Quaternion::Euler(c.in).EulerAngles();
        ExpectNear(e, c.out);
        EXPECT_GE(e.x, 0);
        EXPECT_LT(e.y, 360);
    }
}

TEST_F(ObjectsTest, WorldPlacementThroughParents) {
    Transform* parent = SceneObject::Create("P")->GetTransform();
    Transform* child = SceneObject::Create("C")->GetTransform();
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    child->SetParent(parent, false);
    child->SetLocalPosition({1, 0, 0});
    // The local (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees about Y to (0, 0, -2), then
    // moved by the parent's (10, 0, 0).
    ExpectNear(child->Position(), {10, 0, -2});
    ExpectNear(child->EulerAngles(), {0, 90, 0});
    ExpectNear(child->LossyScale(), {2, 2, 2});
    child->SetPosition({0, 0, 0});
    // The way back: the origin lies at (-10, 0, 0) from the parent, which turns to (0, 0, -10) and
    // halves to (0, 0, -5).
    ExpectNear(child->LocalPosition(), {0, 0, -5});
    ExpectNear(parent->InverseTransformPoint(child->Position()), child->LocalPosition());
    // The child's right axis points along world -z. The step keeps its length of 0.5 and is not
    // doubled by the parent's scale.
    child->Translate({0.5f, 0, 0});  // along its own axes, turned by the parent
    ExpectNear(child->Position(), {0, 0, -0.5f});
    child->Translate({1, 0, 0}, Space::World);
    ExpectNear(child->Position(), {1, 0, -0.5f});
}

TEST_F(ObjectsTest, SetParentKeepsWorldOrLocalPlacement) {
    Transform* parent = SceneObject::Create("P")->GetTransform();
    parent->SetPosition({5, 0, 0});
    parent->SetEulerAngles({0, 0, 90});
    Transform* a = SceneObject::Create("A")->GetTransform();
    a->SetPosition({1, 1, 0});
    // Without a second argument SetParent keeps the world placement and recomputes the local one.
    a->SetParent(parent);  // world placement stays
    ExpectNear(a->Position(), {1, 1, 0});
    ExpectNear(a->EulerAngles(), {0, 0, 0});
    Transform* b = SceneObject::Create("B")->GetTransform();
    b->SetPosition({1, 1, 0});
    b->SetParent(parent, false);  // local placement stays
    ExpectNear(b->LocalPosition(), {1, 1, 0});
    // The kept local (1, 1, 0) turns by 90 degrees about Z to (-1, 1, 0), and the parent's x of 5
    // makes it (4, 1, 0).
    ExpectNear(b->Position(), {4, 1, 0});
    ExpectNear(b->EulerAngles(), {0, 0, 90});
    // Detaching keeps the world placement by default and makes the object a root of the active
    // scene.
    b->SetParent(nullptr);
    ExpectNear(b->Position(), {4, 1, 0});
    EXPECT_EQ(b->Owner()->GetScene(), SceneManager::GetActiveScene());
    // Never under its own child.
    parent->SetParent(a);
    // The refused call leaves the parent where it was, at the root; accepting it would close a
    // loop in the hierarchy.
    EXPECT_EQ(parent->Parent(), nullptr);
}

TEST_F(ObjectsTest, ChildrenAreOrderedAndSiblingIndexMoves) {
    Transform* root = SceneObject::Create("Root")->GetTransform();
    // Stays in creation order A, B, C whatever the moves below do, so kids[2] is C throughout.
    std::vector<Transform*> kids;
    for (const char* n : {"A", "B", "C"}) {
        kids.push_back(SceneObject::Create(n)->GetTransform());
        kids.back()->SetParent(root);
    }
    auto names = [&] {
        std::string s;
        for (Transform* t : root->Children()) s += t->Owner()->Name();
        return s;
    };
    EXPECT_EQ(names(), "ABC");
    EXPECT_EQ(kids[2]->GetSiblingIndex(), 2);
    kids[2]->SetAsFirstSibling();
    EXPECT_EQ(names(), "CAB");
    // The index counts places after the move: C leaves CAB, and goes into AB at place 1, giving
    // ACB.
    kids[2]->SetSiblingIndex(1);
    EXPECT_EQ(names(), "ACB");
    kids[0]->SetAsLastSibling();
    EXPECT_EQ(names(), "CBA");
    EXPECT_EQ(root->GetChild(0), kids[2]);
    EXPECT_EQ(root->Find("B"), kids[1]);
    // A slash in the name searches along the hierarchy from a root.
    EXPECT_EQ(SceneObject::Find("Root/B"), kids[1]->Owner());
    EXPECT_EQ(kids[1]->Owner()->HierarchyPath(), "Root/B");
    // Roots of a scene are ordered too.
    Transform* other = SceneObject::Create("Other")->GetTransform();
    EXPECT_EQ(other->GetSiblingIndex(), 1);
    other->SetAsFirstSibling();
    EXPECT_EQ(SceneManager::GetActiveScene()->GetRootGameObjects().front(), other->Owner());
    // Destroying a child takes it out of the list at once when immediate.
    Object::DestroyImmediate(kids[1]->Owner());
    EXPECT_EQ(names(), "CA");
}

// Children taken away from the front, the back and the middle (as destroying them in order,
// in reverse or at random does) leave the rest in order, with their places and moves right.
TEST_F(ObjectsTest, ChildListKeepsOrderThroughRemovalsAtEitherEnd) {
    Transform* root = SceneObject::Create("Root")->GetTransform();
    std::vector<Transform*> kids;
    std::string expected;
    for (int i = 0; i < 80; ++i) {
        // Names run from '!' to 'p', one different printable character for each child, so a single
        // character in expected stands for one child.
        kids.push_back(SceneObject::Create(std::string(1, char(' ' + 1 + i)))->GetTransform());
        kids.back()->SetParent(root);
        expected += kids.back()->Owner()->Name();
    }
    auto names = [&] {
        std::string s;
        for (Transform* t : root->Children()) s += t->Owner()->Name();
        return s;
    };
    auto drop = [&](int i) {
        // The name is read first, because the object is gone after DestroyImmediate.
        expected.erase(expected.find(kids[i]->Owner()->Name()), 1);
        Object::DestroyImmediate(kids[i]->Owner());
    };
    for (int i = 0; i < 50; ++i) drop(i);  // from the front, past the point the list is compacted
    drop(79);                               // the back
    drop(60);                               // the middle
    for (int i = 50; i < 54; ++i) Object::Destroy(kids[i]->Owner());
    Frame();  // deferred, in one frame
    // The four deferred destroys took kids 50 to 53, which by now are the first four in the list.
    expected.erase(0, 4);
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(root->ChildCount(), static_cast<int>(expected.size()));
    EXPECT_EQ(root->GetChild(0), kids[54]);
    // Kids 54 to 59 come before it, and 60 was dropped, so 61 is at place 6.
    EXPECT_EQ(kids[61]->GetSiblingIndex(), 6);
    kids[78]->SetAsFirstSibling();
    kids[54]->SetAsLastSibling();
    kids[56]->SetParent(nullptr);
    EXPECT_EQ(root->GetChild(0), kids[78]);
    // 78 moved to the front, 54 to the back and 56 out to the scene root, so 55 follows 78.
    EXPECT_EQ(root->GetChild(1), kids[55]);
    EXPECT_EQ(root->Children().back(), kids[54]);
    // Children can be copied into a plain vector, which a caller needs if it changes the list
    // while walking it.
    const std::vector<Transform*> copy = root->Children();
    EXPECT_EQ(copy.size(), root->Children().size());
}

TEST_F(ObjectsTest, RootListKeepsOrderThroughRemovalsAndMoves) {
    Scene* scene = SceneManager::GetActiveScene();
    std::vector<SceneObject*> roots;
    for (const char* n : {"A", "B", "C", "D", "E", "F"}) roots.push_back(SceneObject::Create(n));
    auto names = [&] {
        std::string s;
        for (SceneObject* o : scene->GetRootGameObjects()) s += o->Name();
        return s;
    };
    // Deferred and immediate destroys, a root made a child and the last root removed.
    Object::Destroy(roots[1]);
    Object::DestroyImmediate(roots[3]);
    // D is gone at once, but B awaits the end of the frame and still counts: six less one.
    EXPECT_EQ(scene->RootCount(), 5);
    roots[2]->GetTransform()->SetParent(roots[0]->GetTransform());
    Object::DestroyImmediate(roots[5]);
    EXPECT_EQ(scene->RootCount(), 3);
    // A, B and E remain, and B holds its place until it is really removed, so E is at 2 rather
    // than 1.
    EXPECT_EQ(roots[4]->GetTransform()->GetSiblingIndex(), 2);
    Frame();
    EXPECT_EQ(names(), "AE");
    // Moves between lists and within one, with removed slots still open.
    SceneObject* g = SceneObject::Create("G");
    SceneObject* h = SceneObject::Create("H");
    Object::DestroyImmediate(roots[4]);
    // The list is A, G, H once E is gone; H goes in at place 1, before G.
    h->GetTransform()->SetSiblingIndex(1);
    EXPECT_EQ(names(), "AHG");
    EXPECT_EQ(g->GetTransform()->GetSiblingIndex(), 2);
    roots[2]->GetTransform()->SetParent(nullptr);
    SceneManager::DontDestroyOnLoad(h);
    SceneManager::DontDestroyOnLoad(h);  // already there: listed once
    // C rejoined the roots at the end, and H left for the persistent scene.
    EXPECT_EQ(names(), "AGC");
    EXPECT_EQ(SceneManager::PersistentScene()->RootCount(), 1);
    roots[2]->GetTransform()->SetAsFirstSibling();
    EXPECT_EQ(names(), "CAG");
}

TEST_F(ObjectsTest, VectorsCompareWithinEngineTolerance) {
    EXPECT_TRUE((Vector3{1, 2, 3} == Vector3{1, 2, 3.000001f}));
    EXPECT_FALSE((Vector3{1, 2, 3} == Vector3{1, 2, 3.001f}));
    // Rotations have a tolerance too: a ten-thousandth of a degree is equal, a whole degree is
    // not.
    EXPECT_TRUE(Quaternion::Euler(0, 30, 0) == Quaternion::Euler(0, 30.0001f, 0));
    EXPECT_FALSE(Quaternion::Euler(0, 30, 0) == Quaternion::Euler(0, 31, 0));
    // Halves round to the even neighbour, so 2.5 goes down and 3.5 goes up.
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
}

}  // namespace
}  // namespace CoreTests
