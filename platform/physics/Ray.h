/*
 * Rays in 3D and 2D whose two-argument constructors normalise the direction, so GetPoint takes a
 * true length.
 */
#pragma once

#include "platform/math/Vector.h"

namespace Platform {

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};  // unit length
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.Normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Ray2D {
    Vector2 origin;
    Vector2 direction{1, 0};
    Ray2D() = default;
    // Direction (3, 4) becomes (0.6, 0.8), so GetPoint(5) is origin plus (3, 4).
    Ray2D(Vector2 o, Vector2 d) : origin(o), direction(d.Normalized()) {}
    Vector2 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Platform
