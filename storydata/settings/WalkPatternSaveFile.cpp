/*
 * Normalises a recorded walk's start direction and trims its tail.
 */
#include "storydata/settings/WalkPatternSaveFile.h"

namespace Tovasi {

PLATFORM_REGISTER_ASSET(WalkPatternSaveFile)

void WalkPatternSaveFile::AlignOrientation() {
    if (Samples.empty()) return;
    // Taken before the loop, which overwrites the first sample too.
    Platform::Quaternion inv = Platform::Quaternion::Inverse(Samples.front().Orientation.Normalized());
    for (auto& s : Samples) s.Orientation = inv * s.Orientation;
}

// Expects samples in time order: times 0, 1, 2, 3 with a last key at 2 keep three.
void WalkPatternSaveFile::CutRedundantSamples() {
    if (ZoomFOVCurve.keys.empty()) return;
    float last = ZoomFOVCurve.LastKeyTime();
    size_t keep = 0;
    while (keep < Samples.size() && Samples[keep].Time <= last) ++keep;
    Samples.resize(keep);
}

}  // namespace Tovasi
