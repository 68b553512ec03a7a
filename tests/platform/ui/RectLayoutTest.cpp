/*
 * Checks where rects end up when a parent, an anchor or a size changes, and that a plain transform
 * survives being turned into a rect. Each test starts from a reset platform with an 800 by 600
 * screen, makes its objects in code or from JSON text, and compares the resulting positions and
 * sizes with values worked out by hand. Trees from JSON go through a helper that puts them into
 * the active scene, and a second helper then fetches their rects by path. Local positions run from
 * pivot to pivot, so the expected numbers depend on pivots as well as on anchors.
 */
#include <gtest/gtest.h>

#include "UiNodes.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/serial/ObjectTree.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBehaviour.h"

using namespace Platform;
using UiTests::Node;

namespace {

class RectLayoutTest : public ::testing::Test {
protected:
    // There is no TearDown: the reset here clears what the test before left behind. The canvas
    // test relies on this resolution, as its popup is 800 - 20 = 780 wide.
    void SetUp() override {
        Platform::Reset();
        Screen::SetResolution(800, 600);
    }
    // A root that could not be built is passed on as null, so callers assert on the result before
    // they use it.
    static SceneObject* Build(const char* json) {
        JsonReadContext ctx;
        SceneObject* root = ObjectTree::Build(Json::parse(json), ctx);
        if (root) root->AttachToScene(SceneManager::GetActiveScene());
        return root;
    }
    // Looks the path up below the root, with a slash between levels as in "Body/Corner". Null
    // means either that nothing is there or that the transform found is a plain one.
    static RectTransform* Rect(SceneObject* root, const char* path) {
        Transform* t = root->GetTransform()->Find(path);
        return t ? dynamic_cast<RectTransform*>(t) : nullptr;
    }
};

// Counts the size-change calls its object gets. It is added after the tree is built, so the first
// layout isn't counted.
struct SizeListener : UIBehaviour {
    int heard = 0;
    void OnRectTransformDimensionsChange() override { ++heard; }
};

// Pointers and handles to an object's transform, taken before a rect is added, keep working: the
// transform becomes the rect in place.
TEST_F(RectLayoutTest, AddingARectKeepsEveryPointerToTheTransform) {
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* obj = SceneObject::Create("obj");
    SceneObject* child = SceneObject::Create("child");
    obj->GetTransform()->SetParent(parent->GetTransform(), false);
    child->GetTransform()->SetParent(obj->GetTransform(), false);
    obj->GetTransform()->SetLocalPosition({3, 4, 5});
    Transform* held = obj->GetTransform();
    // The raw pointer, the handle and the id are taken while the transform is still a plain one,
    // so each has to survive the change on its own.
    Ref<Transform> handle(held);
    int id = held->GetInstanceID();

    RectTransform* rt = RectTransform::Ensure(obj);
    // The address must stay while the dynamic type changes. If a new object took its place, the
    // parent's child list and the child's parent link checked below would still point at the old
    // one.
    EXPECT_EQ(static_cast<Transform*>(rt), held);
    EXPECT_EQ(obj->GetTransform(), held);
    EXPECT_EQ(dynamic_cast<RectTransform*>(held), rt);
    EXPECT_EQ(held->GetInstanceID(), id);
    EXPECT_EQ(held->LocalPosition(), (Vector3{3, 4, 5}));
    EXPECT_EQ(held->Parent(), parent->GetTransform());
    EXPECT_EQ(parent->GetTransform()->GetChild(0), held);
    EXPECT_EQ(child->GetTransform()->Parent(), held);
    EXPECT_EQ(held->Owner(), obj);
    // A frame passes so that a delayed removal of the old transform would show up as a dead handle
    // or a different component count.
    Engine::Step(0.1f);
    EXPECT_EQ(handle.Get(), held);
    EXPECT_EQ(obj->Components().size(), 1u);
    // A second rect on the same object keeps the one there.
    EXPECT_EQ(RectTransform::Ensure(obj), rt);
    // The handle is tested after a step, once the destruction has been carried out; the raw
    // pointers must not be used from here on.
    Object::Destroy(obj);
    Engine::Step(0.1f);
    EXPECT_FALSE(handle);
}

// Authored trees place rects by anchored position and offsets, against the parent they are
// linked to; resizing lays the whole subtree out by anchors.
TEST_F(RectLayoutTest, AuthoredPlacementAppliesAgainstTheParentAndResizingLaysOutTheSubtree) {
    SceneObject* root = Build(R"({"name": "Menu", "components": [
        {"type": "RectTransform", "m_SizeDelta": {"x": 400, "y": 300}}], "children": [
        {"name": "Close", "components": [{"type": "RectTransform", "m_AnchorMin": {"x": 1, "y": 1},
            "m_AnchorMax": {"x": 1, "y": 1}, "m_Pivot": {"x": 1, "y": 1}, "m_SizeDelta": {"x": 50, "y": 30},
            "m_AnchoredPosition": {"x": -10, "y": -20}}]},
        {"name": "Body", "components": [{"type": "RectTransform", "m_AnchorMin": {"x": 0, "y": 0},
            "m_AnchorMax": {"x": 1, "y": 1}, "m_OffsetMin": {"x": 10, "y": 20}, "m_OffsetMax": {"x": -30, "y": -40}}],
         "children": [{"name": "Corner", "components": [{"type": "RectTransform", "m_AnchorMin": {"x": 1, "y": 0},
            "m_AnchorMax": {"x": 1, "y": 0}, "m_SizeDelta": {"x": 10, "y": 10},
            "m_AnchoredPosition": {"x": -5, "y": 5}}]}]}]})");
    ASSERT_TRUE(root);
    RectTransform* close = Rect(root, "Close");
    RectTransform* body = Rect(root, "Body");
    RectTransform* corner = Rect(root, "Body/Corner");
    ASSERT_TRUE(close && body && corner);
    // The root's top-right corner lies at (200, 150) from its central pivot; adding (-10, -20)
    // gives (190, 130).
    EXPECT_EQ(close->LocalPosition(), (Vector3{190, 130, 0}));
    EXPECT_EQ(close->AnchoredPosition(), (Vector2{-10, -20}));
    // Stretched over the whole parent, the size is what the offsets leave: 400 - 10 - 30 by 300 -
    // 20 - 40.
    EXPECT_EQ(body->Size(), (Vector2{360, 240}));
    EXPECT_EQ(body->OffsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(body->OffsetMax(), (Vector2{-30, -40}));
    // Measured from Body's pivot, not the root's: the lower-right corner of a 360 by 240 rect is
    // (180, -120), and (-5, 5) from there is (175, -115).
    EXPECT_EQ(corner->LocalPosition(), (Vector3{175, -115, 0}));

    auto* heard = corner->Owner()->AddComponent<SizeListener>();
    auto* bodyHeard = body->Owner()->AddComponent<SizeListener>();
    auto* menu = dynamic_cast<RectTransform*>(root->GetTransform());
    // The root's corner moves to (300, 250), which takes Close to (290, 230). Body's lower-right
    // corner becomes (280, -220), which takes Corner to (275, -215).
    menu->SetSizeDelta({600, 500});
    EXPECT_EQ(close->AnchoredPosition(), (Vector2{-10, -20}));
    EXPECT_EQ(close->LocalPosition(), (Vector3{290, 230, 0}));
    EXPECT_EQ(body->Size(), (Vector2{560, 440}));
    EXPECT_EQ(body->OffsetMax(), (Vector2{-30, -40}));
    EXPECT_EQ(corner->AnchoredPosition(), (Vector2{-5, 5}));
    EXPECT_EQ(corner->LocalPosition(), (Vector3{275, -215, 0}));
    // Width and height changed together, yet that is one call.
    EXPECT_EQ(bodyHeard->heard, 1);
    EXPECT_EQ(heard->heard, 0);  // its own size stayed

    // Written trees read back to the same placement.
    JsonReadContext ctx;
    // Written after the resize, so the placement to expect is the new one, not that of the JSON
    // above.
    SceneObject* again = ObjectTree::Build(ObjectTree::Write(root), ctx);
    ASSERT_TRUE(again);
    EXPECT_EQ(Rect(again, "Body/Corner")->LocalPosition(), (Vector3{275, -215, 0}));
    EXPECT_EQ(Rect(again, "Close")->AnchoredPosition(), (Vector2{-10, -20}));
}

// Moving or copying a rect under a canvas keeps its anchored position (and its subtree's), unless
// the world position is asked to stay.
TEST_F(RectLayoutTest, ReparentingAndCopyingUnderACanvasKeepTheAnchoredPosition) {
    SceneObject* co = SceneObject::Create("canvas");
    RectTransform::Ensure(co);
    co->AddComponent<Canvas>()->FitToScreen();
    RectTransform* canvas = dynamic_cast<RectTransform*>(co->GetTransform());

    SceneObject* popup = Build(R"({"name": "Popup", "components": [{"type": "RectTransform",
        "m_AnchorMin": {"x": 0, "y": 0}, "m_AnchorMax": {"x": 1, "y": 0}, "m_Pivot": {"x": 0, "y": 0},
        "m_SizeDelta": {"x": -20, "y": 50}, "m_AnchoredPosition": {"x": 10, "y": 40}}], "children": [
        {"name": "Ok", "components": [{"type": "RectTransform", "m_AnchorMin": {"x": 1, "y": 1},
            "m_AnchorMax": {"x": 1, "y": 1}, "m_SizeDelta": {"x": 10, "y": 10},
            "m_AnchoredPosition": {"x": -8, "y": -6}}]}]})");
    ASSERT_TRUE(popup);
    // The popup is stretched in width, so its size follows the canvas, while its height has both
    // anchors at the bottom and stays at 50.
    SceneObject* copy = SceneObject::Instantiate(popup, canvas);
    auto* placed = dynamic_cast<RectTransform*>(copy->GetTransform());
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->AnchoredPosition(), (Vector2{10, 40}));
    EXPECT_EQ(placed->Position(), (Vector3{10, 40, 0}));  // the canvas's lower-left is the screen's
    EXPECT_EQ(placed->Size(), (Vector2{780, 50}));
    RectTransform* ok = Rect(copy, "Ok");
    EXPECT_EQ(ok->AnchoredPosition(), (Vector2{-8, -6}));
    EXPECT_EQ(ok->Position(), (Vector3{10 + 780 - 8, 40 + 50 - 6, 0}));

    // Back out of the canvas keeping the anchored position, then in again keeping the world one.
    RectTransform* source = dynamic_cast<RectTransform*>(popup->GetTransform());
    RectTransform* panel = Node("panel", canvas, {200, 100});
    // With false the anchored values stay and the world position gives way; the width becomes 200
    // - 20 = 180.
    source->SetParent(panel, false);
    EXPECT_EQ(source->AnchoredPosition(), (Vector2{10, 40}));
    EXPECT_EQ(source->Size(), (Vector2{180, 50}));
    EXPECT_EQ(Rect(popup, "Ok")->AnchoredPosition(), (Vector2{-8, -6}));
    // Read under the panel, since this is the place the next move has to keep. The popup's own
    // anchored position isn't compared after that move, but its child's must not change.
    Vector3 world = source->Position();
    source->SetParent(canvas, true);
    EXPECT_EQ(source->Position(), world);
    EXPECT_EQ(Rect(popup, "Ok")->AnchoredPosition(), (Vector2{-8, -6}));
}

}  // namespace
