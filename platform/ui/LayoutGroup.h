#pragma once

#include <vector>

#include "platform/math/Vector.h"
#include "platform/serial/Reflect.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/UIBehaviour.h"

namespace Platform {

class RectTransform;

// Space kept free inside a rectangle, in UI units.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }

    template <class V>
    void Reflect(V& v) {
        v("m_Left", left);
        v("m_Right", right);
        v("m_Top", top);
        v("m_Bottom", bottom);
    }
};

// Places the active direct children that have rectangle transforms (and are not being destroyed)
// inside the object's rectangle (less the padding). The layout pass runs when asked (SetLayout,
// ForceRebuildLayoutImmediate), when the group is enabled or its rectangle changes size, and once a frame after the
// per-frame hooks, so children added or resized during a frame are in place before it is drawn. Placed children are
// anchored to the group's top-left corner (x from the left, y from the top).
class LayoutGroup : public UIBehaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Runs the layout pass now.
    void SetLayout();
    // The children that take part, in child order.
    std::vector<RectTransform*> RectChildren() const;
    // Runs the layout pass of every enabled group at or under `root`, the deepest first, so
    // nested groups see their children placed before they are placed themselves.
    static void ForceRebuildLayoutImmediate(RectTransform* root);

    void OnRectTransformDimensionsChange() override;

    template <class V>
    void Reflect(V& v) {
        v("m_Padding", padding);
        v("m_ChildAlignment", childAlignment);
    }

protected:
    void OnEnable() override;
    void LateUpdate() override;

    // Places `children` inside `inner`, the group's rectangle less the padding, measured from
    // the group's top-left corner (x to the right, y downward).
    virtual void Arrange(const std::vector<RectTransform*>& children, Vector2 inner) = 0;

    // The alignment's share of surplus space on an axis (0 = left/top, 0.5 = centre, 1 = right/bottom).
    float AlignmentOnAxis(int axis) const;
    // Puts `child` at `pos` from the group's left (axis 0) or top (axis 1) edge with `size`.
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);

private:
    bool m_inLayout = false;
};

// One row (horizontal) or one column (vertical) with a fixed spacing. Children have no preferred
// sizes here: a child keeps its own size except where the group both controls and force-expands
// it. Along the row such children share the room equally; with force-expand alone, the room left
// over is split into equal slots and each child sits in its slot by the alignment. Across the
// row such a child fills the room; any other child sits by the alignment.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = false;
    bool childControlHeight = false;

    template <class V>
    void Reflect(V& v) {
        LayoutGroup::Reflect(v);
        v("m_Spacing", spacing);
        v("m_ChildForceExpandWidth", childForceExpandWidth);
        v("m_ChildForceExpandHeight", childForceExpandHeight);
        v("m_ChildControlWidth", childControlWidth);
        v("m_ChildControlHeight", childControlHeight);
    }

protected:
    void ArrangeAlong(const std::vector<RectTransform*>& children, Vector2 inner, int mainAxis);
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    template <class V>
    void Reflect(V& v) {
        HorizontalOrVerticalLayoutGroup::Reflect(v);
    }

protected:
    void Arrange(const std::vector<RectTransform*>& children, Vector2 inner) override {
        ArrangeAlong(children, inner, 0);
    }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    template <class V>
    void Reflect(V& v) {
        HorizontalOrVerticalLayoutGroup::Reflect(v);
    }

protected:
    void Arrange(const std::vector<RectTransform*>& children, Vector2 inner) override {
        ArrangeAlong(children, inner, 1);
    }
};

// Cells of one size in rows and columns. The cells fill along the start axis from the start
// corner; the number of columns (or rows) is fixed by the constraint, or as many as fit.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // Columns and rows that `childCount` cells take with the current room and settings.
    void GridSize(int childCount, Vector2 inner, int& columns, int& rows) const;

    template <class V>
    void Reflect(V& v) {
        LayoutGroup::Reflect(v);
        v("m_StartCorner", startCorner);
        v("m_StartAxis", startAxis);
        v("m_CellSize", cellSize);
        v("m_Spacing", spacing);
        v("m_Constraint", constraint);
        v("m_ConstraintCount", constraintCount);
    }

protected:
    void Arrange(const std::vector<RectTransform*>& children, Vector2 inner) override;
};
PLATFORM_ENUM(GridLayoutGroup::Corner, UpperLeft, UpperRight, LowerLeft, LowerRight)
PLATFORM_ENUM(GridLayoutGroup::Axis, Horizontal, Vertical)
PLATFORM_ENUM(GridLayoutGroup::Constraint, Flexible, FixedColumnCount, FixedRowCount)

}  // namespace Platform
