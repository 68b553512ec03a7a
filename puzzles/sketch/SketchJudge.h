#pragma once

#include <vector>

#include "platform/render/Texture.h"

namespace Tovasi::Puzzles {

// The drawn-share judgement of the sketch puzzles: a fixed number of samples taken at the same
// sample numbers in the element's picture and in the rubbed page, each picture with its own step.
struct SketchJudge {
    static constexpr int SAMPLES = 250;
    static constexpr int SKETCH_POINT = 1;

    std::vector<int> Samples = std::vector<int>(SAMPLES, 0);
    int NeedSketchCount = 0;
    int ElementPixels = 0;

    // Marks the samples that fall inside the element (alpha above clipAlpha).
    void Prepare(const Platform::Texture2D& element, float clipAlpha);
    // The share of inside samples the page no longer covers (alpha below clipAlpha). An element
    // with no inside sample gives 0, a plain non-pass; pictures of different pixel counts are
    // logged, as their samples then fall on different places.
    float DrawnShare(const Platform::Texture2D& page, float clipAlpha) const;
};

}  // namespace Tovasi::Puzzles
