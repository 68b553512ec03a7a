/*
 * Decides whether two colours or two positions count as the same. The RGB and position tests
 * compare squared distance with a squared threshold, which spares the square root, while the grey
 * test looks at red alone.
 */
#pragma once

#include <cmath>

#include "platform/math/Vector.h"
#include "platform/render/Color.h"

namespace Tovasi::Puzzles {

// Colour equality of the painting puzzles: squared RGB distance against a threshold; alpha is
// compared apart where it matters.
struct PuzzlePaintHelper {
    static constexpr float RGB_EQUAL_THRESHOLD = 0.01f;
    static constexpr float RGB_EQUAL_THRESHOLD_LEASE = 0.07f;

    static float SqrRGB(const Platform::Color& a, const Platform::Color& b) {
        const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
        return dr * dr + dg * dg + db * db;
    }
    static bool ColorRGBEqual(const Platform::Color& a, const Platform::Color& b) {
        return SqrRGB(a, b) < RGB_EQUAL_THRESHOLD * RGB_EQUAL_THRESHOLD;
    }
    static bool ColorRGBEqualLease(const Platform::Color& a, const Platform::Color& b) {
        // Red off by 0.05 with green and blue equal gives 0.0025, under the limit of 0.0049, so it
        // matches here; ColorRGBEqual, with a limit of 0.0001, rejects it.
        return SqrRGB(a, b) < RGB_EQUAL_THRESHOLD_LEASE * RGB_EQUAL_THRESHOLD_LEASE;
    }
    static bool GrayscaleEqual(const Platform::Color& a, const Platform::Color& b) {
        return std::fabs(a.r - b.r) < RGB_EQUAL_THRESHOLD;
    }
    static float SqrSum(const Platform::Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
    static bool FastDistanceCompare(const Platform::Vector3& a, const Platform::Vector3& b, float threshold) {
        // The threshold should not be negative, since squaring drops its sign.
        return SqrSum({a.x - b.x, a.y - b.y, a.z - b.z}) < threshold * threshold;
    }
};

}  // namespace Tovasi::Puzzles
