/*
 * Supplies a benchmark, a lap timer on game time and a hexadecimal colour parser, which share no
 * state. The benchmark reads its clock at construction and again in Finish, so the time between
 * the two is what gets logged. The colour parser hands each digit pair to HexPair, whose
 * exceptions pass straight to the caller.
 */
#include "framework/devtools/DevTools.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <stdexcept>

#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"

namespace Orvane {

BenchmarkHelper::BenchmarkHelper(std::string tag, Clock clock) : m_tag(std::move(tag)), m_clock(std::move(clock)) {
    if (!m_clock)
        m_clock = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    m_start = m_clock();
}

std::string BenchmarkHelper::FormatElapsed(double seconds) {
    // Rounded to whole milliseconds before splitting, so carries reach the larger fields: 59.9996
    // s becomes 60000 ms and prints as 01:00.000.
    long long ms = std::llround(seconds * 1000.0);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld.%03lld", (ms / 60000) % 60, (ms / 1000) % 60, ms % 1000);
    return buf;
}

std::string BenchmarkHelper::Finish() {
    std::string line = m_tag + " benchmark: " + FormatElapsed(m_clock() - m_start);
    Platform::Log::Info(line);
    return line;
}

StopWatch::StopWatch() : m_time(static_cast<float>(Platform::Time::GameTime())) {}

void StopWatch::Start() { m_time = static_cast<float>(Platform::Time::GameTime()); }

// Start at 10 with Stop at 12 and 15 gives laps of 2 and 5, so Total is 7.
void StopWatch::Stop() { m_ticks.push_back(static_cast<float>(Platform::Time::GameTime()) - m_time); }

float StopWatch::Total() const { return std::accumulate(m_ticks.begin(), m_ticks.end(), 0.0f); }

namespace {

int HexPair(const std::string& text, size_t at) {
    std::string pair = text.substr(at, 2);
    size_t b = pair.find_first_not_of(" \t\r\n"), e = pair.find_last_not_of(" \t\r\n");
    // A blank pair leaves both b and e at npos, which the loop below would use as an index.
    if (b == std::string::npos) throw std::invalid_argument("not a hexadecimal pair: '" + pair + "'");
    int value = 0;
    for (size_t i = b; i <= e; ++i) {
        char c = pair[i];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0) throw std::invalid_argument("not a hexadecimal pair: '" + pair + "'");
        value = value * 16 + d;
    }
    return value;
}

}  // namespace

Platform::Color ColorHelper::HexToColor(const std::string& hex) {
    if (hex.size() < 6) throw std::invalid_argument("a colour needs six hexadecimal digits: '" + hex + "'");
    // "FF8000" gives red 255/255 = 1, green 128/255 (about 0.502) and blue 0.
    return {HexPair(hex, 0) / 255.0f, HexPair(hex, 2) / 255.0f, HexPair(hex, 4) / 255.0f, 1};
}

PLATFORM_REGISTER_COMPONENT(NonSaveBase)

}  // namespace Orvane
