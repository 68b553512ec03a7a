#pragma once

#include <ctime>
#include <fstream>
#include <string>

namespace TestSupport {

// Takes every name under which a file could be kept aside with `tag` during the next few
// seconds, so that keeping it aside fails as it does on a disk that refuses.
inline void TakeAsideNames(const std::string& path, const std::string& tag, int seconds = 5) {
    const long long now = static_cast<long long>(std::time(nullptr));
    for (long long t = now; t < now + seconds; ++t)
        for (int i = 0; i < 100; ++i)
            std::ofstream(path + "." + tag + "-" + std::to_string(t) + (i ? "-" + std::to_string(i) : "")) << "taken";
}

}  // namespace TestSupport
