#pragma once

#include <cstdint>
#include <functional>

#include "platform/serial/Reflect.h"

namespace Tovasi::GameFlow {

enum class GameFlowTimerState { Running = 0, Pause = 1, Stop = 2 };
PLATFORM_ENUM(GameFlowTimerState, Running, Pause, Stop)

// The delay of the story's hints: polled once a frame by the driver, measured on a clock that
// only moves forward and counts time in the background. Paused while a puzzle is open; the pause
// does not stop the clock, only Reset does.
class GameFlowTimer {
public:
    GameFlowTimerState State() const { return m_state; }

    // Ignored while running: a running timer is never restarted or replaced.
    void OnStart(float duration, bool isLoop, std::function<void()> action);
    void Stop() { m_state = GameFlowTimerState::Stop; }
    void Reset();
    // true: a paused timer runs again; false: a running timer pauses.
    void Pause(bool isRunning);
    // The per-frame check.
    void OnTimer();

private:
    int64_t m_time = 0;
    float m_duration = 0;
    bool m_isLoop = false;
    GameFlowTimerState m_state = GameFlowTimerState::Stop;
    std::function<void()> TimeUpEvent = [] {};
};

}  // namespace Tovasi::GameFlow
