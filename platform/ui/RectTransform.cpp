/*
 * Computes a UI rectangle from its anchors, pivot and size delta against the parent's rectangle,
 * and keeps the subtree laid out when these change. Sizes and anchored positions are not stored
 * but worked out at each read. Setters that can alter the size therefore go through ChangeRect,
 * which captures the subtree, applies the change, puts the rectangles below back and then notifies
 * those whose size changed. A change of parent takes the same path, split over the hooks before
 * and after it.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "platform/ui/UIBehaviour.h"

namespace Platform {

// Not a plain getter: an object with an ordinary transform has a RectTransform attached here, even
// though the method is const.
RectTransform* UIBehaviour::GetRectTransform() const { return Owner() ? RectTransform::Ensure(Owner()) : nullptr; }

RectTransform* RectTransform::Ensure(SceneObject* obj) {
    if (!obj) return nullptr;
    if (auto* rt = dynamic_cast<RectTransform*>(obj->GetTransform())) return rt;
    ComponentTypes::Ensure<RectTransform>();
    return static_cast<RectTransform*>(obj->AttachComponent(std::make_unique<RectTransform>()));
}

RectTransform* RectTransform::ParentRect() const { return dynamic_cast<RectTransform*>(Parent()); }

Rect RectTransform::ParentRectOrZero() const {
    RectTransform* p = ParentRect();
    return p ? p->GetRect() : Rect{};
}

Vector2 RectTransform::AnchorReference() const {
    Rect pr = ParentRectOrZero();
    // The result is in the parent's space, whose origin is the parent's pivot. A centred parent
    // 200 wide starts at -100, so anchors 0.25 to 0.75 with pivot 0 give -100 + 200 * 0.25 = -50.
    Vector2 a{m_anchorMin.x + (m_anchorMax.x - m_anchorMin.x) * m_pivot.x,
              m_anchorMin.y + (m_anchorMax.y - m_anchorMin.y) * m_pivot.y};
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

Rect RectTransform::GetRect() const {
    Rect pr = ParentRectOrZero();
    float w = pr.width * (m_anchorMax.x - m_anchorMin.x) + m_sizeDelta.x;
    float h = pr.height * (m_anchorMax.y - m_anchorMin.y) + m_sizeDelta.y;
    return {-m_pivot.x * w, -m_pivot.y * h, w, h};
}

Vector2 RectTransform::AnchoredPosition() const {
    Vector3 lp = LocalPosition();
    Vector2 ref = AnchorReference();
    return {lp.x - ref.x, lp.y - ref.y};
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Vector2 ref = AnchorReference();
    Vector3 lp = LocalPosition();
    SetLocalPosition({ref.x + v.x, ref.y + v.y, lp.z});
}

Vector3 RectTransform::AnchoredPosition3D() const {
    Vector2 a = AnchoredPosition();
    return {a.x, a.y, LocalPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    Vector2 ref = AnchorReference();
    SetLocalPosition({ref.x + v.x, ref.y + v.y, v.z});
}

// CopyAt builds the copy in storage handed in by its caller, so a field that outgrows the limit
// has to stop the build instead of writing past the end.
static_assert(sizeof(RectTransform) <= Transform::StorageSize, "a rect must fit the storage of a transform");

Transform* RectTransform::CopyAt(void* storage) const { return ::new (storage) RectTransform(*this); }

namespace {
bool Stretches(const RectTransform& rt) {
    return rt.AnchorMin().x != rt.AnchorMax().x || rt.AnchorMin().y != rt.AnchorMax().y;
}
}  // namespace

void RectTransform::CaptureLayout(std::vector<Placed>& out) const {
    size_t first = out.size();
    out.push_back({Ref<RectTransform>(const_cast<RectTransform*>(this)), AnchoredPosition(), GetRect().Size()});
    // Breadth of one level at a time keeps parents ahead of their children.
    for (size_t i = first; i < out.size(); ++i) {
        RectTransform* rt = out[i].rect.Get();
        // With equal anchors a child's size cannot follow its parent, so nothing below it shifts
        // and the walk stops there. The child itself is still listed, since its anchor point can
        // move.
        if (!rt || (i != first && !Stretches(*rt))) continue;
        for (Transform* c : rt->Children())
            if (auto* kid = dynamic_cast<RectTransform*>(c))
                out.push_back({Ref<RectTransform>(kid), kid->AnchoredPosition(), kid->GetRect().Size()});
    }
}

void RectTransform::RestoreLayout(const std::vector<Placed>& placed) {
    // Entry 0 is the changed rectangle, which the caller has placed already. All positions are
    // restored before anyone is notified, so a listener reads a finished subtree.
    for (size_t i = 1; i < placed.size(); ++i)
        if (RectTransform* rt = placed[i].rect.Get()) rt->SetAnchoredPosition(placed[i].anchored);
    for (const Placed& p : placed)
        if (RectTransform* rt = p.rect.Get(); rt && !(rt->GetRect().Size() == p.size)) rt->NotifyDimensionsChanged();
}

template <class F>
void RectTransform::ChangeRect(F&& change) {
    std::vector<Placed> placed;
    CaptureLayout(placed);
    // The old anchored position is handed over because reading it after an anchor or pivot change
    // could give a different value for the same local position.
    change(placed[0].anchored);
    RestoreLayout(placed);
}

void RectTransform::NotifyDimensionsChanged() {
    if (Owner())
        for (auto* ui : Owner()->GetComponents<UIBehaviour>()) ui->OnRectTransformDimensionsChange();
}

void RectTransform::OnBeforeParentChange() {
    m_beforeParent.clear();
    CaptureLayout(m_beforeParent);
}

void RectTransform::OnAfterParentChange(bool worldPositionStays) {
    // Moved out first, since listeners run in RestoreLayout and one that changes the parent again
    // would refill the member.
    std::vector<Placed> placed = std::move(m_beforeParent);
    m_beforeParent.clear();
    if (placed.empty()) return;
    if (!worldPositionStays) SetAnchoredPosition(placed[0].anchored);
    RestoreLayout(placed);
}

void RectTransform::ApplyAuthoredPlacement() {
    Authored a = m_authored;
    m_authored = {};
    // The offsets come after this and win: each offset setter holds the opposite corner still, so
    // when both are authored both stand at the end and override the anchored position.
    if (a.hasAnchoredPosition) SetAnchoredPosition(a.anchoredPosition);
    if (a.hasOffsetMin) SetOffsetMin(a.offsetMin);
    if (a.hasOffsetMax) SetOffsetMax(a.offsetMax);
}

void RectTransform::SetAnchorMin(Vector2 v) {
    ChangeRect([&](Vector2 anchored) {
        m_anchorMin = v;
        SetAnchoredPosition(anchored);
    });
}

void RectTransform::SetAnchorMax(Vector2 v) {
    ChangeRect([&](Vector2 anchored) {
        m_anchorMax = v;
        SetAnchoredPosition(anchored);
    });
}

void RectTransform::SetPivot(Vector2 v) {
    ChangeRect([&](Vector2 anchored) {
        m_pivot = v;
        SetAnchoredPosition(anchored);
    });
}

void RectTransform::SetSizeDelta(Vector2 v) {
    ChangeRect([&](Vector2 anchored) {
        m_sizeDelta = v;
        SetAnchoredPosition(anchored);
    });
}

Vector2 RectTransform::OffsetMin() const {
    Vector2 a = AnchoredPosition();
    return {a.x - m_sizeDelta.x * m_pivot.x, a.y - m_sizeDelta.y * m_pivot.y};
}

Vector2 RectTransform::OffsetMax() const {
    Vector2 a = AnchoredPosition();
    return {a.x + m_sizeDelta.x * (1 - m_pivot.x), a.y + m_sizeDelta.y * (1 - m_pivot.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // Moves one corner and holds the other. With pivot 0.5, size delta 100 and anchored position
    // 0, raising the minimum from -50 to -30 gives delta 80 and position 10, so the maximum stays
    // at 10 + 40 = 50.
    Vector2 offset = v - OffsetMin();
    Vector2 sd = m_sizeDelta - offset;
    Vector2 ap = AnchoredPosition() + Vector2{offset.x * (1 - m_pivot.x), offset.y * (1 - m_pivot.y)};
    ChangeRect([&](Vector2) {
        m_sizeDelta = sd;
        SetAnchoredPosition(ap);
    });
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - OffsetMax();
    Vector2 sd = m_sizeDelta + offset;
    Vector2 ap = AnchoredPosition() + Vector2{offset.x * m_pivot.x, offset.y * m_pivot.y};
    ChangeRect([&](Vector2) {
        m_sizeDelta = sd;
        SetAnchoredPosition(ap);
    });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect pr = ParentRectOrZero();
    // Solves the size formula in GetRect for the delta: 150 wanted across a parent of 200 with
    // anchors 0 to 1 needs -50.
    Vector2 sd = m_sizeDelta;
    if (axis == Axis::Horizontal)
        sd.x = size - pr.width * (m_anchorMax.x - m_anchorMin.x);
    else
        sd.y = size - pr.height * (m_anchorMax.y - m_anchorMin.y);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    bool horizontal = edge == Edge::Left || edge == Edge::Right;
    bool fromEnd = edge == Edge::Right || edge == Edge::Top;
    float anchor = fromEnd ? 1.0f : 0.0f;
    ChangeRect([&](Vector2) {
        Vector2 amin = m_anchorMin, amax = m_anchorMax, sd = m_sizeDelta;
        if (horizontal) {
            amin.x = amax.x = anchor;
            sd.x = size;
        } else {
            amin.y = amax.y = anchor;
            sd.y = size;
        }
        m_anchorMin = amin;
        m_anchorMax = amax;
        m_sizeDelta = sd;
        Vector2 ap = AnchoredPosition();
        float p = horizontal ? m_pivot.x : m_pivot.y;
        // The y axis points up, so distances from the top or right count as negative: inset 10,
        // size 50 and pivot 0.5 give -35 there and 35 from the left or bottom.
        float v = fromEnd ? -inset - size * (1 - p) : inset + size * p;
        if (horizontal)
            ap.x = v;
        else
            ap.y = v;
        SetAnchoredPosition(ap);
    });
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = GetRect();
    return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
            Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    Matrix4x4 m = LocalToWorldMatrix();
    for (auto& p : c) p = m.MultiplyPoint(p);
    return c;
}

Rect RectTransform::WorldRectXY() const {
    // A rotated rectangle yields its enclosing upright box, which can be larger than the rectangle
    // itself.
    auto c = GetWorldCorners();
    float xmin = std::numeric_limits<float>::max(), ymin = xmin;
    float xmax = -xmin, ymax = -xmin;
    for (auto& p : c) {
        xmin = std::min(xmin, p.x);
        ymin = std::min(ymin, p.y);
        xmax = std::max(xmax, p.x);
        ymax = std::max(ymax, p.y);
    }
    return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

PLATFORM_REGISTER_COMPONENT(RectTransform)

}  // namespace Platform
