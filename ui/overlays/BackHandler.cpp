/*
 * Drives a back button through its animator flags, its sounds and its tap callbacks. Show installs
 * the one-shot callbacks and raises the show flag, and Hidden drops them; a click goes to Tap,
 * which first raises ClickEvent and then runs the callback from Show.
 */
#include "ui/overlays/BackHandler.h"

#include "platform/serial/Register.h"
#include "services/audio/ZEBAudioManager.h"

namespace Tovasi::UI {

using namespace Platform;

PLATFORM_REGISTER_COMPONENT(BackHandler)

void BackHandler::SetBool(const std::string& name, bool value) {
    if (Animator* animator = m_animator.Get(); animator && !name.empty()) animator->SetBool(name, value);
}

void BackHandler::Show(std::function<void()> fnClickEvent, std::function<void()> fnAnimationEnd) {
    ListenerEvent = std::move(fnClickEvent);
    AnimationEvent = std::move(fnAnimationEnd);
    SetBool(m_paramShow, true);
    SetBool(m_paramPress, false);
}

void BackHandler::Hidden() {
    ListenerEvent = nullptr;
    AnimationEvent = nullptr;
    SetBool(m_paramShow, false);
    SetBool(m_paramPress, false);
}

void BackHandler::AnimationEnd() {
    // Cleared before the call, so a callback that calls Show again keeps the new callbacks it
    // installs.
    std::function<void()> fn = std::move(AnimationEvent);
    AnimationEvent = nullptr;
    if (fn) fn();
}

void BackHandler::Tap() {
    if (IsLock || IsPuzzleLock()) return;
    Ref<BackHandler> self(this);
    ClickEvent.Invoke();
    // A ClickEvent listener may have destroyed the button, so members are touched only if the
    // reference still holds.
    if (!self) return;
    std::function<void()> fn = std::move(ListenerEvent);
    ListenerEvent = nullptr;
    if (fn) fn();
}

void BackHandler::OnPointerClick(PointerEventData&) { Tap(); }

void BackHandler::OnPointerDown(PointerEventData&) {
    if (!m_backBtnDown.empty())
        if (auto* audio = Audio::ZEBAudioManager::I()) audio->PlaySoundOneShot(m_backBtnDown);
    SetBool(m_paramPress, true);
}

void BackHandler::OnPointerUp(PointerEventData&) {
    if (!m_backBtnUp.empty())
        if (auto* audio = Audio::ZEBAudioManager::I()) audio->PlaySoundOneShot(m_backBtnUp);
    SetBool(m_paramPress, false);
}

}  // namespace Tovasi::UI
