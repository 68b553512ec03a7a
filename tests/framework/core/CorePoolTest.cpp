/*
 * Checks pools that park inactive copies of a template and hand them out again, first alone and
 * then behind the keyed manager. A pool keeps its idle copies in a queue below a root object; Get
 * takes from the front and grows the pool when the queue is dry, Recycle puts a copy back at the
 * end. The manager finds pools by key, activates what it hands out, and destroys objects returned
 * under a key it does not know. Copies can die while parked, so several tests check that dead
 * entries are skipped and that the search for a live one ends.
 */
#include "CoreTestSupport.h"
#include "framework/core/ObjectPool.h"
#include "framework/core/ObjectPoolManager.h"
#include "framework/core/SceneObjectPool.h"
#include "platform/core/Engine.h"

namespace {

using Platform::LogLevel;
using Platform::SceneObject;

class PoolTest : public CoreTest::Fixture {
protected:
    // The base set-up runs first, so the template is created in the scene the test will use.
    void SetUp() override {
        Fixture::SetUp();
        templ = SceneObject::Create("Spark");
    }
    static int ChildCount(SceneObject* o) { return static_cast<int>(o->GetTransform()->Children().size()); }

    SceneObject* templ = nullptr;
};

TEST_F(PoolTest, NewPoolParksInactiveCopiesUnderANamedRootOfTheManager) {
    Orvane::SceneObjectPool pool(templ, 3);
    SceneObject* root = pool.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "[SceneObjectPool] - Spark");
    // Without a parent argument the root goes under the manager's object; with one, as below, it
    // goes under that parent.
    EXPECT_EQ(root->Parent(), Orvane::ObjectPoolManager::I()->Owner());
    ASSERT_EQ(ChildCount(root), 3);
    for (auto* child : root->GetTransform()->Children()) EXPECT_FALSE(child->Owner()->ActiveSelf());
    // MaxInitializeCount is the number of copies made so far, and ActiveCount the number handed
    // out and not yet returned.
    EXPECT_EQ(pool.MaxInitializeCount, 3);
    EXPECT_EQ(pool.ActiveCount(), 0);

    SceneObject* parent = SceneObject::Create("Effects");
    Orvane::SceneObjectPool own(templ, 1, parent);
    EXPECT_EQ(own.Root()->Parent(), parent);
}

TEST_F(PoolTest, PoolGrowsByFiveWhenItRunsDry) {
    struct Case {
        int initial;
        int gets;
        int made;
        int idle;
    };
    // In the case 3/4 the first three Gets empty the pool, the fourth makes five more and takes
    // one: 3 + 5 = 8 made, 4 idle. With 0/1 the first Get already has to grow, giving 5 made and 4
    // idle.
    for (const Case c : {Case{3, 3, 3, 0}, Case{3, 4, 8, 4}, Case{0, 1, 5, 4}, Case{0, 0, 0, 0}}) {
        // Reset clears the previous case's objects, the template among them, so a new one is made
        // before the pool is built.
        Platform::Reset();
        templ = SceneObject::Create("Spark");
        Orvane::SceneObjectPool pool(templ, c.initial);
        for (int i = 0; i < c.gets; ++i) {
            SceneObject* copy = pool.Get();
            ASSERT_NE(copy, nullptr);
            EXPECT_FALSE(copy->ActiveSelf());  // activating is the caller's work
        }
        EXPECT_EQ(pool.MaxInitializeCount, c.made) << c.initial << "/" << c.gets;
        EXPECT_EQ(pool.IdleCount(), c.idle) << c.initial << "/" << c.gets;
        EXPECT_EQ(pool.ActiveCount(), c.gets);
    }
}

TEST_F(PoolTest, RecycleParksKeepingTheLocalPlacementAndGetHandsOutOldestFirst) {
    Orvane::SceneObjectPool pool(templ, 2);
    SceneObject* first = pool.Get();
    SceneObject* second = pool.Get();
    first->SetActive(true);
    first->GetTransform()->SetLocalPosition({1, 2, 3});
    pool.Recycle(first);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(first->Parent(), pool.Root());
    // The copy moves to another parent but keeps its local position as set, so y is still 2.
    EXPECT_EQ(first->GetTransform()->LocalPosition().y, 2);
    pool.Recycle(second);
    // The queue is first in, first out: first was parked before second and comes back before it.
    EXPECT_EQ(pool.Get(), first);
    EXPECT_EQ(pool.Get(), second);
}

TEST_F(PoolTest, PoolFromAnEmptyTemplateLogsAndHandsOutNothing) {
    const char* error = "[SceneObjectPool] - The asset you want to create ObjectPool is null.";
    Orvane::SceneObjectPool pool(nullptr, 3);
    EXPECT_EQ(pool.Root(), nullptr);
    EXPECT_EQ(Count(LogLevel::Error, error), 1);
    // With no template, Get finds nothing idle and its attempt to grow logs the same error again,
    // hence two in total.
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_EQ(Count(LogLevel::Error, error), 2);
    SceneObject* stray = SceneObject::Create("Stray");
    Platform::Ref<SceneObject> strayRef(stray);
    pool.Recycle(stray);  // nowhere to park it
    Platform::Engine::Step(0.016f);
    EXPECT_FALSE(strayRef);
}

// A game pool over a component type, with its own growth step.
class Marker : public Platform::Behaviour {};
class MarkerPool : public Orvane::ObjectPool<Marker> {
public:
    // Build is handed no parent, so the root goes to its default place.
    MarkerPool(Marker* asset, int size) { Build(asset, size, nullptr); }
    Marker* Get() override {
        if (m_pool.empty()) Spawn(2);
        // The queue is looked at again because Spawn may add nothing, for example when the
        // template is gone.
        return m_pool.empty() ? nullptr : TakeIdle();
    }
    void Recycle(Marker* asset) override {
        asset->Owner()->SetActive(false);
        // Passing false keeps the local placement instead of the world position, as the scene
        // object pool does.
        asset->GetTransform()->SetParent(m_root->GetTransform(), false);
        m_pool.emplace_back(asset);
    }
};

TEST_F(PoolTest, PoolsOfComponentsCopyTheTemplateObject) {
    Marker* marker = templ->AddComponent<Marker>();
    MarkerPool pool(marker, 1);
    Marker* a = pool.Get();
    Marker* b = pool.Get();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, marker);
    EXPECT_NE(a->Owner(), b->Owner());
    // The first Get takes the only initial copy. The second finds the queue empty, makes two and
    // takes one, which leaves one idle.
    EXPECT_EQ(pool.IdleCount(), 1);
    EXPECT_EQ(Count(LogLevel::Info, "[SceneObjectPool] - Don't need to spawn asset because there are enough asset"), 0);
}

TEST_F(PoolTest, SpawnSkipsOnlyWhenFewerThanIdleAreAsked) {
    // The using declarations inherit the constructors and make Spawn callable from the test, so it
    // can be tried with copies still idle.
    struct Probe : Orvane::SceneObjectPool {
        using SceneObjectPool::SceneObjectPool;
        using SceneObjectPool::Spawn;
    };
    Probe probe(templ, 2);
    // One is fewer than the two idle copies, so nothing is made and the skip is logged.
    probe.Spawn(1);
    EXPECT_EQ(probe.IdleCount(), 2);
    EXPECT_EQ(Count(LogLevel::Info,
                    "[SceneObjectPool] - Don't need to spawn asset because there are enough asset in "
                    "the pool."),
              1);
    probe.Spawn(2);  // equal: spawns
    EXPECT_EQ(probe.IdleCount(), 4);
}

// A pool whose copies are all destroyed as soon as they are parked.
class VanishingPool : public Orvane::ObjectPool<SceneObject> {
public:
    // Build is called from this class's own constructor, where virtual calls reach the Recycle
    // below; from a base constructor they would not. The initial copies are therefore destroyed as
    // they are parked.
    VanishingPool(SceneObject* asset, int size) { Build(asset, size, nullptr); }
    // Grows by three at most once per call. The counts are added to made and skipped, so they run
    // on from one Get to the next.
    SceneObject* Get() override { return TakeOrGrow(3, made, skipped); }
    void Recycle(SceneObject* asset) override {
        // The entry is queued before the copy is destroyed, which leaves a dead reference in the
        // queue for Get to come across.
        m_pool.emplace_back(asset);
        Platform::Object::DestroyImmediate(asset);
    }
    SceneObject* TakeFromEmptyQueue() { return m_pool.empty() ? TakeIdle() : nullptr; }
    int made = 0;
    int skipped = 0;
};

TEST_F(PoolTest, GrowthHappensOnceACallSoCopiesThatNeverSurviveEndInNull) {
    VanishingPool pool(templ, 2);
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_EQ(pool.made, 3);     // one batch of growth, not endless regrowth
    EXPECT_EQ(pool.skipped, 5);  // the two initial copies and the fresh batch
    EXPECT_EQ(pool.Get(), nullptr);
    // The second call grows once more, 3 + 3 = 6, because the first batch did not survive either.
    EXPECT_EQ(pool.made, 6);
    EXPECT_EQ(pool.TakeFromEmptyQueue(), nullptr);  // an empty queue hands out nothing
}

class PoolManagerTest : public PoolTest {
protected:
    Orvane::ObjectPoolManager* M() { return Orvane::ObjectPoolManager::I(); }
};

TEST_F(PoolManagerTest, AddPoolKeepsTheFirstPoolAndRefusesAnEmptyTemplate) {
    SceneObject* other = SceneObject::Create("Other");
    EXPECT_FALSE(M()->HasPool("fx"));
    M()->AddPool("fx", templ, 2);
    // The key is taken, so this call changes nothing: the size stays 2, not 6, and the copy below
    // is still named after Spark.
    M()->AddPool("fx", other, 6);
    M()->AddPool("none", nullptr, 2);
    EXPECT_TRUE(M()->HasPool("fx"));
    EXPECT_FALSE(M()->HasPool("none"));
    EXPECT_EQ(M()->GetInitializeSize("fx"), 2);
    EXPECT_EQ(M()->GetInitializeSize("none"), 0);
    SceneObject* copy = M()->Get("fx");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Spark(Clone)");
    // The manager activates the copy before returning it, whereas a pool's own Get leaves that to
    // the caller.
    EXPECT_TRUE(copy->ActiveSelf());
}

TEST_F(PoolManagerTest, UnknownKeysWarnAndRecyclingUnderOneDestroysTheObject) {
    EXPECT_EQ(M()->Get("missing"), nullptr);
    EXPECT_EQ(Count(LogLevel::Warning,
                    "[SceneObjectPoolManager] - Don't have pool for key 'missing' yet, need to create one first."),
              1);
    SceneObject* loose = SceneObject::Create("Loose");
    Platform::Ref<SceneObject> looseRef(loose);
    M()->Recycle("missing", loose);
    EXPECT_EQ(Count(LogLevel::Warning,
                    "[SceneObjectPoolManager] - Don't have pool for key 'missing' yet, destroy the asset directly"),
              1);
    Platform::Engine::Step(0.016f);
    EXPECT_FALSE(looseRef);
    M()->Recycle("missing", nullptr);
    EXPECT_EQ(Count(LogLevel::Warning, "[SceneObjectPoolManager] - Recycle object is null: missing"), 1);
}

TEST_F(PoolManagerTest, CopiesDestroyedWhileParkedAreSkippedAndCounted) {
    M()->AddPool("fx", templ, 3);
    // The pool's root is the manager object's first child.
    std::vector<Platform::Transform*> parked = M()->Owner()->GetTransform()->GetChild(0)->Children();
    ASSERT_EQ(parked.size(), 3u);
    Platform::Object::DestroyImmediate(parked[0]->Owner());
    Platform::Object::DestroyImmediate(parked[1]->Owner());
    // Get passes over the two dead entries and returns the third copy. It reports them in one
    // error with the count, not one error each.
    SceneObject* copy = M()->Get("fx");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_EQ(Count(LogLevel::Error, "[SceneObjectPoolManager] - Object inside pool is null, Key:fx, Count:2"), 1);
}

TEST_F(PoolManagerTest, PoolWhoseTemplateIsGoneEndsTheSearchWithNull) {
    // A size of 0 leaves nothing idle, so Get must grow from a template that no longer exists. It
    // logs this once and returns null instead of trying again.
    M()->AddPool("fx", templ, 0);
    Platform::Object::DestroyImmediate(templ);
    EXPECT_EQ(M()->Get("fx"), nullptr);
    EXPECT_EQ(Count(LogLevel::Error, "[SceneObjectPool] - The asset you want to create ObjectPool is null."), 1);
}

TEST_F(PoolManagerTest, ClearDestroysIdleCopiesButNotThoseHandedOut) {
    M()->AddPool("fx", templ, 2);
    SceneObject* out = M()->Get("fx");
    Platform::Ref<SceneObject> idle = M()->Owner()->GetTransform()->GetChild(0)->GetChild(1)->Owner();
    // Makes sure that child 1 is the copy still parked; if it were the one handed out, the checks
    // below would follow the wrong object.
    ASSERT_NE(idle.Get(), out);
    Platform::Ref<SceneObject> outRef(out);
    M()->Clear();
    Platform::Engine::Step(0.016f);
    EXPECT_FALSE(idle);
    ASSERT_TRUE(outRef);
    EXPECT_FALSE(M()->HasPool("fx"));
    // Clear has forgotten the key, so the returned copy is treated as one from an unknown pool and
    // destroyed.
    M()->Recycle("fx", out);
    Platform::Engine::Step(0.016f);
    EXPECT_FALSE(outRef);
}

TEST_F(PoolManagerTest, UsageReportListsPoolsInTheOrderAdded) {
    M()->AddPool("b", templ, 2);
    M()->AddPool("a", templ, 1);
    M()->Get("b");
    // Earlier messages are dropped so that the two lines counted below are those of the report
    // alone.
    lines.clear();
    M()->PrintPoolObjectActiveCount();
    ASSERT_EQ(lines.size(), 2u);
    // One copy is in use out of 2 + 1 = 3 made. The second line lists b before a, which is the
    // order added and not the alphabetical one.
    EXPECT_EQ(lines[0].text, "Total: 1/3");
    EXPECT_EQ(lines[1].text, "b: 1/2\na: 0/1\n");
}

}  // namespace
