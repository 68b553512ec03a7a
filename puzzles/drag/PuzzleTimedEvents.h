#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "storydata/events/UpdateManager.h"

namespace Tovasi::Puzzles {

// Raises its event once, on the trigger that brings the count to the target (after an optional
// delay); later triggers do nothing.
class PuzzleConditionEvent : public Platform::Behaviour {
public:
    void Trigger();
    int TriggerCount() const { return m_triggerCount; }
    void SetTarget(int count, float delay) {
        m_targetCount = count;
        m_delay = delay;
    }
    Platform::Event<>& OnConditionMet() { return m_onConditionMet; }

    template <class V>
    void Reflect(V& v) {
        v("m_onConditionMet", m_onConditionMet);
        v("m_delay", m_delay);
        v("m_targetCount", m_targetCount);
    }
    static void Bind(Platform::BindTable& b) { b("Trigger", &PuzzleConditionEvent::Trigger); }

private:
    Platform::Event<> m_onConditionMet;
    float m_delay = 0;
    int m_targetCount = 1;
    int m_triggerCount = 0;
};

// One timed entry of a time line.
struct TimerEvent {
    bool IsTriggered = false;
    float OnTriggerTime = 0;
    Platform::Event<> OnTrigger;

    template <class V>
    void Reflect(V& v) {
        v("IsTriggered", IsTriggered);
        v("OnTriggerTime", OnTriggerTime);
        v("OnTrigger", OnTrigger);
    }
};

// A time line: raises each event once, in time order, when the time since it was first enabled
// has passed the event's time. Pausing and disabling stop the clock; nothing resets it.
class TimerTrigger : public Platform::Behaviour {
public:
    std::vector<TimerEvent> EventList;

    void PauseTimer();
    void ResumeTimer();
    float Timer() const { return m_timer; }
    bool AllComplete() const { return m_allComplete; }

    template <class V>
    void Reflect(V& v) {
        v("EventList", EventList);
    }
    static void Bind(Platform::BindTable& b) {
        b("PauseTimer", &TimerTrigger::PauseTimer);
        b("ResumeTimer", &TimerTrigger::ResumeTimer);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    virtual void UpdateInternal();

private:
    UpdateManager::Callback Tick() { return UpdateManager::Callback(this, &TimerTrigger::UpdateInternal); }

    float m_timer = 0;
    bool m_allComplete = false;
    bool m_registered = false;
};

}  // namespace Tovasi::Puzzles
