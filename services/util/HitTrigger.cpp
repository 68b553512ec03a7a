/*
 * Filters 2D trigger callbacks by tag and hands them to listener events, at once or through a
 * delay routine. Each matching entry raises a count that decides whether departures are still
 * reported.
 */
#include "services/util/HitTrigger.h"

#include "platform/core/SceneObject.h"
#include "platform/routines/Routine.h"
#include "platform/serial/Register.h"

namespace Tovasi {

PLATFORM_REGISTER_COMPONENT(HitTrigger)

bool HitTrigger::HasActiveTag(const Platform::Collider2D* other) const {
    return other && other->Owner() && other->Owner()->CompareTag(ActiveTag);
}

void HitTrigger::Raise(Collider2DEvent& list, Platform::Collider2D* other, float delay) {
    if (delay <= 0) {
        list.Invoke(other);
        return;
    }
    // The report still fires if the collider left meanwhile; a destroyed one is reported as none.
    Platform::Ref<Platform::Collider2D> ref(other);
    // The lambda takes its data as parameters, which the coroutine frame copies; captures would
    // die with the temporary lambda while the routine still waits.
    StartRoutine([](Collider2DEvent* l, Platform::Ref<Platform::Collider2D> r, float d) -> Platform::Routine {
        co_await Platform::WaitForSeconds{d};
        l->Invoke(r.Get());
    }(&list, ref, delay));
}

void HitTrigger::OnAreaEnter(Platform::Collider2D* other) {
    if (!HasActiveTag(other)) return;
    ++m_triggerCount;
    Raise(onTrigger, other, triggerDelay);
}

void HitTrigger::OnAreaExit(Platform::Collider2D* other) {
    // With triggerCount 1 the first matching entry makes the count 1, and 1 < 1 is false, so even
    // that object's exit goes unreported. A triggerCount below 1 removes the limit.
    if (!HasActiveTag(other) || !ReportsDepartures()) return;
    Raise(onExit, other, exitDelay);
}

void HitTrigger::OnAreaStay(Platform::Collider2D* other) {
    if (HasActiveTag(other)) onStay.Invoke(other);
}

void HitTrigger::OnDisable() {
    Behaviour::OnDisable();
    if (ReportsDepartures()) onExit.Invoke(nullptr);
}

}  // namespace Tovasi
