/*
 * Scrolls a content rectangle inside a viewport by dragging or by a normalized position. Both
 * rectangles are compared as bounds in the viewport's local space, and scrolling goes through
 * MoveContent, which converts the step to the content parent's space and tells listeners. A drag
 * records the pointer and the content's lower-left corner at its start, and OnDrag works from
 * those. Outside a drag, LateUpdate pulls stray content back unless movement is unrestricted.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/serial/Register.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerToRect.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

namespace {

float& AxisOf(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float AxisOf(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Moves smaller than this are no move (keeps listeners quiet on rounding noise).
constexpr float MIN_MOVE = 0.0001f;

}  // namespace

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetRectTransform();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    Rect r = Viewport()->GetRect();
    return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* c = content.Get();
    if (!c) return {};
    RectTransform* vp = Viewport();
    Bounds b{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
             {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
    // Going through world corners lets rotated or scaled content count with its upright box as
    // seen by the viewport.
    for (const Vector3& corner : c->GetWorldCorners()) {
        Vector3 p = vp->InverseTransformPoint(corner);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

float ScrollRect::NormalizedOnAxis(int axis) const {
    if (!content) return 0;
    Bounds view = ViewBounds(), cont = ContentBounds();
    float hidden = AxisOf(cont.Size(), axis) - AxisOf(view.Size(), axis);
    float offset = AxisOf(view.min, axis) - AxisOf(cont.min, axis);
    // Content that fits has nothing to divide by, so the answer is one end or the other. Otherwise
    // content of 300 in a view of 100, starting 50 before it, gives 50 / 200 = 0.25.
    if (hidden <= MIN_MOVE) return offset > MIN_MOVE ? 1.0f : 0.0f;
    return offset / hidden;
}

void ScrollRect::SetNormalizedOnAxis(int axis, float value) {
    if (!content) return;
    Bounds view = ViewBounds(), cont = ContentBounds();
    float hidden = AxisOf(cont.Size(), axis) - AxisOf(view.Size(), axis);
    float wantedMin = AxisOf(view.min, axis) - value * hidden;
    Vector2 delta{};
    AxisOf(delta, axis) = wantedMin - AxisOf(cont.min, axis);
    MoveContent(delta);
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
    // One move per axis, so listeners can hear twice, the first time with only x updated.
    SetNormalizedOnAxis(0, v.x);
    SetNormalizedOnAxis(1, v.y);
}

Vector2 ScrollRect::ClampOffset(Vector2 shift) const {
    Bounds view = ViewBounds(), cont = ContentBounds();
    cont.min = cont.min + shift;
    cont.max = cont.max + shift;
    // Callers must have checked that content is set; it is used here without a test.
    Vector2 pivot = content->Pivot();
    Vector2 out{};
    for (int axis = 0; axis < 2; ++axis) {
        float cmin = AxisOf(cont.min, axis), cmax = AxisOf(cont.max, axis);
        float excess = AxisOf(view.Size(), axis) - (cmax - cmin);
        // Smaller content is widened to the view's size about its pivot, which leaves one resting
        // place: 60 in a view of 100 with pivot 1 gets all 40 added below, so its upper edge meets
        // the view's.
        if (excess > 0) {
            cmin -= excess * AxisOf(pivot, axis);
            cmax += excess * (1 - AxisOf(pivot, axis));
        }
        float vmin = AxisOf(view.min, axis), vmax = AxisOf(view.max, axis);
        if (!(axis == 0 ? horizontal : vertical)) continue;
        if (cmin > vmin)
            AxisOf(out, axis) = vmin - cmin;
        else if (cmax < vmax)
            AxisOf(out, axis) = vmax - cmax;
    }
    return out;
}

void ScrollRect::MoveContent(Vector2 delta) {
    RectTransform* c = content.Get();
    if (!c || (std::fabs(delta.x) < MIN_MOVE && std::fabs(delta.y) < MIN_MOVE)) return;
    // The move is measured in the viewport's space; the content moves in its parent's.
    RectTransform* vp = Viewport();
    Vector3 w0 = vp->TransformPoint({0, 0, 0});
    Vector3 w1 = vp->TransformPoint({delta.x, delta.y, 0});
    Vector3 local = w1 - w0;
    // Subtracting two converted points cancels the translation and leaves the rotated and scaled
    // step.
    if (Transform* parent = c->Parent()) local = parent->InverseTransformPoint(w1) - parent->InverseTransformPoint(w0);
    c->SetLocalPosition(c->LocalPosition() + local);
    onValueChanged.Invoke(NormalizedPosition());
}

bool ScrollRect::ScreenToViewport(Vector2 screen, Vector2& local) const {
    return ScreenToRectLocal(Viewport(), screen, local);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsActiveAndEnabled() || !content) return;
    if (!ScreenToViewport(e.position, m_pointerStart)) return;
    m_contentStart = ContentBounds().min;
    // Set last, so a press that cannot be converted to the viewport's space starts no drag.
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_dragging || e.button != PointerButton::Left || !IsActiveAndEnabled() || !content) return;
    Vector2 now;
    if (!ScreenToViewport(e.position, now)) return;
    // Measured from the start of the drag and not from the last event, so travel lost to clamping
    // is not added up and the content meets the pointer again on the way back.
    Vector2 wanted = m_contentStart + (now - m_pointerStart);
    Vector2 delta = wanted - ContentBounds().min;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    // Held inside by where the content would be, not where it is.
    if (movementType != MovementType::Unrestricted) delta = delta + ClampOffset(delta);
    MoveContent(delta);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    m_dragging = false;
}

void ScrollRect::OnDisable() {
    UIBehaviour::OnDisable();
    // A flag left set would keep LateUpdate from clamping once the component is enabled again.
    m_dragging = false;
}

void ScrollRect::LateUpdate() {
    UIBehaviour::LateUpdate();
    if (!content || m_dragging || movementType == MovementType::Unrestricted) return;
    MoveContent(ClampOffset({}));
}

PLATFORM_REGISTER_COMPONENT(ScrollRect)

}  // namespace Platform
