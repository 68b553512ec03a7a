#pragma once

#include <mutex>

#include "platform/core/Time.h"

namespace Orvane {

// A state holder for code that runs once per frame. Transit only schedules a change; the
// owner's next Tick applies it, and Entering is true for exactly that tick. A new holder has
// its start state scheduled, so the first Tick enters it.
//
//     switch (m_phase.Tick()) {
//         case Phase::Fade:
//             if (m_phase.Entering()) StartFade();
//             if (FadeDone()) m_phase.Transit(Phase::Idle);
//             break;
//         ...
//     }
template <class T>
class FiniteState {
public:
    explicit FiniteState(T state) : m_state(state), m_nextState(state) { Init(state); }
    FiniteState(const FiniteState&) = delete;
    FiniteState& operator=(const FiniteState&) = delete;

    T Current() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_state;
    }
    bool Entering() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_entering;
    }
    // Game time of the frame in which the current state was entered; 0 until the first tick.
    float EnterTime() const { return m_enterTime; }

    // Schedules newState for the next Tick; a later request before that tick replaces this one.
    // The current state may be requested again: it is then entered again.
    void Transit(T newState) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_nextState = newState;
        m_transitting = true;
    }

    // Applies a pending transition and returns the current state.
    T Tick() {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_transitting) {
            m_enterTime = static_cast<float>(Platform::Time::GameTime());
            m_state = m_nextState;
            m_transitting = false;
            m_entering = true;
        } else {
            m_entering = false;
        }
        return m_state;
    }

    void ResetEnterTime() { m_enterTime = static_cast<float>(Platform::Time::GameTime()); }

private:
    void Init(T state) {
        m_state = state;
        m_nextState = state;
        m_transitting = true;
        m_entering = false;
    }

    T m_state;
    T m_nextState;
    bool m_transitting = false;
    bool m_entering = false;
    float m_enterTime = 0;
    std::mutex m_lock;
};

}  // namespace Orvane
