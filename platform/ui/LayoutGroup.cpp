/*
 * Places the children of a UI group in a row, a column or a grid by writing their anchors, sizes
 * and positions. A pass starts in SetLayout, which subtracts the padding, collects the children
 * and hands both to the subclass's Arrange; that puts each child in place through
 * SetChildAlongAxis. Resizing a child notifies the child's components, so an enabled nested group
 * lays itself out again within the outer pass.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

namespace {

float& AxisOf(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float AxisOf(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

// ---- LayoutGroup ----

std::vector<RectTransform*> LayoutGroup::RectChildren() const {
    std::vector<RectTransform*> out;
    RectTransform* rt = GetRectTransform();
    if (!rt) return out;
    for (Transform* c : rt->Children()) {
        auto* child = dynamic_cast<RectTransform*>(c);
        if (!child || !child->Owner()->ActiveSelf() || child->Owner()->IsDestroyRequested()) continue;
        out.push_back(child);
    }
    return out;
}

void LayoutGroup::SetLayout() {
    // Placing children never changes this rectangle, but a child's change may call back here.
    if (m_inLayout) return;
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    m_inLayout = true;
    Vector2 size = rt->Size();
    Vector2 inner{size.x - static_cast<float>(padding.Horizontal()), size.y - static_cast<float>(padding.Vertical())};
    // The flag is cleared on both ways out; left set after an exception, it would turn every later
    // pass into a no-op.
    try {
        Arrange(RectChildren(), inner);
    } catch (...) {
        m_inLayout = false;
        throw;
    }
    m_inLayout = false;
}

void LayoutGroup::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!IsLive(root) || !root->Owner()) return;
    // Depth-first order lists a group before the groups below it; walk it backwards.
    std::vector<LayoutGroup*> groups = root->Owner()->GetComponentsInChildren<LayoutGroup>(false);
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        if ((*it)->IsActiveAndEnabled()) (*it)->SetLayout();
}

void LayoutGroup::OnRectTransformDimensionsChange() {
    UIBehaviour::OnRectTransformDimensionsChange();
    if (IsActiveAndEnabled()) SetLayout();
}

void LayoutGroup::OnEnable() {
    UIBehaviour::OnEnable();
    SetLayout();
}

// Resizing a child notifies that child and rectangles below it, not the group above, so a pass
// runs here without waiting to be told of a change.
void LayoutGroup::LateUpdate() {
    UIBehaviour::LateUpdate();
    SetLayout();
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    // Relies on the enum running row by row with three values to a row: value 5 gives 5 % 3 = 2,
    // so 1.0 across, and 5 / 3 = 1, so 0.5 down.
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

// ---- rows and columns ----

void HorizontalOrVerticalLayoutGroup::ArrangeAlong(const std::vector<RectTransform*>& children, Vector2 inner,
                                                   int mainAxis) {
    if (children.empty()) return;
    const int crossAxis = 1 - mainAxis;
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    const float start[2] = {static_cast<float>(padding.left), static_cast<float>(padding.top)};
    const auto n = static_cast<float>(children.size());
    const float room = AxisOf(inner, mainAxis);

    std::vector<float> sizes;
    sizes.reserve(children.size());
    // Three children in a room of 320 with spacing 10 get (320 - 20) / 3 = 100 each. The floor of
    // zero keeps spacing wider than the room from producing negative sizes.
    float share = std::max(0.0f, (room - spacing * (n - 1)) / n);
    for (RectTransform* c : children)
        sizes.push_back(control[mainAxis] && expand[mainAxis] ? share : AxisOf(c->Size(), mainAxis));
    float total = spacing * (n - 1);
    for (float s : sizes) total += s;

    // Uncontrolled children under force-expand get equal slots of the room left over.
    float extra = 0;
    // Three children of 50 in a room of 320 with spacing 10 total 170, which leaves 150, so each
    // slot gains 50. Centred children then sit 25 into their slots, at 25, 135 and 245 from the
    // start.
    if (expand[mainAxis] && !control[mainAxis] && room > total) extra = (room - total) / n;
    const float alignMain = AlignmentOnAxis(mainAxis);
    float pos = start[mainAxis] + (room - total - extra * n) * alignMain;
    for (size_t i = 0; i < children.size(); ++i) {
        SetChildAlongAxis(children[i], mainAxis, pos + extra * alignMain, sizes[i]);
        pos += sizes[i] + extra + spacing;
    }

    const float crossRoom = AxisOf(inner, crossAxis);
    const float alignCross = AlignmentOnAxis(crossAxis);
    for (RectTransform* c : children) {
        float s = control[crossAxis] && expand[crossAxis] ? crossRoom : AxisOf(c->Size(), crossAxis);
        SetChildAlongAxis(c, crossAxis, start[crossAxis] + (crossRoom - s) * alignCross, s);
    }
}

// ---- grid ----

void GridLayoutGroup::GridSize(int childCount, Vector2 inner, int& columns, int& rows) const {
    columns = rows = 0;
    if (childCount <= 0) return;
    auto fit = [&](int axis) {
        float step = AxisOf(cellSize, axis) + AxisOf(spacing, axis);
        if (step <= 0) return childCount;
        // n cells need only n - 1 gaps, hence the added spacing: cells of 100 with spacing 10 in
        // 320 give 330 / 110 = 3. The 0.001 keeps a rounding error from losing a cell that fits
        // exactly.
        return static_cast<int>(std::floor((AxisOf(inner, axis) + AxisOf(spacing, axis) + 0.001f) / step));
    };
    auto lines = [childCount](int perLine) { return (childCount + perLine - 1) / perLine; };
    const int count = std::max(1, constraintCount);
    const bool horizontal = startAxis == Axis::Horizontal;
    // Cells along the start axis before the next line begins.
    int perMain = 0;
    switch (constraint) {
        case Constraint::FixedColumnCount:
            // With a vertical start axis the count is first turned into rows per column, so fewer
            // columns may result: 4 children at 3 columns give 2 rows, hence 2 columns.
            perMain = horizontal ? count : lines(count);
            break;
        case Constraint::FixedRowCount:
            perMain = horizontal ? lines(count) : count;
            break;
        case Constraint::Flexible:
            perMain = fit(horizontal ? 0 : 1);
            break;
    }
    // The early return guarantees childCount >= 1, which clamp needs. A room too small for one
    // cell still gets 1, and a count of 5 with 2 children gives 2, so empty cells do not skew the
    // alignment.
    perMain = std::clamp(perMain, 1, childCount);
    (horizontal ? columns : rows) = perMain;
    (horizontal ? rows : columns) = lines(perMain);
}

void GridLayoutGroup::Arrange(const std::vector<RectTransform*>& children, Vector2 inner) {
    int columns = 0, rows = 0;
    GridSize(static_cast<int>(children.size()), inner, columns, rows);
    if (columns == 0) return;
    const bool horizontal = startAxis == Axis::Horizontal;
    const int perMain = horizontal ? columns : rows;
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    const Vector2 used{static_cast<float>(columns) * cellSize.x + static_cast<float>(columns - 1) * spacing.x,
                       static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y};
    const float startX = static_cast<float>(padding.left) + (inner.x - used.x) * AlignmentOnAxis(0);
    const float startY = static_cast<float>(padding.top) + (inner.y - used.y) * AlignmentOnAxis(1);
    for (size_t i = 0; i < children.size(); ++i) {
        int along = static_cast<int>(i) % perMain, line = static_cast<int>(i) / perMain;
        int x = horizontal ? along : line;
        int y = horizontal ? line : along;
        // Mirrored inside the used block, so a short last line leaves its gaps on the side away
        // from the start corner.
        if (fromRight) x = columns - 1 - x;
        if (fromBottom) y = rows - 1 - y;
        SetChildAlongAxis(children[i], 0, startX + static_cast<float>(x) * (cellSize.x + spacing.x), cellSize.x);
        SetChildAlongAxis(children[i], 1, startY + static_cast<float>(y) * (cellSize.y + spacing.y), cellSize.y);
    }
}

PLATFORM_REGISTER_COMPONENT(HorizontalLayoutGroup)
PLATFORM_REGISTER_COMPONENT(VerticalLayoutGroup)
PLATFORM_REGISTER_COMPONENT(GridLayoutGroup)

}  // namespace Platform
