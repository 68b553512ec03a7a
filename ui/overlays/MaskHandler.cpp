/*
 * Colours an image, at once or through an alpha fade, and hands a tap to a stored callback.
 * OnColor sets the state directly; the eased and curved variants go through Fade, which returns
 * the running tween so that they can set its ease, or null when there is nothing to animate.
 */
#include "ui/overlays/MaskHandler.h"

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "platform/ui/UITweens.h"

namespace Tovasi::UI {

using namespace Platform;

PLATFORM_REGISTER_COMPONENT(MaskHandler)

bool MaskHandler::IsActive() const {
    Platform::Image* image = m_mask.Get();
    return image && image->IsActiveAndEnabled();
}

float MaskHandler::Alpha() const {
    Platform::Image* image = m_mask.Get();
    return image ? image->GetColor().a : 0.0f;
}

void MaskHandler::OnColor(bool isShow, Color color, std::function<void()> fnPointerClick) {
    // Stored before the image check and replaced on each call: a call without a callback drops the
    // earlier one.
    m_fnPointerClick = std::move(fnPointerClick);
    Platform::Image* image = m_mask.Get();
    if (!image) return;
    image->SetColor(color.WithAlpha(isShow ? color.a : 0.0f));
    image->Owner()->SetActive(isShow);
}

void MaskHandler::OnEaseColor(bool isShow, Color color, float time, float delay, Ease ease,
                              std::function<void()> fnCompleted) {
    if (TweenPtr tween = Fade(isShow, color, time, delay, std::move(fnCompleted))) tween->SetEase(ease);
}

void MaskHandler::OnCurveColor(bool isShow, Color color, float time, float delay, std::optional<EaseCurve> curve,
                               std::function<void()> fnCompleted) {
    EaseCurve used = curve ? *curve : EaseCurve::Linear();
    if (TweenPtr tween = Fade(isShow, color, time, delay, std::move(fnCompleted))) tween->SetEase(used.AsEase());
}

TweenPtr MaskHandler::Fade(bool isShow, Color color, float time, float delay, std::function<void()> fnCompleted) {
    Platform::Image* image = m_mask.Get();
    if (time <= 0 || !image) {
        // An instant fade keeps no tap callback.
        OnColor(isShow, color);
        // Completion runs inside the call here, without waiting for the delay.
        if (fnCompleted) fnCompleted();
        return nullptr;
    }
    // Showing goes on from where the mask stands; hiding starts from the colour's own alpha.
    float from = isShow ? image->GetColor().a : color.a;
    // Showing opaque black on a mask at alpha 0.4 fades 0.4 to 1; hiding it fades 1 to 0.
    float to = isShow ? color.a : 0.0f;
    image->SetColor(color.WithAlpha(from));
    image->Owner()->SetActive(true);
    Ref<MaskHandler> self(this);
    auto finish = [self, isShow, fnCompleted] {
        // The object stays active during a fade-out and is switched off at its end; fnCompleted
        // runs even if this handler is gone by then.
        if (self && self->m_mask) self->m_mask->Owner()->SetActive(isShow);
        if (fnCompleted) fnCompleted();
    };
    if (to == image->GetColor().a) {
        finish();
        return nullptr;
    }
    auto tween = DOFade(image, to, time);
    tween->SetDelay(delay);
    tween->OnComplete(finish);
    return tween;
}

void MaskHandler::OnPointerClick(PointerEventData&) {
    // Cleared before the call, so a callback that stores a new one through OnColor keeps it for
    // the next tap.
    std::function<void()> fn = std::move(m_fnPointerClick);
    m_fnPointerClick = nullptr;
    if (fn) fn();
}

}  // namespace Tovasi::UI
