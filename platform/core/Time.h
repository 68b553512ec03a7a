#pragma once

#include <cstdint>
#include <functional>

namespace Platform {

// Frame clocks. Everything advances only when the engine steps a frame.
struct Time {
    // Scaled duration of the current frame, in seconds.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    // Scaled game time since start-up at the current frame.
    static double GameTime();
    static double UnscaledTime();
    static double RealtimeSinceStartup();
    static uint64_t FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);

    // The wall clock, in milliseconds since the Unix epoch; injectable for tests.
    static int64_t WallClockMillis();
    static void SetWallClock(std::function<int64_t()> clock);
    // A clock that only moves forward and keeps counting while the device sleeps or the app is
    // in the background (no clock changes, no daylight-saving jumps), in milliseconds from an
    // arbitrary start; injectable for tests.
    static int64_t SteadyMillis();
    static void SetSteadyClock(std::function<int64_t()> clock);

    // Engine internals.
    static void Advance(float unscaledDelta);
    static void ResetClocks();
};

}  // namespace Platform
