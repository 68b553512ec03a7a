#pragma once

#include "platform/math/Vector.h"

namespace Orvane {

// A three-component vector that serialises as x, y, z.
struct SerializableVector3 {
    float x = 0, y = 0, z = 0;

    SerializableVector3() = default;
    SerializableVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    SerializableVector3(const Platform::Vector3& v) : x(v.x), y(v.y), z(v.z) {}
    operator Platform::Vector3() const { return {x, y, z}; }

    template <class V>
    void Reflect(V& v) {
        v("x", x);
        v("y", y);
        v("z", z);
    }
};

}  // namespace Orvane
