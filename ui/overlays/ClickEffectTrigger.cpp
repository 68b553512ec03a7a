/*
 * Scales an element down on press and back to its resting size on release, and raises an event for
 * each pointer step. The events follow the start of the tween, not its end.
 */
#include "ui/overlays/ClickEffectTrigger.h"

#include "platform/core/Transform.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"

namespace Tovasi::UI {

using namespace Platform;

PLATFORM_REGISTER_COMPONENT(ClickEffectParam)
PLATFORM_REGISTER_COMPONENT(ClickEffectTrigger)

void ClickEffectTrigger::Awake() {
    Behaviour::Awake();
    // Taken once, before a press; reading it at press time could pick up a half-shrunk size during
    // quick taps.
    DefaultScale = GetTransform()->LocalScale();
}

void ClickEffectTrigger::OnPointerClick(PointerEventData&) { PointerClickEvent.Invoke(); }

void ClickEffectTrigger::OnPointerDown(PointerEventData&) {
    if (ClickEffectParam* param = Param.Get()) {
        // A resting scale of (2, 2, 1) with Scale 0.9 gives (1.8, 1.8, 1); z is left alone.
        Vector3 to{param->Scale * DefaultScale.x, param->Scale * DefaultScale.y, DefaultScale.z};
        DOScale(GetTransform(), to, param->DownParam.Time)->SetEase(param->DownParam.Curve.AsEase());
    } else {
        DOScale(GetTransform(), Vector3{SCALE, SCALE, SCALE}, TIME)->SetEase(Ease::Linear);
    }
    PointerDownEvent.Invoke();
}

void ClickEffectTrigger::OnPointerUp(PointerEventData&) {
    if (ClickEffectParam* param = Param.Get())
        DOScale(GetTransform(), DefaultScale, param->UpParam.Time)->SetEase(param->UpParam.Curve.AsEase());
    else
        DOScale(GetTransform(), DefaultScale, TIME)->SetEase(Ease::Linear);
    PointerUpEvent.Invoke();
}

}  // namespace Tovasi::UI
