/*
 * Raises authored events by count or by time. The counter compares each trigger with its target,
 * while the time line adds up frame time through an UpdateManager callback that is registered only
 * while it runs.
 */
#include "puzzles/drag/PuzzleTimedEvents.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/routines/Routine.h"
#include "platform/serial/Register.h"

namespace Tovasi::Puzzles {

PLATFORM_REGISTER_COMPONENT(PuzzleConditionEvent)
PLATFORM_REGISTER_COMPONENT(TimerTrigger)

void PuzzleConditionEvent::Trigger() {
    ++m_triggerCount;
    if (m_triggerCount != m_targetCount) return;
    // With a target of 3, the third call matches and leaves the count at 4.
    ++m_triggerCount;
    if (m_delay <= 0) {
        m_onConditionMet.Invoke();
        return;
    }
    // The pointer and delay are passed as arguments because a coroutine copies its parameters into
    // its frame, while the lambda's own captures would be gone after the wait.
    StartRoutine([](PuzzleConditionEvent* self, float delay) -> Platform::Routine {
        co_await Platform::WaitForSeconds{delay};
        self->m_onConditionMet.Invoke();
    }(this, m_delay));
}

void TimerTrigger::OnEnable() {
    Behaviour::OnEnable();
    // UpdateInternal stops at the first entry not yet due, so it relies on this order; equal times
    // keep their authored order.
    std::stable_sort(EventList.begin(), EventList.end(),
                     [](const TimerEvent& a, const TimerEvent& b) { return a.OnTriggerTime < b.OnTriggerTime; });
    ResumeTimer();
}

void TimerTrigger::OnDisable() {
    Behaviour::OnDisable();
    PauseTimer();
}

void TimerTrigger::PauseTimer() {
    if (!m_registered) return;
    m_registered = false;
    UpdateManager::UnregisterUpdate(Tick());
}

void TimerTrigger::ResumeTimer() {
    if (m_registered) return;
    m_registered = true;
    UpdateManager::RegisterUpdate(Tick());
}

void TimerTrigger::UpdateInternal() {
    m_timer += Platform::Time::DeltaTime();
    if (m_allComplete) return;
    size_t i = 0;
    for (; i < EventList.size(); ++i) {
        TimerEvent& e = EventList[i];
        if (e.IsTriggered) continue;
        // The comparison is strict: an entry at 2 seconds waits for the first update past 2.
        if (!(m_timer > e.OnTriggerTime)) break;
        e.IsTriggered = true;
        e.OnTrigger.Invoke();
    }
    if (i == EventList.size()) m_allComplete = true;
}

}  // namespace Tovasi::Puzzles
