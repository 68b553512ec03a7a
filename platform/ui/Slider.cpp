/*
 * Maps a pointer position or a given number to a value in the range and shows it by moving
 * anchors. A pointer event becomes a fraction of the rectangle's width and then a value; Apply
 * stores it, places the fill and handle, and only then runs onValueChanged, so listeners see the
 * visuals in place.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/serial/Register.h"
#include "platform/ui/PointerToRect.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

float Slider::Clamp(float v) const {
    // std::clamp needs lo <= hi, so the bounds are ordered first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::NormalizedValue() const {
    if (std::fabs(maxValue - minValue) < 1e-6f) return 0;
    // Holds for a reversed range too: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
    return std::clamp((Value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + std::clamp(n, 0.0f, 1.0f) * (maxValue - minValue)); }

void Slider::Apply(float v, bool notify) {
    float old = Value();
    m_value = Clamp(v);
    PlaceVisuals();
    if (notify && m_value != old) onValueChanged.Invoke(m_value);
}

void Slider::PlaceVisuals() {
    float n = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        fill->SetAnchorMin({0, fill->AnchorMin().y});
        fill->SetAnchorMax({n, fill->AnchorMax().y});
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->SetAnchorMin({n, handle->AnchorMin().y});
        handle->SetAnchorMax({n, handle->AnchorMax().y});
    }
}

void Slider::OnEnable() { PlaceVisuals(); }

void Slider::SetFromPointer(const PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    RectTransform* rt = GetRectTransform();
    Vector2 local;
    if (!ScreenToRectLocal(rt, e.position, local)) return;
    Rect r = rt->GetRect();
    if (r.width <= 0) return;
    // With xMin -50 and width 200, a pointer at local x 0 gives 50 / 200 = 0.25.
    SetNormalizedValue((local.x - r.xMin()) / r.width);
}

void Slider::OnPointerDown(PointerEventData& e) { SetFromPointer(e); }

void Slider::OnDrag(PointerEventData& e) { SetFromPointer(e); }

PLATFORM_REGISTER_COMPONENT(Slider)

}  // namespace Platform
