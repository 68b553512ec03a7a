#pragma once

#include <limits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/physics/Ray.h"
#include "platform/serial/Reflect.h"

namespace Platform {

class Collider;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Transform* transform() const;
};

// A 3D shape that rays can hit. Only enabled colliders of active objects take part.
class Collider : public Behaviour {
public:
    ~Collider() override;
    bool isTrigger = false;
    // Distance along the ray to the first hit within maxDistance, with point and normal.
    virtual bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;
    template <class V>
    void Reflect(V& v) {
        v("isTrigger", isTrigger);
        v("center", center);
        v("size", size);
    }
};

class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;
    template <class V>
    void Reflect(V& v) {
        v("isTrigger", isTrigger);
        v("center", center);
        v("radius", radius);
    }
};

// Queries against the 3D colliders of the loaded scenes.
struct Physics {
    static constexpr int DefaultRaycastLayers = -1;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers, bool queryTriggers = true);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers, bool queryTriggers = true);
    // The same into a caller's list (emptied first), so repeated queries allocate nothing.
    static int RaycastNonAlloc(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance = Infinity,
                               int layerMask = DefaultRaycastLayers, bool queryTriggers = true);
    static const std::vector<Collider*>& AllColliders();
};

}  // namespace Platform
