#pragma once

#include "platform/math/Vector.h"

namespace Tovasi {

// Interpolation and angle helpers shared by scene and puzzle scripts.
class LibMath {
public:
    // Signed angle in degrees from p to q: positive when q lies counter-clockwise of p; 0 for a zero vector.
    static float GetAngle(Platform::Vector2 p, Platform::Vector2 q);
    // Bilinear blend over a quad with corners a (0,0), b (1,0), c (1,1), d (0,1); u and v clamped to 0..1.
    static float QuadLerp(float a, float b, float c, float d, float u, float v);
    static Platform::Vector3 QuadLerp(Platform::Vector3 a, Platform::Vector3 b, Platform::Vector3 c,
                                      Platform::Vector3 d, float u, float v);
    static Platform::Quaternion QuadLerp(Platform::Quaternion a, Platform::Quaternion b, Platform::Quaternion c,
                                         Platform::Quaternion d, float u, float v);
};

}  // namespace Tovasi
