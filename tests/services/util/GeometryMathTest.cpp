/*
 * Checks hull, angle and blending maths against worked results, and the trigger and hover
 * components by calling their methods directly. The trigger tests call the enter and exit handlers
 * themselves, so no collider has to move. MakeTrigger attaches callbacks that tally into a Counts,
 * which the tests compare with expected totals. Only the delayed-entry test steps the engine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics2D.h"
#include "services/util/ConvexHull.h"
#include "services/util/HitTrigger.h"
#include "services/util/HoverTypes.h"
#include "services/util/LibMath.h"

using namespace Platform;
using namespace Tovasi;

class GeometryMathTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
};

TEST_F(GeometryMathTest, ConvexHullCases) {
    struct Case {
        std::vector<Vector2> in;
        std::vector<Vector2> out;
    };
    // The hull starts at the lowest x and runs clockwise with y up: the square gives (0,0), (0,1),
    // (1,1), (1,0) and loses its inner point. Points on one line shrink to their two ends, and a
    // single point gives an empty hull.
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        {{{3, 3}}, {}},
        {{{2, 0}, {0, 0}}, {{0, 0}, {2, 0}}},
        {{{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {2, 2}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<Vector2> pts = c.in;
        auto hull = ConvexHull::ComputeConvexHull(pts, false);
        ASSERT_EQ(hull.size(), c.out.size()) << c.in.size() << " points";
        for (size_t i = 0; i < hull.size(); ++i) EXPECT_EQ(hull[i], c.out[i]) << i;
        EXPECT_EQ(pts, c.in);  // the caller's list stays as it was
    }
    std::vector<Vector2> pts{{1, 0}, {0, 0}};
    // With true the caller's own list is reordered, so (0,0) moves to the front.
    ConvexHull::ComputeConvexHull(pts, true);
    EXPECT_EQ(pts.front(), Vector2(0, 0));
}

namespace {
struct Counts {
    // exitNone is the part of exit whose callback received a null collider.
    int enter = 0, exit = 0, exitNone = 0;
};
// Builds a trigger that reacts to the tag Item and counts its callbacks straight into the caller's
// n.
HitTrigger* MakeTrigger(int triggerCount, Counts& n) {
    auto* o = SceneObject::Create("Drop");
    auto* t = o->AddComponent<HitTrigger>();
    t->triggerCount = triggerCount;
    t->ActiveTag = "Item";
    t->onTrigger.Add(Delegate<void(Collider2D*)>::Lambda([&n](Collider2D*) { ++n.enter; }, t));
    t->onExit.Add(Delegate<void(Collider2D*)>::Lambda(
        [&n](Collider2D* c) {
            ++n.exit;
            if (!c) ++n.exitNone;
        },
        t));
    return t;
}
}  // namespace

TEST_F(GeometryMathTest, HitTriggerCountsEntriesAndStopsDepartures) {
    auto* item = SceneObject::Create("Item");
    item->SetTag("Item");
    auto* itemCol = item->AddComponent<CircleCollider2D>();
    auto* other = SceneObject::Create("Other")->AddComponent<CircleCollider2D>();

    Counts once;
    // With a count of 1, neither the item leaving nor the disabling raises an exit. Two tagged
    // entries and one with the wrong tag give enter = 2.
    HitTrigger* t1 = MakeTrigger(1, once);
    t1->OnTriggerEnter2D(itemCol);
    t1->OnTriggerExit2D(itemCol);
    t1->OnTriggerEnter2D(itemCol);  // entries are never suppressed
    t1->OnTriggerEnter2D(other);    // wrong tag
    t1->SetEnabled(false);
    EXPECT_EQ(once.enter, 2);
    EXPECT_EQ(once.exit, 0);

    Counts always;
    // With a count of 0 exits do fire: one for the tagged item leaving, none for the untagged
    // object, and one with a null collider when the trigger is disabled. That makes exit = 2 and
    // exitNone = 1.
    HitTrigger* t0 = MakeTrigger(0, always);
    t0->OnTriggerEnter2D(itemCol);
    t0->OnTriggerExit2D(itemCol);
    t0->OnTriggerExit2D(other);
    t0->SetEnabled(false);
    EXPECT_EQ(always.exit, 2);
    EXPECT_EQ(always.exitNone, 1);
}

TEST_F(GeometryMathTest, HitTriggerDelayedEntryFiresAfterItsDelay) {
    auto* item = SceneObject::Create("Item");
    item->SetTag("Item");
    auto* col = item->AddComponent<CircleCollider2D>();
    Counts n;
    HitTrigger* t = MakeTrigger(0, n);
    t->triggerDelay = 0.5f;
    Engine::Step(0.016f);
    t->OnTriggerEnter2D(col);
    EXPECT_EQ(t->EnteredCount(), 1);  // counted at once
    EXPECT_EQ(n.enter, 0);
    // After 0.25 s the 0.5 s delay is still running; the next 0.4 s bring the total to 0.65 s and
    // the callback has fired.
    Engine::StepSeconds(0.25, 20);
    EXPECT_EQ(n.enter, 0);
    Engine::StepSeconds(0.4, 20);
    EXPECT_EQ(n.enter, 1);
}

TEST_F(GeometryMathTest, AngleAndQuadBlend) {
    struct Case {
        Vector2 p, q;
        float angle;
    };
    // Angles are signed degrees from p to q, counter-clockwise positive. Length does not matter,
    // and a zero vector gives 0.
    const Case cases[] = {
        {{1, 0}, {0, 1}, 90}, {{0, 1}, {1, 0}, -90}, {{1, 0}, {-1, 0}, 180}, {{0, 0}, {1, 0}, 0}, {{2, 2}, {1, 1}, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(LibMath::GetAngle(c.p, c.q), c.angle, 1e-3) << c.p.x << "," << c.p.y;
    // The first weight runs from corner 1 to 2 and from 4 to 3, the second between those two
    // results: 0.5 and 2.5 meet at 1.5. Weights above 1 are clamped, so 2 and 3 below act as 1.
    EXPECT_FLOAT_EQ(LibMath::QuadLerp(0.f, 1.f, 3.f, 2.f, 0.5f, 0.5f), 1.5f);
    EXPECT_FLOAT_EQ(LibMath::QuadLerp(0.f, 1.f, 3.f, 2.f, 2.f, 0.f), 1.f);
    Vector3 v = LibMath::QuadLerp(Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{1, 1, 0}, Vector3{0, 1, 0}, 0.25f, 3);
    EXPECT_FLOAT_EQ(v.x, 0.25f);
    EXPECT_FLOAT_EQ(v.y, 1);
    Quaternion a = Quaternion::Identity(), b = Quaternion::Euler(0, 90, 0);
    Quaternion q = LibMath::QuadLerp(a, b, b, a, 1, 0.5f);
    EXPECT_NEAR(Quaternion::Angle(q, b), 0, 0.1);
}

namespace {
// Lets the test set the state number that the hover behaviour reads through the interface.
struct FakeMemoryNpc : Behaviour, IMemoryNPCState {
    int state = 0;
    int CurrentStateValue() const override { return state; }
};
}  // namespace

TEST_F(GeometryMathTest, MemoryHoverOverrideFollowsTheNpcState) {
    auto* o = SceneObject::Create("Mem");
    auto* npc = o->AddComponent<FakeMemoryNpc>();
    auto* h = o->AddComponent<MemoryNPCCursorHoverableOverrideBehaviour>();
    h->hoverObjectType = HoverObjectType::EnterNPC;
    for (int s : {0, 1, 10, 11}) {
        npc->state = s;
        EXPECT_EQ(h->GetHoverType(o), HoverObjectType::EnterNPC) << s;
    }
    // The states next to the accepted 0 and 1 hide the configured type.
    for (int s : {-1, 2}) {
        npc->state = s;
        EXPECT_EQ(h->GetHoverType(o), HoverObjectType::Unknown) << s;
    }
    // With no NPC state on the object the answer is Unknown, even though a type is configured.
    auto* alone = SceneObject::Create("Alone")->AddComponent<MemoryNPCCursorHoverableOverrideBehaviour>();
    alone->hoverObjectType = HoverObjectType::LookNPC;
    EXPECT_EQ(alone->GetHoverType(nullptr), HoverObjectType::Unknown);
}
