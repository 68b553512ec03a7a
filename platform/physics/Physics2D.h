#pragma once

#include <limits>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/physics/Ray.h"
#include "platform/serial/Reflect.h"

namespace Platform {

class Collider2D;
class Rigidbody2D;

// Components that hear 2D trigger contacts of colliders on their own object.
class ITriggerListener2D {
public:
    virtual ~ITriggerListener2D() = default;
    virtual void OnTriggerEnter2D(Collider2D* other) { (void)other; }
    virtual void OnTriggerStay2D(Collider2D* other) { (void)other; }
    virtual void OnTriggerExit2D(Collider2D* other) { (void)other; }
};

// The world shape of a 2D collider: a circle or a polygon in the x-y plane, or, when `parts`
// is not empty, the union of those parts (a composite's merged areas).
struct Shape2D {
    bool isCircle = false;
    Vector2 center;
    float radius = 0;
    std::vector<Vector2> points;  // polygon corners, in order
    std::vector<Shape2D> parts;

    bool Contains(Vector2 p) const;
    bool Overlaps(const Shape2D& other) const;
    // Distance along the ray to the boundary (0 when the origin is inside), or false.
    bool Raycast(const Ray2D& ray, float maxDistance, float& distance, Vector2& normal) const;
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

// A 2D area on an object; triggers report contacts instead of blocking.
class Collider2D : public Behaviour {
public:
    ~Collider2D() override;
    bool isTrigger = false;
    // Merged into the composite collider of its body instead of standing alone (it stands alone
    // while its body has no enabled composite).
    bool usedByComposite = false;
    Vector2 offset;
    // Fills `out` with the collider's current world shape.
    virtual void WorldShape(Shape2D& out) const = 0;
    bool OverlapPoint(Vector2 point) const;
    // The nearest live body on this object or above it, or null.
    Rigidbody2D* AttachedRigidbody() const;
    // True while this collider takes part on its own (enabled and not merged into a composite).
    bool IsStandalone() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size{1, 1};
    void WorldShape(Shape2D& out) const override;
    template <class V>
    void Reflect(V& v) {
        v("isTrigger", isTrigger);
        v("usedByComposite", usedByComposite);
        v("offset", offset);
        v("size", size);
    }
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    void WorldShape(Shape2D& out) const override;
    template <class V>
    void Reflect(V& v) {
        v("isTrigger", isTrigger);
        v("offset", offset);
        v("radius", radius);
    }
};

class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vector2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    void WorldShape(Shape2D& out) const override;
    template <class V>
    void Reflect(V& v) {
        v("isTrigger", isTrigger);
        v("usedByComposite", usedByComposite);
        v("offset", offset);
        v("points", points);
    }
};

// A 2D body. Colliders on its object and below it belong to it: contacts between colliders of one
// body are not reported, and a composite collider on it merges the ones marked usedByComposite.
// Bodies may be added and destroyed at run time; colliders look theirs up each step.
enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
PLATFORM_ENUM(RigidbodyType2D, Dynamic, Kinematic, Static)

class Rigidbody2D : public Component {
public:
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float gravityScale = 1;
    // A body that is not simulated takes no part in contacts or queries, nor do its colliders.
    bool simulated = true;
    template <class V>
    void Reflect(V& v) {
        v("bodyType", bodyType);
        v("gravityScale", gravityScale);
        v("simulated", simulated);
    }
};

// One area made of the colliders of its body that are marked usedByComposite (on the body's object
// and below it, up to the next body). Outlines and polygons differ only in how the engine draws
// them; both overlap as the union of the parts.
enum class CompositeGeometryType2D { Outlines = 0, Polygons = 1 };
PLATFORM_ENUM(CompositeGeometryType2D, Outlines, Polygons)

class CompositeCollider2D : public Collider2D {
public:
    CompositeGeometryType2D geometryType = CompositeGeometryType2D::Outlines;
    void WorldShape(Shape2D& out) const override;
    // The colliders merged into this one, in hierarchy order.
    std::vector<Collider2D*> Parts() const;
    template <class V>
    void Reflect(V& v) {
        v("isTrigger", isTrigger);
        v("offset", offset);
        v("geometryType", geometryType);
    }
};

// Queries against the 2D colliders of the loaded scenes, and the trigger pass that tells
// listeners when trigger areas start, keep and stop touching other colliders.
struct Physics2D {
    static constexpr int AllLayers = -1;
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = AllLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = AllLayers);
    static Collider2D* OverlapCircle(Vector2 point, float radius, int layerMask = AllLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius, int layerMask = AllLayers);
    static Collider2D* OverlapCollider(const Collider2D* collider, int layerMask = AllLayers);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                                float distance = std::numeric_limits<float>::infinity(), int layerMask = AllLayers);
    // Every hit, nearest first.
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                                float distance = std::numeric_limits<float>::infinity(),
                                                int layerMask = AllLayers);
    // Trigger contacts: enter on the first step two colliders overlap, stay on each later step,
    // exit on the first step they no longer do (or one of them was disabled).
    static void Simulate();
    static const std::vector<Collider2D*>& AllColliders();
};

}  // namespace Platform
