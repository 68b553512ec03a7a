/*
 * Shows a message dialog with confirm, cancel or refresh buttons over a blur mask, and ties the
 * back key to it. Each opening method sets the three buttons and then calls Show, which fades the
 * canvas in and registers the back action; Hidden reverses this. While m_isRunning marks a fade in
 * progress, further opening and closing calls return without effect. The trigger methods only run
 * the stored callbacks, so closing is left to the dialog's owner.
 */
#include "ui/overlays/DialogHandler.h"

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "services/input/BackController.h"
#include "services/util/TweenFadeHelper.h"

namespace Tovasi::UI {

using namespace Platform;
using Inputs::BackController;
using Inputs::BackPriority;

PLATFORM_REGISTER_COMPONENT(DialogHandler)

bool DialogHandler::IsShow() const {
    CanvasGroup* canvas = m_canvas.Get();
    // True also during a fade, as long as the alpha is above zero.
    return canvas && canvas->Alpha() > 0;
}

void DialogHandler::SetButton(Behaviour* area, bool isShow) {
    if (!area) return;
    // Hidden switches off only the component, so the next opening has to enable it again as well
    // as activate the object.
    area->SetEnabled(isShow);
    area->Owner()->SetActive(isShow);
}

void DialogHandler::SetConfirm(bool isShow, std::function<void()> fn) {
    SetButton(m_confirm.Get(), isShow);
    // A hidden button drops its callback, so nothing from an earlier dialog remains.
    ConfirmEvent = isShow ? std::move(fn) : nullptr;
}

void DialogHandler::SetCancel(bool isShow, std::function<void()> fn) {
    SetButton(m_cancel.Get(), isShow);
    CancelEvent = isShow ? std::move(fn) : nullptr;
}

void DialogHandler::SetRefresh(bool isShow, std::function<void()> fn) {
    SetButton(m_refresh.Get(), isShow);
    RefreshEvent = isShow ? std::move(fn) : nullptr;
}

void DialogHandler::Confirm(const std::string& message, std::function<void()> fnConfirm) {
    if (m_isRunning) return;
    // The callback is copied here and moved only in its last use, so the button and the back key
    // both get it.
    SetConfirm(true, fnConfirm);
    SetCancel(false, {});
    SetRefresh(false, {});
    Show(message, std::move(fnConfirm));
}

void DialogHandler::Cancel(const std::string& message, std::function<void()> fnCancel) {
    if (m_isRunning) return;
    SetConfirm(false, {});
    SetCancel(true, fnCancel);
    SetRefresh(false, {});
    Show(message, std::move(fnCancel));
}

void DialogHandler::All(const std::string& message, std::function<void()> fnConfirm, std::function<void()> fnCancel) {
    if (m_isRunning) return;
    SetConfirm(true, std::move(fnConfirm));
    SetCancel(true, fnCancel);
    SetRefresh(false, {});
    // With two choices on offer, the back key takes the cancel one.
    Show(message, std::move(fnCancel));
}

void DialogHandler::Refresh(const std::string& message, std::function<void()> fnRefresh) {
    if (m_isRunning) return;
    SetConfirm(false, {});
    SetCancel(false, {});
    SetRefresh(true, fnRefresh);
    Show(message, std::move(fnRefresh));
}

void DialogHandler::Show(const std::string& message, std::function<void()> backEvent) {
    if (m_isRunning) return;
    m_isRunning = true;
    if (Text* text = m_message.Get()) text->SetText(message);
    if (BlurMask* mask = m_mask.Get()) mask->OnBlur(true, m_timeFadeIn, 0);
    Ref<DialogHandler> self(this);
    TweenFadeHelper::Fade(m_canvas.Get(), true, 0, 1, m_timeFadeIn, [self, backEvent] {
        if (!self) return;
        // Registered only once the fade-in has ended, so the back key does not reach this dialog's
        // action before then.
        BackController::I()->Register(BackPriority::Dialog, [backEvent] {
            if (backEvent) backEvent();
        });
        self->m_isRunning = false;
    });
}

void DialogHandler::Hidden(bool isFadeMask, std::function<void()> fnFadeCanvasEnd,
                           std::function<void()> fnFadeMaskEnd) {
    if (m_isRunning) return;
    m_isRunning = true;
    // The back key does nothing while the dialog closes.
    BackController::I()->Register(BackPriority::Dialog, [] {});
    // No button answers a tap while the panel goes: a second tap would call its owner twice.
    if (Behaviour* area = m_cancel.Get()) area->SetEnabled(false);
    if (Behaviour* area = m_confirm.Get()) area->SetEnabled(false);
    if (Behaviour* area = m_refresh.Get()) area->SetEnabled(false);
    // Without isFadeMask the blur stays as it is and fnFadeMaskEnd is not called.
    if (isFadeMask)
        if (BlurMask* mask = m_mask.Get()) mask->OnBlur(false, m_timeFadeOut, 0, std::nullopt, fnFadeMaskEnd);
    Ref<DialogHandler> self(this);
    TweenFadeHelper::Fade(m_canvas.Get(), false, 1, 0, m_timeFadeOut, [self, fnFadeCanvasEnd] {
        if (!self) return;
        BackController::I()->Unregister(BackPriority::Dialog);
        // Cleared before the callback, which may therefore open the next dialog directly.
        self->m_isRunning = false;
        if (fnFadeCanvasEnd) fnFadeCanvasEnd();
    });
}

void DialogHandler::TriggerConfirm() {
    if (ConfirmEvent) ConfirmEvent();
}

void DialogHandler::TriggerCancel() {
    if (CancelEvent) CancelEvent();
}

void DialogHandler::TriggerRefresh() {
    if (RefreshEvent) RefreshEvent();
}

void DialogHandler::Mask(bool isBlur) {
    if (BlurMask* mask = m_mask.Get()) mask->OnBlur(isBlur, 0, 0);
}

void DialogHandler::Init() {
    Mask(false);
    // Fading from 0 to 0 in no time hides the canvas without a visible animation.
    TweenFadeHelper::Fade(m_canvas.Get(), false, 0, 0, 0);
}

}  // namespace Tovasi::UI
