/*
 * Counts a percentage up on a label and runs a completion callback at 100, with a canvas fade
 * around it. Show resets the count and stores the callback, SetRatio moves the target, and Update
 * steps the count towards it through Progress, which writes the label and fires the callback.
 * Hidden stops the counting as soon as it is called, even while the canvas still fades out.
 */
#include "ui/overlays/LoadingHandler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/serial/Register.h"
#include "platform/ui/UITweens.h"
#include "services/util/UIHepler.h"
#include "ui/overlays/MaskHandler.h"
#include "ui/root/OutgameUI.h"
#include "ui/root/UIManager.h"

namespace Tovasi::UI {

using namespace Platform;

PLATFORM_REGISTER_COMPONENT(LoadingHandler)

namespace {

MaskHandler* OutgameMask() {
    UIManager* ui = UIManager::I();
    OutgameUI* outgame = ui ? ui->Outgame.Get() : nullptr;
    MaskHandler* mask = outgame ? outgame->Mask() : nullptr;
    if (!mask) Log::Warning("[LoadingHandler] no out-of-game mask to darken");
    return mask;
}

}  // namespace

void LoadingHandler::Awake() {
    Behaviour::Awake();
    Hidden(false);
}

void LoadingHandler::Show(bool isTween, float delay, std::function<void()> fnCompleted) {
    CompleteEvent = std::move(fnCompleted);
    m_isEnable = true;
    // Each load counts towards its own progress: a target left at 100 by the last load would
    // finish this one before it has begun.
    m_target = 0;
    Progress(0);
    CanvasGroup* canvas = m_canvas.Get();
    if (!isTween) {
        if (MaskHandler* mask = OutgameMask()) mask->OnBlack(true);
        UIHepler::SetCanvasGroupAlpha(canvas, 1, true);
        return;
    }
    // Counting is already enabled here, so without a canvas the load can still complete; only the
    // fade is skipped.
    if (!canvas) return;
    auto tween = DOFade(canvas, 1.0f, m_tweenIn.Time);
    tween->SetEase(m_tweenIn.Curve.AsEase())->SetDelay(delay);
    Ref<LoadingHandler> self(this);
    tween->OnStart([self] {
        if (!self) return;
        if (MaskHandler* mask = OutgameMask()) mask->OnCurveBlack(true, 1.0f, 0, std::nullopt);
        UIHepler::SetCanvasGroupAlpha(self->m_canvas.Get(), 0, false);
        if (self->m_canvas) self->m_canvas->Owner()->SetActive(true);
    });
}

void LoadingHandler::Hidden(bool isTween) {
    m_isEnable = false;
    CanvasGroup* canvas = m_canvas.Get();
    if (!canvas) return;
    if (!isTween) {
        UIHepler::SetCanvasGroupAlpha(canvas, 0, true);
        return;
    }
    auto tween = DOFade(canvas, 0.0f, m_tweenOut.Time);
    tween->SetEase(m_tweenOut.Curve.AsEase());
    Ref<CanvasGroup> group(canvas);
    tween->OnComplete([group] {
        if (group) group->Owner()->SetActive(false);
    });
}

void LoadingHandler::SetRatio(float progress) {
    float percent = progress * static_cast<float>(MAX_NUMBER);
    // 0.125 gives 12.5 and so 12, while 0.375 gives 37.5 and so 38; a ratio above 1 is cut to 100.
    float rounded = std::nearbyint(percent);  // the default rounding mode: ties to even
    m_target = std::min(MAX_NUMBER, static_cast<int>(rounded));
}

void LoadingHandler::Progress(int n) {
    m_current = n;
    if (Text* text = m_number.Get()) text->SetText(std::to_string(n));
    if (n >= MAX_NUMBER) {
        // The callback is taken out and replaced before it runs, so it fires once and may itself
        // call Show: the callback stored by that Show is not overwritten afterwards.
        std::function<void()> fn = std::move(CompleteEvent);
        CompleteEvent = [] {};
        if (fn) fn();
    }
}

void LoadingHandler::Update() {
    Behaviour::Update();
    // When the target drops below the current number, the count waits rather than going back.
    if (!m_isEnable || m_current >= m_target) return;
    int step = Platform::Random::Range(m_minSpeed, m_maxSpeed);
    // From 45 with a target of 50, a step of 10 stops at 50.
    Progress(std::min(m_target, m_current + step));
}

}  // namespace Tovasi::UI
