/*
 * Supplies seeded random integers and a formatted wall-clock time. The generator is shared by all
 * callers, so each draw affects the numbers that later callers get.
 */
#include <cstdio>
#include <ctime>

#include "platform/core/Reset.h"
#include "platform/core/Time.h"
#include "platform/random/Random.h"
#include "services/util/RandomHelper.h"
#include "services/util/TimeHelper.h"

namespace Tovasi {

std::mt19937& RandomHelper::Generator() {
    // The initialiser runs once, so the reset handler is registered once. Reseeding in place keeps
    // references returned earlier valid.
    static std::mt19937* rng = [] {
        static std::mt19937 g(static_cast<uint32_t>(Platform::Random::DEFAULT_SEED));
        Platform::RegisterReset([] { g.seed(static_cast<uint32_t>(Platform::Random::DEFAULT_SEED)); });
        return &g;
    }();
    return *rng;
}

int RandomHelper::Next(int n) {
    // Returns without drawing, so the sequence does not advance.
    if (n <= 1) return 0;
    uint64_t r = Generator()();
    // Scales a 32-bit draw to 0 through n - 1: for n = 6, a draw of 2147483648 gives 3. The 64-bit
    // product cannot overflow.
    return static_cast<int>((r * static_cast<uint64_t>(n)) >> 32);
}

std::string TimeHelper::Now() {
    int64_t ms = Platform::Time::WallClockMillis();
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&secs, &local);
    int hour12 = local.tm_hour % 12;
    // Midnight and noon both give 0 after the modulo and are shown as 12; 13 becomes 01.
    if (hour12 == 0) hour12 = 12;
    char buf[32];
    // Milliseconds times ten fill the four decimals, so 7 ms prints as 0070.
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%04d", hour12, local.tm_min, local.tm_sec,
                  static_cast<int>((ms % 1000) * 10));
    return buf;
}

}  // namespace Tovasi
