#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "tests/platform/ui/UiNodes.h"

using namespace Platform;

namespace {

class LayoutGroupTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
    static RectTransform* Node(const char* name, RectTransform* parent, Vector2 size) {
        return UiTests::Node(name, parent, size);
    }
    // A child's left and top edges measured from its group's left and top edges.
    static float Left(RectTransform* child) {
        return child->GetWorldCorners()[0].x - child->ParentRect()->GetWorldCorners()[0].x;
    }
    static float Top(RectTransform* child) {
        return child->ParentRect()->GetWorldCorners()[1].y - child->GetWorldCorners()[1].y;
    }
};

TEST_F(LayoutGroupTest, RowsAndColumnsFollowPaddingSpacingControlAndAlignment) {
    struct Case {
        const char* name;
        bool vertical;
        bool control;
        bool expand;
        TextAnchor align;
        std::vector<float> lefts, tops;
        Vector2 size;
    };
    // Group 300 x 100, padding 10 / 5, spacing 10, three children of 50 x 20: the room is 280 x 90.
    const float share = (280.0f - 20.0f) / 3.0f;
    const float slot = 50.0f + 110.0f / 3.0f;  // force-expand alone spreads the 110 left over
    const std::vector<Case> cases = {
        {"row, own sizes", false, false, false, TextAnchor::UpperLeft, {10, 70, 130}, {5, 5, 5}, {50, 20}},
        {"row, controlled and expanded",
         false,
         true,
         true,
         TextAnchor::UpperLeft,
         {10, 10 + share + 10, 10 + 2 * (share + 10)},
         {5, 5, 5},
         {share, 90}},
        {"row, centred", false, false, false, TextAnchor::MiddleCenter, {65, 125, 185}, {40, 40, 40}, {50, 20}},
        {"row, expanded only",
         false,
         false,
         true,
         TextAnchor::UpperLeft,
         {10, 10 + slot + 10, 10 + 2 * (slot + 10)},
         {5, 5, 5},
         {50, 20}},
        {"column, lower right", true, false, false, TextAnchor::LowerRight, {240, 240, 240}, {15, 45, 75}, {50, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::Reset();
        RectTransform* root = Node("group", nullptr, {300, 100});
        std::vector<RectTransform*> kids;
        for (int i = 0; i < 4; ++i) kids.push_back(Node("cell", root, {50, 20}));
        kids[1]->Owner()->SetActive(false);  // inactive children take no room
        kids.erase(kids.begin() + 1);
        HorizontalOrVerticalLayoutGroup* g =
            c.vertical
                ? static_cast<HorizontalOrVerticalLayoutGroup*>(root->Owner()->AddComponent<VerticalLayoutGroup>())
                : root->Owner()->AddComponent<HorizontalLayoutGroup>();
        g->padding = {10, 10, 5, 5};
        g->spacing = 10;
        g->childAlignment = c.align;
        g->childControlWidth = g->childControlHeight = c.control;
        g->childForceExpandWidth = g->childForceExpandHeight = c.expand;
        g->SetLayout();
        for (size_t i = 0; i < kids.size(); ++i) {
            EXPECT_NEAR(Left(kids[i]), c.lefts[i], 1e-3f) << i;
            EXPECT_NEAR(Top(kids[i]), c.tops[i], 1e-3f) << i;
            EXPECT_NEAR(kids[i]->Size().x, c.size.x, 1e-3f) << i;
            EXPECT_NEAR(kids[i]->Size().y, c.size.y, 1e-3f) << i;
        }
    }
}

TEST_F(LayoutGroupTest, GridFillsFromTheStartCornerAlongTheStartAxis) {
    using G = GridLayoutGroup;
    struct Case {
        const char* name;
        G::Constraint constraint;
        G::Corner corner;
        G::Axis axis;
        TextAnchor align;
        std::vector<Vector2> leftTop;  // of the five cells
    };
    // Cells 40 x 30 with spacing 10 x 5 in a 150 x 200 group: three columns fit.
    const std::vector<Case> cases = {
        {"flexible",
         G::Constraint::Flexible,
         G::Corner::UpperLeft,
         G::Axis::Horizontal,
         TextAnchor::UpperLeft,
         {{0, 0}, {50, 0}, {100, 0}, {0, 35}, {50, 35}}},
        {"two columns from the right",
         G::Constraint::FixedColumnCount,
         G::Corner::UpperRight,
         G::Axis::Horizontal,
         TextAnchor::UpperLeft,
         {{50, 0}, {0, 0}, {50, 35}, {0, 35}, {50, 70}}},
        {"two rows, columns first, from below",
         G::Constraint::FixedRowCount,
         G::Corner::LowerLeft,
         G::Axis::Vertical,
         TextAnchor::UpperLeft,
         {{0, 35}, {0, 0}, {50, 35}, {50, 0}, {100, 35}}},
        {"flexible, centred",
         G::Constraint::Flexible,
         G::Corner::UpperLeft,
         G::Axis::Horizontal,
         TextAnchor::MiddleCenter,
         {{5, 67.5f}, {55, 67.5f}, {105, 67.5f}, {5, 102.5f}, {55, 102.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::Reset();
        RectTransform* root = Node("grid", nullptr, {150, 200});
        std::vector<RectTransform*> kids;
        for (int i = 0; i < 5; ++i) kids.push_back(Node("cell", root, {7, 7}));
        auto* g = root->Owner()->AddComponent<GridLayoutGroup>();
        g->cellSize = {40, 30};
        g->spacing = {10, 5};
        g->constraint = c.constraint;
        g->constraintCount = 2;
        g->startCorner = c.corner;
        g->startAxis = c.axis;
        g->childAlignment = c.align;
        g->SetLayout();
        for (size_t i = 0; i < kids.size(); ++i) {
            EXPECT_NEAR(Left(kids[i]), c.leftTop[i].x, 1e-3f) << i;
            EXPECT_NEAR(Top(kids[i]), c.leftTop[i].y, 1e-3f) << i;
            EXPECT_EQ(kids[i]->Size(), (Vector2{40, 30})) << i;
        }
    }
}

TEST_F(LayoutGroupTest, LayoutPassRunsEachFrameOnResizeAndWhenAskedForNestedGroups) {
    RectTransform* root = Node("column", nullptr, {100, 300});
    auto* column = root->Owner()->AddComponent<VerticalLayoutGroup>();
    column->childForceExpandHeight = false;
    column->childControlWidth = true;  // width follows the column
    RectTransform* a = Node("a", root, {10, 40});
    RectTransform* b = Node("b", root, {10, 60});
    // Children added during a frame are placed by the frame's layout pass.
    Engine::Step(0.02f);
    EXPECT_NEAR(Top(a), 0, 1e-4f);
    EXPECT_NEAR(Top(b), 40, 1e-4f);
    EXPECT_NEAR(b->Size().x, 100, 1e-4f);
    // A cell being destroyed takes no room in the same frame.
    Object::Destroy(a->Owner());
    column->SetLayout();
    EXPECT_NEAR(Top(b), 0, 1e-4f);
    Engine::Step(0.02f);
    // Resizing the group lays it out at once.
    root->SetSizeDelta({120, 300});
    EXPECT_NEAR(b->Size().x, 120, 1e-4f);

    // A row inside the column: rebuilt deepest first, so the row's cells follow its new width.
    RectTransform* row = Node("row", root, {10, 50});
    auto* rowGroup = row->Owner()->AddComponent<HorizontalLayoutGroup>();
    rowGroup->childControlWidth = true;
    RectTransform* c1 = Node("c1", row, {10, 10});
    RectTransform* c2 = Node("c2", row, {10, 10});
    LayoutGroup::ForceRebuildLayoutImmediate(root);
    EXPECT_NEAR(row->Size().x, 120, 1e-4f);
    EXPECT_NEAR(Top(row), 60, 1e-4f);
    EXPECT_NEAR(c1->Size().x, 60, 1e-4f);
    EXPECT_NEAR(Left(c2), 60, 1e-4f);
}

class ScrollRectTest : public LayoutGroupTest {
protected:
    // A 100 x 100 viewport at the origin holding a 100 x 300 content whose top meets the viewport's.
    void Build(ScrollRect::MovementType movement) {
        view = Node("scroll", nullptr, {100, 100});
        content = Node("content", view, {100, 300});
        content->SetPivot({0.5f, 1});
        content->SetAnchoredPosition({0, 50});
        scroll = view->Owner()->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        scroll->movementType = movement;
        scroll->onValueChanged.AddLambda([this](Vector2 v) { changes.push_back(v); });
    }
    void Drag(Vector2 from, Vector2 to) {
        PointerEventData e;
        e.position = from;
        scroll->OnBeginDrag(e);
        e.position = to;
        scroll->OnDrag(e);
        scroll->OnEndDrag(e);
    }
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<Vector2> changes;
};

TEST_F(ScrollRectTest, NormalizedPositionMeasuresAndMovesTheContent) {
    Build(ScrollRect::MovementType::Clamped);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);    // top edges aligned
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0);  // no hidden width
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->AnchoredPosition().y, 250, 1e-3f);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NEAR(changes[0].y, 0, 1e-5f);
    scroll->SetNormalizedPosition({0, 0.25f});
    EXPECT_NEAR(content->AnchoredPosition().y, 200, 1e-3f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.25f, 1e-5f);
    scroll->SetVerticalNormalizedPosition(0.25f);  // no move, no call
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(ScrollRectTest, DragMovesByThePointerOffsetOnEnabledAxesHeldByTheMovementType) {
    struct Case {
        ScrollRect::MovementType movement;
        Vector2 to;
        float anchoredY;
    };
    // From the top position (anchored y 50) a drag starting at (0, 0).
    const std::vector<Case> cases = {
        {ScrollRect::MovementType::Clamped, {30, 120}, 170},  // x locked; 120 up is inside
        {ScrollRect::MovementType::Clamped, {0, 500}, 250},   // held at the bottom edge
        {ScrollRect::MovementType::Elastic, {0, -40}, 50},    // no spring: held as clamped
        {ScrollRect::MovementType::Unrestricted, {0, -40}, 10},
    };
    for (const Case& c : cases) {
        Platform::Reset();
        changes.clear();
        Build(c.movement);
        Drag({0, 0}, c.to);
        EXPECT_NEAR(content->AnchoredPosition().x, 0, 1e-4f);
        EXPECT_NEAR(content->AnchoredPosition().y, c.anchoredY, 1e-3f) << static_cast<int>(c.movement);
        EXPECT_FALSE(scroll->IsDragging());
    }
    // Content moved out is brought back once a frame, unless unrestricted; a content smaller
    // than the viewport is held with its pivot edge (here its top) at the viewport's.
    content->SetAnchoredPosition({0, 400});
    Engine::Step(0.02f);
    EXPECT_NEAR(content->AnchoredPosition().y, 400, 1e-3f);
    scroll->movementType = ScrollRect::MovementType::Clamped;
    content->SetSizeDelta({100, 50});
    Engine::Step(0.02f);
    EXPECT_NEAR(content->AnchoredPosition().y, 50, 1e-3f);
}

TEST_F(ScrollRectTest, MouseDragThroughTheEventSystemScrollsTheCells) {
    Screen::SetResolution(800, 600);
    SceneObject* sys = SceneObject::Create("EventSystem");
    sys->AddComponent<EventSystem>();
    sys->AddComponent<StandaloneInputModule>();
    SceneObject* canvasObj = SceneObject::Create("Canvas");
    canvasObj->AddComponent<Canvas>()->FitToScreen();
    canvasObj->AddComponent<GraphicRaycaster>();
    Build(ScrollRect::MovementType::Clamped);
    view->SetParent(RectTransform::Ensure(canvasObj), false);
    view->SetLocalPosition({});
    view->Owner()->AddComponent<Image>();
    // A cell over the viewport: the drag starts on it and reaches the scroll view above it.
    RectTransform* cell = Node("cell", content, {100, 40});
    cell->SetLocalPosition({0, -50, 0});  // covers the press point
    cell->Owner()->AddComponent<Image>();
    Engine::Step(0.02f);
    for (float y : {300.0f, 330.0f, 380.0f}) {
        Input::SetMousePosition({400, y});
        Input::SetMouseButton(0, true);
        Engine::Step(0.02f);
    }
    Input::SetMouseButton(0, false);
    Engine::Step(0.02f);
    // The drag begins past the threshold (at 330), so the content moved by 50.
    EXPECT_NEAR(content->AnchoredPosition().y, 100, 1e-3f);
    EXPECT_FALSE(scroll->IsDragging());
}

}  // namespace
