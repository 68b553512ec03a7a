/*
 * Plays a text line as two chained tweens: the completion of the fade-in starts the fade-out,
 * whose delay is the hold time. m_tweener refers to the tween started last, so a new request can
 * kill it first, and m_state is moved on by the tween callbacks. Those callbacks hold a Ref to the
 * component and do nothing once it is gone.
 */
#include "services/util/TweenTextFade.h"

#include "platform/serial/Register.h"
#include "platform/ui/UITweens.h"
#include "services/util/UIHepler.h"

namespace Tovasi {

using namespace Platform;

// Falls back to the Text on the same object and keeps it, so the lookup is repeated only while no
// target is held. Can return null.
Text* TweenTextFade::Target() {
    if (!m_target) m_target = GetComponent<Text>();
    return m_target.Get();
}

void TweenTextFade::KillPlaying() {
    if (m_tweener && m_tweener->IsActive()) m_tweener->Kill();
    m_tweener.reset();
}

void TweenTextFade::Show(const std::string& content, float osTime, std::function<void()> fnFadeIn,
                         std::function<void()> fnCompleted) {
    // Stops the previous line before the text is changed, so the old tween does not go on writing
    // alpha to the new content.
    KillPlaying();
    Text* text = Target();
    if (!text) {
        // Neither callback runs in this case.
        Log::Warning("[TweenTextFade] no UI text to show", this);
        return;
    }
    UIHepler::SetTextAlpha(text, 0, true);
    text->SetText(content);
    // With TimeWaiting at 1, an osTime of 2.5 holds for 2.5 and an osTime of 0 or -1 holds for 1.
    float hold = osTime > 0 ? osTime : m_params.TimeWaiting;
    Ref<TweenTextFade> self(this);
    auto tween = DOFade(text, 1.0f, m_params.TimeIn);
    tween->SetEase(m_params.CurveIn.AsEase());
    tween->OnStart([self] {
        if (!self) return;
        self->m_state = TextFadeState::FadeIn;
        // Needed because setting alpha 0 with the active check above deactivated the text object.
        UIHepler::SetActive(self->Target(), true);
    });
    tween->OnComplete([self, hold, fnFadeIn, fnCompleted] {
        if (!self) return;
        self->m_state = TextFadeState::Display;
        if (fnFadeIn) fnFadeIn();
        // Checked again because fnFadeIn is outside code and may have destroyed this component.
        if (!self) return;
        self->FadeOut(hold, self->m_params.TimeOut, self->m_params.CurveOut, fnCompleted);
    });
    m_tweener = tween;
}

void TweenTextFade::FadeOut(float delay, float duration, const EaseCurve& curve, std::function<void()> fnCompleted) {
    Text* text = Target();
    if (!text) return;
    Ref<TweenTextFade> self(this);
    auto tween = DOFade(text, 0.0f, duration);
    tween->SetEase(curve.AsEase());
    tween->SetDelay(delay);
    tween->OnStart([self] {
        if (self) self->m_state = TextFadeState::FadeOut;
    });
    tween->OnComplete([self, fnCompleted] {
        if (!self) return;
        self->m_state = TextFadeState::NoContent;
        UIHepler::SetActive(self->Target(), false);
        if (fnCompleted) fnCompleted();
    });
    // Replaces the finished fade-in, so KillPlaying also reaches the fade-out while it is still
    // waiting out its delay.
    m_tweener = tween;
}

void TweenTextFade::Hidden() { UIHepler::SetTextAlpha(Target(), 0, true); }

void TweenTextFade::TriggerFadeOut() {
    KillPlaying();
    // The empty callback means that the fnCompleted given to Show is not passed on to this fade.
    FadeOut(0, m_params.TimeOut, m_params.CurveOut, {});
}

void TweenTextFade::TriggerHidden() {
    KillPlaying();
    // Uses a fixed short duration in place of TimeOut, but the same curve.
    FadeOut(0, 0.1f, m_params.CurveOut, {});
}

PLATFORM_REGISTER_COMPONENT(TweenTextFade)

}  // namespace Tovasi
