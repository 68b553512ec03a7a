#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Color.h"

namespace Orvane {

// One timed measurement, written to the debug log when finished.
class BenchmarkHelper {
public:
    using Clock = std::function<double()>;  // seconds

    // Starts a high-resolution stopwatch; `clock` replaces it in tests.
    explicit BenchmarkHelper(std::string tag, Clock clock = nullptr);
    // Logs the tag, " benchmark: " and the elapsed minutes, seconds and milliseconds
    // ("01:15.500"); hours are not shown. Returns the line.
    std::string Finish();

    static std::string FormatElapsed(double seconds);

private:
    std::string m_tag;
    Clock m_clock;
    double m_start = 0;
};

// Lap timing on game time.
class StopWatch {
public:
    StopWatch();
    void Start();
    // Adds a lap from the last Start (the start is not moved).
    void Stop();
    float Total() const;
    const std::vector<float>& Ticks() const { return m_ticks; }

private:
    float m_time = 0;
    std::vector<float> m_ticks;
};

struct ColorHelper {
    // "RRGGBB" (no "#"; a pair may have white space around one digit; characters after the
    // sixth are ignored) to an opaque colour; throws std::invalid_argument for a text shorter
    // than six characters or a pair that is not hexadecimal.
    static Platform::Color HexToColor(const std::string& hex);
};

// An empty base for components.
class NonSaveBase : public Platform::Behaviour {};

}  // namespace Orvane
