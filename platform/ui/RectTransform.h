#pragma once

#include <array>
#include <type_traits>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/render/Texture.h"

namespace Platform {

namespace json_detail {
struct ReadVisitor;
struct WriteVisitor;
struct NameCollector;
}  // namespace json_detail

// Placement of a UI element inside its parent's rectangle. The local position stays the truth
// (so plain transform code keeps working); the anchored position is the pivot's offset from the
// anchor reference point, the point of the parent rectangle at Lerp(anchorMin, anchorMax, pivot).
// Size = parent size x (anchorMax - anchorMin) + sizeDelta. A parent without a rectangle counts
// as an empty rectangle at its origin. Changing a rectangle, or its parent, lays out the subtree
// by anchors: every rectangle below keeps its anchored position, and components of each
// rectangle whose size changed are told (UIBehaviour::OnRectTransformDimensionsChange). A change
// of parent keeps the anchored position unless the world position is asked to stay.
class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    // Attaches a rectangle transform in place of the object's plain one (or returns the one there).
    static RectTransform* Ensure(SceneObject* obj);

    Vector2 AnchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 AnchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 v);
    Vector2 Pivot() const { return m_pivot; }
    // Keeps the anchored position (the rectangle moves around the new pivot point).
    void SetPivot(Vector2 v);
    Vector2 SizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 v);
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector3 AnchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 v);
    // Lower-left corner relative to the lower-left anchor; upper-right relative to the upper-right.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 v);

    // The rectangle in local space (origin at the pivot).
    Rect GetRect() const;
    Vector2 Size() const { return GetRect().Size(); }
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Corners in local and world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    // The world corners projected to the screen plane: x, y of the corners' bounds (overlay
    // canvases place world units on screen pixels).
    Rect WorldRectXY() const;

    RectTransform* ParentRect() const;
    Rect ParentRectOrZero() const;
    Vector2 AnchorReference() const;

    template <class V>
    void Reflect(V& v) {
        v("m_AnchorMin", m_anchorMin);
        v("m_AnchorMax", m_anchorMax);
        v("m_Pivot", m_pivot);
        v("m_SizeDelta", m_sizeDelta);
        // Placement against the parent: authored values wait until the parent link stands
        // (ApplyAuthoredPlacement); written from the current placement.
        if constexpr (std::is_same_v<V, json_detail::ReadVisitor>) {
            m_authored = {};
            ReadAuthored(v, "m_AnchoredPosition", m_authored.anchoredPosition, m_authored.hasAnchoredPosition);
            ReadAuthored(v, "m_OffsetMin", m_authored.offsetMin, m_authored.hasOffsetMin);
            ReadAuthored(v, "m_OffsetMax", m_authored.offsetMax, m_authored.hasOffsetMax);
        } else if constexpr (std::is_same_v<V, json_detail::WriteVisitor> ||
                             std::is_same_v<V, json_detail::NameCollector>) {
            // Visitors that use the values at once; copies take the placement from the local position.
            Vector2 anchored = AnchoredPosition(), offsetMin = OffsetMin(), offsetMax = OffsetMax();
            v("m_AnchoredPosition", anchored);
            v("m_OffsetMin", offsetMin);
            v("m_OffsetMax", offsetMax);
        }
    }

    void ApplyAuthoredPlacement() override;

protected:
    Transform* CopyAt(void* storage) const override;
    void OnBeforeParentChange() override;
    void OnAfterParentChange(bool worldPositionStays) override;

private:
    struct Authored {
        Vector2 anchoredPosition, offsetMin, offsetMax;
        bool hasAnchoredPosition = false, hasOffsetMin = false, hasOffsetMax = false;
    };
    // A rectangle of the subtree as it was before a change.
    struct Placed {
        Ref<RectTransform> rect;
        Vector2 anchored;
        Vector2 size;
    };
    template <class V>
    static void ReadAuthored(V& v, const char* name, Vector2& value, bool& has) {
        if (!v.in.contains(name)) return;
        v(name, value);
        has = true;
    }
    // This rectangle, then its children, and below every child that stretches with its parent.
    void CaptureLayout(std::vector<Placed>& out) const;
    // Puts the captured rectangles below this one back at their anchored positions, top-down,
    // and tells those whose size changed.
    static void RestoreLayout(const std::vector<Placed>& placed);
    // Runs `change`, laying out the subtree and telling listeners.
    template <class F>
    void ChangeRect(F&& change);
    void NotifyDimensionsChanged();

    Authored m_authored;
    std::vector<Placed> m_beforeParent;

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_sizeDelta{100, 100};
};
PLATFORM_ENUM(RectTransform::Axis, Horizontal, Vertical)
PLATFORM_ENUM(RectTransform::Edge, Left, Right, Top, Bottom)

}  // namespace Platform
