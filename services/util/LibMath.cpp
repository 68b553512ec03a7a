/*
 * Computes signed angles between 2D vectors, and bilinear blends made of two blends along u
 * followed by one along v.
 */
#include "services/util/LibMath.h"

#include <algorithm>
#include <cmath>

namespace Tovasi {

using Platform::Quaternion;
using Platform::Vector2;
using Platform::Vector3;

float LibMath::GetAngle(Vector2 p, Vector2 q) {
    double d = std::sqrt(static_cast<double>(p.x * p.x + p.y * p.y) * static_cast<double>(q.x * q.x + q.y * q.y));
    if (d < 1e-15) return 0;
    // Rounding can push the quotient slightly past 1 for parallel vectors, and acos would then
    // return NaN.
    float c = std::clamp(static_cast<float>((p.x * q.x + p.y * q.y) / d), -1.0f, 1.0f);
    float angle = std::acos(c) * 57.29578f;
    // The sign comes from the cross product: p (1,0) and q (0,-1) give -90, while opposite vectors
    // give +180.
    return p.x * q.y - p.y * q.x >= 0 ? angle : -angle;
}

float LibMath::QuadLerp(float a, float b, float c, float d, float u, float v) {
    u = std::clamp(u, 0.0f, 1.0f);
    v = std::clamp(v, 0.0f, 1.0f);
    float top = a + (b - a) * u;
    // Corners run around the quad, so this edge goes from d to c. With 0, 10, 30, 20 and u = v =
    // 0.5, top is 5, bottom 25 and the result 15.
    float bottom = d + (c - d) * u;
    return top + (bottom - top) * v;
}

Vector3 LibMath::QuadLerp(Vector3 a, Vector3 b, Vector3 c, Vector3 d, float u, float v) {
    u = std::clamp(u, 0.0f, 1.0f);
    v = std::clamp(v, 0.0f, 1.0f);
    Vector3 top = a + (b - a) * u;
    Vector3 bottom = d + (c - d) * u;
    return top + (bottom - top) * v;
}

Quaternion LibMath::QuadLerp(Quaternion a, Quaternion b, Quaternion c, Quaternion d, float u, float v) {
    Quaternion top = Quaternion::Lerp(a, b, u);
    Quaternion bottom = Quaternion::Lerp(d, c, u);
    return Quaternion::Lerp(top, bottom, v);
}

}  // namespace Tovasi
