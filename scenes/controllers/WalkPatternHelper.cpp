/*
 * Looks up a time in a recorded walk by halving the range, which needs samples sorted by rising
 * Time.
 */
#include "scenes/controllers/WalkPatternHelper.h"

namespace Tovasi::Controllers {

int WalkPatternHelper::BinarySearchSample(const std::vector<WalkPatternSaveFile::Sample>& samples, float time) {
    if (samples.empty()) return -1;
    int low = 0, high = static_cast<int>(samples.size()) - 1, middle = 0;
    while (low <= high) {
        middle = low + (high - low) / 2;
        float t = samples[static_cast<size_t>(middle)].Time;
        if (t == time) return middle;
        if (t < time)
            low = middle + 1;
        else
            high = middle - 1;
    }
    // No exact match: for times 0, 1, 2 and a time of 1.4 it probes index 1, then 2, and returns
    // 2.
    return middle;
}

}  // namespace Tovasi::Controllers
