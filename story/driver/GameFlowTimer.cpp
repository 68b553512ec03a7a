/*
 * Holds a single delayed action and fires it from a per-frame check once the given seconds have
 * passed since the stored start time. A looping timer measures its next round from the check that
 * fired, not from the exact due time. A one-shot timer is already in Stop when its action runs, so
 * that action may start it again.
 */
#include "story/driver/GameFlowTimer.h"

#include "platform/core/Time.h"

namespace Tovasi::GameFlow {

void GameFlowTimer::OnStart(float duration, bool isLoop, std::function<void()> action) {
    if (m_state == GameFlowTimerState::Running) return;
    m_time = Platform::Time::SteadyMillis();
    m_duration = duration;
    m_isLoop = isLoop;
    TimeUpEvent = action ? std::move(action) : [] {};
    m_state = GameFlowTimerState::Running;
}

void GameFlowTimer::Reset() { m_time = Platform::Time::SteadyMillis(); }

void GameFlowTimer::Pause(bool isRunning) {
    if (isRunning && m_state == GameFlowTimerState::Pause) m_state = GameFlowTimerState::Running;
    if (!isRunning && m_state == GameFlowTimerState::Running) m_state = GameFlowTimerState::Pause;
}

void GameFlowTimer::OnTimer() {
    if (m_state != GameFlowTimerState::Running) return;
    const int64_t now = Platform::Time::SteadyMillis();
    if (static_cast<double>(now - m_time) / 1000.0 < m_duration) return;
    if (m_isLoop) {
        m_time = now;
        // Called through a copy, because an action that stops and restarts the timer replaces
        // TimeUpEvent while it is still running.
        auto action = TimeUpEvent;
        action();
        return;
    }
    m_state = GameFlowTimerState::Stop;
    // Cleared before the call, so that a callback that starts the timer again keeps its new action.
    auto action = std::move(TimeUpEvent);
    TimeUpEvent = [] {};
    action();
}

}  // namespace Tovasi::GameFlow
