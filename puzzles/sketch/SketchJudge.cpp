/*
 * Judges a rubbing by comparing 250 evenly spaced pixels of two pictures. Prepare marks which
 * samples lie inside the element, and DrawnShare then works out how many of those the page has
 * uncovered, so Prepare has to run first for each new element.
 */
#include "puzzles/sketch/SketchJudge.h"

#include <string>

#include "platform/log/Log.h"

namespace Tovasi::Puzzles {

namespace {

float AlphaAt(const Platform::Texture2D& t, long index) {
    const int w = t.Width();
    if (w <= 0) return 0;
    return t.GetPixel(static_cast<int>(index % w), static_cast<int>(index / w)).a;
}

}  // namespace

void SketchJudge::Prepare(const Platform::Texture2D& element, float clipAlpha) {
    Samples.assign(SAMPLES, 0);
    NeedSketchCount = 0;
    ElementPixels = element.Width() * element.Height();
    // The whole-number division gives the sample spacing: 500 x 400 pixels make 200000 / 250 =
    // 800, so sample 3 reads pixel 2400, which is column 400 of row 4.
    const long step = ElementPixels / SAMPLES;
    for (int i = 0; i < SAMPLES; ++i) {
        if (ElementPixels == 0 || AlphaAt(element, i * step) <= clipAlpha) continue;
        Samples[i] = SKETCH_POINT;
        ++NeedSketchCount;
    }
}

float SketchJudge::DrawnShare(const Platform::Texture2D& page, float clipAlpha) const {
    if (NeedSketchCount == 0) return 0;
    const long pixels = static_cast<long>(page.Width()) * page.Height();
    if (pixels != ElementPixels)
        Platform::Log::Warning("[Sketch] The element's picture has " + std::to_string(ElementPixels) +
                               " pixels and the page " + std::to_string(pixels) +
                               ": their samples fall on different places");
    if (pixels == 0) return 0;
    const long step = pixels / SAMPLES;
    int drawn = 0;
    for (int i = 0; i < SAMPLES; ++i)
        if (Samples[i] == SKETCH_POINT && AlphaAt(page, i * step) < clipAlpha) ++drawn;
    return static_cast<float>(drawn) / static_cast<float>(NeedSketchCount);
}

}  // namespace Tovasi::Puzzles
