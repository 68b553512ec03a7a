#pragma once

#include "platform/core/Delegate.h"
#include "platform/core/Object.h"
#include "platform/serial/Reflect.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"

namespace Platform {

class RectTransform;

// A horizontal slider from `minValue` (left edge) to `maxValue` (right edge). The value is kept
// inside the range and, with `wholeNumbers`, rounded to a whole number; onValueChanged runs with
// the new value whenever it changes. Pressing or dragging on the slider's rectangle sets the value
// under the pointer while interactable. The fill stretches from the left to the value and the
// handle sits at it.
class Slider : public Selectable, public IPointerDownHandler, public IDragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Event<float> onValueChanged;

    float Value() const { return Clamp(m_value); }
    void SetValue(float v) { Apply(v, true); }
    void SetValueWithoutNotify(float v) { Apply(v, false); }
    // The value's place in the range, 0 at minValue and 1 at maxValue.
    float NormalizedValue() const;
    void SetNormalizedValue(float n);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

    template <class V>
    void Reflect(V& v) {
        Selectable::Reflect(v);
        v("m_FillRect", fillRect);
        v("m_HandleRect", handleRect);
        v("m_MinValue", minValue);
        v("m_MaxValue", maxValue);
        v("m_WholeNumbers", wholeNumbers);
        v("m_Value", m_value);
        v("m_OnValueChanged", onValueChanged);
    }
    static void Bind(BindTable& b) { b("SetValue", &Slider::SetValue); }

protected:
    void OnEnable() override;

private:
    float Clamp(float v) const;
    void Apply(float v, bool notify);
    void PlaceVisuals();
    void SetFromPointer(const PointerEventData& e);
    float m_value = 0;
};

}  // namespace Platform
