/*
 * Keeps the frame clocks in one shared record, which the getters read and Advance moves on by one
 * frame, so frame times hold still between steps. The wall and steady clocks stand apart: each
 * call asks the installed function, or the system clock when none is set.
 */
#include "platform/core/Time.h"

#include <time.h>

#include <chrono>

namespace Platform {

namespace {
struct Clocks {
    float delta = 0;
    float unscaledDelta = 0;
    double gameTime = 0;
    double unscaledTime = 0;
    double realtime = 0;
    uint64_t frame = 0;
    float scale = 1;
    int targetFrameRate = -1;
    std::function<int64_t()> wall;
    std::function<int64_t()> steady;
};
Clocks& C() {
    static Clocks c;
    return c;
}
}  // namespace

float Time::DeltaTime() { return C().delta; }
float Time::UnscaledDeltaTime() { return C().unscaledDelta; }
double Time::GameTime() { return C().gameTime; }
double Time::UnscaledTime() { return C().unscaledTime; }
double Time::RealtimeSinceStartup() { return C().realtime; }
uint64_t Time::FrameCount() { return C().frame; }
float Time::TimeScale() { return C().scale; }
// A negative scale is stored as 0, which stops game time while the unscaled clocks go on. The
// current delta keeps its old scale until the next Advance.
void Time::SetTimeScale(float scale) { C().scale = scale < 0 ? 0 : scale; }
int Time::TargetFrameRate() { return C().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { C().targetFrameRate = fps; }

int64_t Time::WallClockMillis() {
    if (C().wall) return C().wall();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
void Time::SetWallClock(std::function<int64_t()> clock) { C().wall = std::move(clock); }

int64_t Time::SteadyMillis() {
    if (C().steady) return C().steady();
    timespec now{};
    // Boot time counts suspended time too, unlike the plain monotonic clock.
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
void Time::SetSteadyClock(std::function<int64_t()> clock) { C().steady = std::move(clock); }

// A negative step counts as 0, yet the frame count still rises. With scale 0.5, a step of 0.5 s
// adds 0.25 to gameTime and 0.5 to unscaledTime and realtime.
void Time::Advance(float unscaledDelta) {
    auto& c = C();
    if (unscaledDelta < 0) unscaledDelta = 0;
    c.unscaledDelta = unscaledDelta;
    c.delta = unscaledDelta * c.scale;
    c.unscaledTime += unscaledDelta;
    c.realtime += unscaledDelta;
    c.gameTime += c.delta;
    ++c.frame;
}

// Also drops the installed wall and steady functions and puts the scale back to 1.
void Time::ResetClocks() { C() = Clocks{}; }

}  // namespace Platform
