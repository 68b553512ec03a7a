#pragma once

#include <cstdint>
#include <string>

namespace Tovasi {

struct TimeHelper {
    // (to - from) in seconds, from 100-nanosecond ticks.
    static double TotalSeconds(int64_t fromTicks, int64_t toTicks) {
        return static_cast<double>(toTicks - fromTicks) / 1e7;
    }
    // The local time now (platform wall clock) as "hh:mm:ss.ffff", 12-hour hours.
    static std::string Now();
};

}  // namespace Tovasi
