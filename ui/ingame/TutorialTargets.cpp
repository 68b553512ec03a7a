/*
 * Implements two tutorial prompts that each hold one callback and give it up on first use: one
 * fires on a tap, the other on a drag or a large enough rotation. Showing a prompt stores the
 * callback before activating its owner, and the drag prompt also subscribes to input events until
 * it is hidden or destroyed.
 */
#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "storydata/events/DomainEvents.h"
#include "ui/ingame/TutorialDrag360.h"
#include "ui/ingame/TutorialTarget.h"

namespace Tovasi::UI {

using namespace Platform;

PLATFORM_REGISTER_COMPONENT(TutorialTarget)
PLATFORM_REGISTER_COMPONENT(TutorialDrag360)

void TutorialTarget::Show(std::function<void()> fnClickEvent) {
    ClickEvent = std::move(fnClickEvent);
    Owner()->SetActive(true);
}

void TutorialTarget::Hidden() {
    ClickEvent = nullptr;
    Owner()->SetActive(false);
}

void TutorialTarget::InvokeClickEvent() {
    // The callback leaves the field before it runs, so it may call Show again without its new
    // callback being cleared afterwards.
    std::function<void()> fn = std::move(ClickEvent);
    ClickEvent = nullptr;
    if (fn) fn();
}

void TutorialDrag360::Listen(bool isOn) {
    // Showing twice therefore registers once, and OnDestroy after Hidden has nothing left to
    // unregister.
    if (isOn == m_isListening) return;
    m_isListening = isOn;
    DomainListener<Inputs::DragEvent> drag(this, &TutorialDrag360::OnDrag);
    DomainListener<Inputs::MotionEvent> motion(this, &TutorialDrag360::OnMotion);
    if (isOn) {
        DomainEvents::Register<Inputs::DragEvent>(drag);
        DomainEvents::Register<Inputs::MotionEvent>(motion);
    } else {
        DomainEvents::Unregister<Inputs::DragEvent>(drag);
        DomainEvents::Unregister<Inputs::MotionEvent>(motion);
    }
}

void TutorialDrag360::Show(std::function<void()> fnClickEvent) {
    DragEvent = std::move(fnClickEvent);
    Owner()->SetActive(true);
    Listen(true);
}

void TutorialDrag360::Hidden() {
    Listen(false);
    Owner()->SetActive(false);
}

void TutorialDrag360::InvokeDragEvent() {
    std::function<void()> fn = std::move(DragEvent);
    DragEvent = nullptr;
    if (fn) fn();
}

void TutorialDrag360::OnDrag(const Inputs::DragEvent&) { InvokeDragEvent(); }

void TutorialDrag360::OnMotion(const Inputs::MotionEvent& e) {
    // The threshold applies to the squared length: a delta of length 3 is compared as 9.
    if (e.RotationDelta.SqrMagnitude() >= kEplision) InvokeDragEvent();
}

void TutorialDrag360::OnDestroy() {
    Listen(false);
    Behaviour::OnDestroy();
}

}  // namespace Tovasi::UI
