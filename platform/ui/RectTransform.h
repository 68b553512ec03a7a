#pragma once

#include <array>

#include "platform/core/Transform.h"
#include "platform/render/Texture.h"

namespace Platform {

// Placement of a UI element inside its parent's rectangle. The local position stays the truth
// (so plain transform code keeps working); the anchored position is the pivot's offset from the
// anchor reference point, the point of the parent rectangle at Lerp(anchorMin, anchorMax, pivot).
// Size = parent size x (anchorMax - anchorMin) + sizeDelta. A parent without a rectangle counts
// as an empty rectangle at its origin. Changing a rectangle keeps the children's anchored
// positions and tells components of the object (UIBehaviour::OnRectTransformDimensionsChange).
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
    }

private:
    // Runs `change`, keeping the children's anchored positions and telling listeners.
    template <class F>
    void ChangeRect(F&& change);
    void NotifyDimensionsChanged();

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_sizeDelta{100, 100};
};
PLATFORM_ENUM(RectTransform::Axis, Horizontal, Vertical)
PLATFORM_ENUM(RectTransform::Edge, Left, Right, Top, Bottom)

}  // namespace Platform
