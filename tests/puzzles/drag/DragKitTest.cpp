#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../PuzzleTestSupport.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/SpriteRenderer.h"
#include "puzzles/drag/PuzzleDragHandler.h"
#include "puzzles/drag/PuzzleDragableItem.h"
#include "puzzles/drag/PuzzleTrigger.h"

using namespace Tovasi;
using namespace Tovasi::Puzzles;
using Platform::Vector2;
using Platform::Vector3;

namespace {

// A drag puzzle built in code: items "Apple" and "Pear" at (0,0) and (10,0), a zone for each at
// (100,0) and (100,50), both zones final. Sounds are recorded instead of played.
class DragKitTest : public PuzzleTest::PuzzleFixture {
protected:
    void SetUp() override {
        PuzzleFixture::SetUp();
        PuzzleDragHandler::PlayOneShot = [this](const std::string& key) { sounds.push_back(key); };
        Platform::SceneObject* root = Platform::SceneObject::Create("DragPuzzle");
        handler = root->AddComponent<PuzzleDragHandler>();
        handler->Key = "Test/Drag";
        handler->SetSfxInfos({{"Apple", "tap", "right", "wrong", "wrongBack"}});
        apple = MakeItem("Apple", Vector3(0, 0, 0));
        pear = MakeItem("Pear", Vector3(10, 0, 0));
        appleZone = MakeZone("AppleZone", "Apple", Vector3(100, 0, 0));
        pearZone = MakeZone("PearZone", "Pear", Vector3(100, 50, 0));
        handler->ResultChecker().SetFinalTriggers({appleZone, pearZone});
        Frames(1);  // first frame: homes registered, zones wired
    }
    void TearDown() override {
        PuzzleDragHandler::PlayOneShot = nullptr;
        PuzzleFixture::TearDown();
    }

    PuzzleDragableItem* MakeItem(const std::string& tag, Vector3 at) {
        Platform::SceneObject* obj = Platform::SceneObject::Create(tag);
        obj->GetTransform()->SetParent(handler->GetTransform(), false);
        obj->GetTransform()->SetPosition(at);
        obj->AddComponent<Platform::BoxCollider2D>();
        obj->AddComponent<Platform::SpriteRenderer>()->sortingOrder = 3;
        auto* item = obj->AddComponent<PuzzleDragableItem>();
        item->SetItemTag(tag);
        return item;
    }
    PuzzleTrigger* MakeZone(const std::string& name, const std::string& target, Vector3 at) {
        Platform::SceneObject* obj = Platform::SceneObject::Create(name);
        obj->GetTransform()->SetParent(handler->GetTransform(), false);
        obj->GetTransform()->SetPosition(at);
        obj->AddComponent<Platform::BoxCollider2D>()->size = Vector2(4, 4);
        auto* zone = obj->AddComponent<PuzzleTrigger>();
        zone->TargetItemTag = target;
        zone->OnTriggerEvent().AddLambda([this, name] { zoneEvents.push_back(name); });
        return zone;
    }

    // Press, drag to a world point (the test has no puzzle camera, so screen is world), let the
    // physics see the overlap, release.
    void Drop(PuzzleDragableItem* item, Vector2 at) {
        Platform::PointerEventData e;
        e.position = static_cast<Vector2>(item->GetTransform()->Position());
        item->OnPointerDown(e);
        e.position = at;
        item->OnBeginDrag(e);
        item->OnDrag(e);
        Frames(1);
        item->OnEndDrag(e);
        item->OnPointerUp(e);
    }

    PuzzleDragHandler* handler = nullptr;
    PuzzleDragableItem* apple = nullptr;
    PuzzleDragableItem* pear = nullptr;
    PuzzleTrigger* appleZone = nullptr;
    PuzzleTrigger* pearZone = nullptr;
    std::vector<std::string> sounds;
    std::vector<std::string> zoneEvents;
};

TEST_F(DragKitTest, RightZoneCountsWrongZoneDoesNotAndBothFinalZonesEndThePuzzle) {
    EXPECT_EQ(apple->Owner()->Tag(), PuzzleDragableItem::DRAGABLE_PUZZLE_ITEM_TAG);

    Drop(apple, Vector2(100, 50));  // the pear's zone
    EXPECT_EQ(handler->ResultChecker().TriggerCount(), 0);
    EXPECT_TRUE(zoneEvents.empty());
    EXPECT_EQ(sounds, (std::vector<std::string>{"tap", "wrong"}));
    Seconds(1);
    EXPECT_EQ(sounds.back(), "wrongBack");  // once it has landed

    sounds.clear();
    Drop(apple, Vector2(100, 0));
    EXPECT_EQ(handler->ResultChecker().TriggerCount(), 1);
    EXPECT_EQ(zoneEvents, (std::vector<std::string>{"AppleZone"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"tap", "right"}));
    EXPECT_EQ(recorder.Count(PuzzleTest::ActionType::Preload_NextStep), 0);
    Seconds(1);
    EXPECT_EQ(sounds.size(), 2u);  // no incorrect-back sound for a right drop

    // The pear has no sound set: a warning, and the drop still counts.
    Drop(pear, Vector2(100, 50));
    EXPECT_TRUE(handler->ResultChecker().IsCompleted());
    EXPECT_EQ(recorder.Count(PuzzleTest::ActionType::Preload_NextStep), 1);
}

TEST_F(DragKitTest, EveryReleaseJumpsHomeAndRestoresTheLift) {
    Platform::Transform* home = apple->GetTransform()->Parent();
    Platform::PointerEventData e;
    apple->OnPointerDown(e);
    EXPECT_NE(apple->GetTransform()->Parent(), home);  // under the foreground canvas
    EXPECT_EQ(handler->m_foregroundCanvas()->Owner()->Name(), "Foreground");
    EXPECT_EQ(apple->GetComponent<Platform::SpriteRenderer>()->sortingLayerName, PuzzleDragHandler::FOREGROUND_LAYER);
    EXPECT_EQ(apple->GetComponent<Platform::SpriteRenderer>()->sortingOrder, PuzzleDragHandler::FOREGROUND_ORDER);
    Seconds(0.6);
    EXPECT_NEAR(apple->GetTransform()->LocalScale().x, 1.1f, 1e-4);

    // 100 units from home at 200 units a second: half a second back, right zone or not.
    e.position = Vector2(100, 0);
    apple->OnDrag(e);
    Frames(1);
    apple->OnPointerUp(e);
    EXPECT_NEAR(apple->GetTransform()->LocalScale().x, 1.0f, 1e-4);  // at once
    Seconds(0.3);
    EXPECT_GT(apple->GetTransform()->Position().x, 1.0f);
    Seconds(0.3);
    EXPECT_EQ(apple->GetTransform()->Position(), Vector3(0, 0, 0));
    EXPECT_EQ(apple->GetTransform()->Parent(), home);
    EXPECT_EQ(apple->GetTransform()->GetSiblingIndex(), 0);
    EXPECT_EQ(apple->GetComponent<Platform::SpriteRenderer>()->sortingLayerName, "Default");
    EXPECT_EQ(apple->GetComponent<Platform::SpriteRenderer>()->sortingOrder, 3);

    // Grabbed again mid-jump: the jump is killed, the item snaps home and is lifted from there.
    e.position = Vector2(60, 0);
    apple->OnPointerDown(e);
    apple->OnPointerUp(e);
    Seconds(0.1);
    EXPECT_GT(apple->GetTransform()->Position().x, 1.0f);
    handler->HoldItem(apple);
    EXPECT_EQ(apple->GetTransform()->Position(), Vector3(0, 0, 0));
    EXPECT_NE(apple->GetTransform()->Parent(), home);
    e.position = Vector2(0, 0);
    apple->OnPointerUp(e);
    Seconds(0.1);
    EXPECT_EQ(apple->GetTransform()->Parent(), home);
}

// A correct drop on a final zone counts each time, by design: one zone filled twice finishes a
// two-zone puzzle (templates hide a placed item so it cannot be dropped again). Items with an
// empty tag and zones that are not final never count.
TEST_F(DragKitTest, ResultCountsEveryCorrectDropOnAFinalZone) {
    Drop(apple, Vector2(100, 0));
    Seconds(1);
    EXPECT_FALSE(handler->ResultChecker().IsCompleted());
    Drop(apple, Vector2(100, 0));
    EXPECT_EQ(handler->ResultChecker().TriggerCount(), 2);
    EXPECT_TRUE(handler->ResultChecker().IsCompleted());
    EXPECT_EQ(recorder.Count(PuzzleTest::ActionType::Preload_NextStep), 1);

    PuzzleResultChecker checker;
    checker.SetFinalTriggers({appleZone});
    int completed = 0;
    checker.CompletedEvent.AddLambda([&] { ++completed; });
    checker.Check(pearZone);
    checker.Check(nullptr);
    EXPECT_EQ(checker.TriggerCount(), 0);
    checker.Check(appleZone);
    EXPECT_EQ(completed, 1);

    Seconds(1);
    pear->SetItemTag("");
    pearZone->TargetItemTag = "";
    Drop(pear, Vector2(100, 50));
    EXPECT_EQ(handler->ResultChecker().TriggerCount(), 2);
}

TEST_F(DragKitTest, ZoneLeftOrSwitchedOffStopsBeingTheTarget) {
    Platform::PointerEventData e;
    apple->OnPointerDown(e);
    e.position = Vector2(100, 0);
    apple->OnDrag(e);
    Frames(1);
    EXPECT_EQ(handler->ActiveTrigger(), appleZone);
    e.position = Vector2(40, 0);
    apple->OnDrag(e);
    Frames(1);
    EXPECT_EQ(handler->ActiveTrigger(), nullptr);

    e.position = Vector2(100, 0);
    apple->OnDrag(e);
    Frames(1);
    ASSERT_EQ(handler->ActiveTrigger(), appleZone);
    appleZone->Owner()->SetActive(false);
    EXPECT_EQ(handler->ActiveTrigger(), nullptr);
    apple->OnPointerUp(e);
    EXPECT_EQ(handler->ResultChecker().TriggerCount(), 0);
}

TEST_F(DragKitTest, UnknownItemsAreRegisteredOnHoldAndIgnoredOnRelease) {
    Platform::SceneObject* obj = Platform::SceneObject::Create("Stray");
    obj->GetTransform()->SetPosition(Vector3(5, 5, 0));
    auto* stray = obj->AddComponent<PuzzleDragableItem>();
    handler->ReleaseItem(stray, nullptr);  // logged, nothing else
    EXPECT_EQ(handler->ItemData(stray), nullptr);
    handler->HoldItem(stray);
    ASSERT_NE(handler->ItemData(stray), nullptr);
    EXPECT_EQ(handler->ItemData(stray)->m_originPosition, Vector3(5, 5, 0));
    EXPECT_FALSE(handler->Register(stray));  // known now: re-registered in place
}

}  // namespace
