#pragma once

#include "platform/core/Delegate.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/serial/Reflect.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIBehaviour.h"

namespace Platform {

class RectTransform;

// A scroll view: a content rectangle (which holds the cells) moved inside a viewport (the
// scroll view's own rectangle when none is set). Dragging moves the content by the pointer's
// offset since the drag began, on the enabled axes; there is no inertia. Unrestricted content
// goes anywhere; elastic and clamped content is held inside the viewport (without a spring:
// elastic behaves as clamped), while dragging and once a frame. A content smaller than the
// viewport is held as if it were the viewport's size, grown around its pivot.
// Normalized position: 0 = left / bottom edges aligned, 1 = right / top edges aligned.
class ScrollRect : public UIBehaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Runs with the normalized position whenever this component moves the content.
    Event<Vector2> onValueChanged;

    RectTransform* Viewport() const;
    Vector2 NormalizedPosition() const { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 v);
    float HorizontalNormalizedPosition() const { return NormalizedOnAxis(0); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedOnAxis(0, v); }
    float VerticalNormalizedPosition() const { return NormalizedOnAxis(1); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedOnAxis(1, v); }
    bool IsDragging() const { return m_dragging; }
    // Stops a drag in progress (the content stays where it is).
    void StopMovement() { m_dragging = false; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    template <class V>
    void Reflect(V& v) {
        v("m_Content", content);
        v("m_Viewport", viewport);
        v("m_Horizontal", horizontal);
        v("m_Vertical", vertical);
        v("m_MovementType", movementType);
        v("m_OnValueChanged", onValueChanged);
    }

protected:
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Vector2 min, max;
        Vector2 Size() const { return max - min; }
    };
    // The viewport's rectangle and the content's, both in the viewport's space.
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    float NormalizedOnAxis(int axis) const;
    void SetNormalizedOnAxis(int axis, float value);
    // The move that brings the content, shifted by `shift`, back inside the viewport on the
    // enabled axes (zero when it is inside).
    Vector2 ClampOffset(Vector2 shift) const;
    // Moves the content by `delta` in the viewport's space; tells listeners when it moved.
    void MoveContent(Vector2 delta);
    // A screen point in the viewport's space; false when it cannot be placed.
    bool ScreenToViewport(Vector2 screen, Vector2& local) const;

    bool m_dragging = false;
    Vector2 m_pointerStart;
    Vector2 m_contentStart;
};
PLATFORM_ENUM(ScrollRect::MovementType, Unrestricted, Elastic, Clamped)

}  // namespace Platform
