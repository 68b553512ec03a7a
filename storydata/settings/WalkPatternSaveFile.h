#pragma once

#include <vector>

#include "platform/animation/AnimationCurve.h"
#include "platform/math/Vector.h"
#include "platform/resources/Resources.h"

namespace Tovasi {

// A recorded camera walk: orientations by time and the field of view over time. Replayed by the
// look-around camera when a street scene is entered.
class WalkPatternSaveFile : public Platform::Asset {
public:
    struct Sample {
        float Time = 0;
        Platform::Quaternion Orientation;
        static int Compare(const Sample& x, const Sample& y) {
            return x.Time < y.Time ? -1 : (x.Time > y.Time ? 1 : 0);
        }
        template <class V>
        void Reflect(V& v) {
            v("Time", Time);
            v("Orientation", Orientation);
        }
    };

    std::vector<Sample> Samples;
    Platform::AnimationCurve ZoomFOVCurve;

    // Makes every orientation relative to the first, so the walk starts facing forward.
    void AlignOrientation();
    // Keeps the samples up to the first one later than the curve's last key (that one excluded).
    void CutRedundantSamples();
    // A pattern can be replayed with at least one sample and one curve key.
    bool IsPlayable() const { return !Samples.empty() && !ZoomFOVCurve.keys.empty(); }

    template <class V>
    void Reflect(V& v) {
        v("Samples", Samples);
        v("ZoomFOVCurve", ZoomFOVCurve);
    }
};

}  // namespace Tovasi
