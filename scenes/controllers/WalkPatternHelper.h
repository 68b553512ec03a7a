#pragma once

#include <vector>

#include "storydata/settings/WalkPatternSaveFile.h"

namespace Tovasi::Controllers {

class WalkPatternHelper {
public:
    // Index of the sample at `time`, or of one of the two samples around it; -1 for no samples.
    static int BinarySearchSample(const std::vector<WalkPatternSaveFile::Sample>& samples, float time);
};

}  // namespace Tovasi::Controllers
