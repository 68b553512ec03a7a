/*
 * Answers ray queries by testing every registered collider in turn, with no spatial index.
 * Colliders enter a shared list when enabled and leave it when disabled or destroyed. The queries
 * filter that list by active state, layer and trigger flag, then let each shape compute its own
 * hit. RaycastNonAlloc collects and sorts the hits, while Raycast keeps just the nearest.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/serial/Register.h"

namespace Platform {

PLATFORM_REGISTER_COMPONENT(BoxCollider)
PLATFORM_REGISTER_COMPONENT(SphereCollider)

namespace {
// Holds plain pointers it does not own, so a collider must be taken out before its memory goes.
std::vector<Collider*>& Colliders() {
    static std::vector<Collider*>* list = [] {
        auto* l = new std::vector<Collider*>();
        RegisterReset([l] { l->clear(); });
        return l;
    }();
    return *list;
}

// Layer 5 tests bit 32 of the mask, and a mask of -1 accepts every layer. The "& 31" keeps the
// shift within the width of an int.
bool InMask(const Component* c, int mask) { return (mask & (1 << (c->Owner()->Layer() & 31))) != 0; }
}  // namespace

Transform* RaycastHit::transform() const { return collider ? collider->GetTransform() : nullptr; }

// Erasing again is harmless if OnDisable already did it, and needed if it did not run.
Collider::~Collider() { std::erase(Colliders(), this); }

void Collider::OnEnable() {
    Behaviour::OnEnable();
    auto& l = Colliders();
    // A second entry would make one collider report two hits.
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void Collider::OnDisable() {
    Behaviour::OnDisable();
    std::erase(Colliders(), this);
}

bool BoxCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    Transform* t = GetTransform();
    // Into the box's own frame, where it is axis-aligned around `center`.
    Vector3 scale = t->LossyScale();
    Quaternion inv = Quaternion::Inverse(t->Rotation());
    // Undoes rotation, then scale. An axis scaled to zero maps to 0 instead of dividing by zero.
    auto toLocal = [&](Vector3 v) {
        Vector3 r = inv * v;
        return Vector3{scale.x != 0 ? r.x / scale.x : 0, scale.y != 0 ? r.y / scale.y : 0,
                       scale.z != 0 ? r.z / scale.z : 0};
    };
    Vector3 o = toLocal(ray.origin - t->Position()) - center;
    // Not normalized again, so a value of t marks the same point on the local and the world ray.
    Vector3 d = toLocal(ray.direction);
    Vector3 half = size * 0.5f;
    float tMin = -Physics::Infinity, tMax = Physics::Infinity;
    int axisHit = -1;
    float so[3] = {o.x, o.y, o.z}, sd[3] = {d.x, d.y, d.z}, sh[3] = {half.x, half.y, half.z};
    float sign = 1;
    // Clips the ray against the pair of faces on each axis. With half size 1, a start at x = -5
    // and direction +1, it enters at t = 4 and leaves at t = 6, and the entry face looks towards
    // -x.
    for (int a = 0; a < 3; ++a) {
        // Parallel to these faces: the ray misses if it starts outside them, otherwise this axis
        // sets no limit.
        if (std::fabs(sd[a]) < 1e-12f) {
            if (so[a] < -sh[a] || so[a] > sh[a]) return false;
            continue;
        }
        float t1 = (-sh[a] - so[a]) / sd[a], t2 = (sh[a] - so[a]) / sd[a];
        float s = -1;
        // A ray going in the negative direction meets the positive face first, so the normal's
        // sign flips.
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        // The ray is inside only once it has entered on every axis, so the latest entry gives the
        // face that was hit.
        if (t1 > tMin) {
            tMin = t1;
            axisHit = a;
            sign = s;
        }
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    // The whole box lies behind the start.
    if (tMax < 0) return false;
    // Rays that start inside the box hit it where they start.
    float tLocal = tMin >= 0 ? tMin : 0;
    Vector3 localPoint = o + d * tLocal + center;
    // Scale, rotate, then move: toLocal in reverse. The distance is measured in world space, so
    // maxDistance is in world units whatever the scale.
    Vector3 world = t->Position() + t->Rotation() * Vector3::Scale(localPoint, scale);
    float dist = Vector3::Distance(world, ray.origin);
    if (dist > maxDistance) return false;
    Vector3 n{};
    if (tMin >= 0 && axisHit >= 0) {
        float c[3] = {0, 0, 0};
        c[axisHit] = sign;
        n = (t->Rotation() * Vector3{c[0], c[1], c[2]}).Normalized();
    } else {
        // No face was crossed when starting inside, so the normal points back along the ray.
        n = -ray.direction;
    }
    hit.point = world;
    hit.normal = n;
    hit.distance = dist;
    hit.collider = const_cast<BoxCollider*>(this);
    return true;
}

bool SphereCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    Transform* t = GetTransform();
    Vector3 s = t->LossyScale();
    // The shape stays a sphere under uneven scale by taking the largest axis: radius 0.5 with
    // scale (1, 2, -3) gives 1.5.
    float r = radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    Vector3 c = t->TransformPoint(center);
    Vector3 oc = ray.origin - c;
    // Solves t² + 2bt + cc = 0, which needs a ray direction of length 1. Starting 5 away from the
    // centre with radius 1, b = -5 and cc = 24 give disc = 1, so the hits are at 4 and 6.
    float b = Vector3::Dot(oc, ray.direction);
    float cc = oc.SqrMagnitude() - r * r;
    float disc = b * b - cc;
    if (disc < 0) return false;
    float sq = std::sqrt(disc);
    float t0 = -b - sq, t1 = -b + sq;
    if (t1 < 0) return false;
    // A negative t0 with t1 ahead means the ray starts inside, which counts as a hit at distance
    // 0.
    float dist = t0 >= 0 ? t0 : 0;
    if (dist > maxDistance) return false;
    hit.point = ray.GetPoint(dist);
    hit.normal = t0 >= 0 ? (hit.point - c).Normalized() : -ray.direction;
    hit.distance = dist;
    hit.collider = const_cast<SphereCollider*>(this);
    return true;
}

int Physics::RaycastNonAlloc(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance, int layerMask,
                             bool queryTriggers) {
    results.clear();
    for (Collider* c : Colliders()) {
        if (!c->IsActiveAndEnabled() || !InMask(c, layerMask)) continue;
        if (c->isTrigger && !queryTriggers) continue;
        RaycastHit h;
        if (c->Raycast(ray, h, maxDistance)) results.push_back(h);
    }
    // A stable sort keeps hits at equal distance in the order the colliders were enabled.
    std::stable_sort(results.begin(), results.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return static_cast<int>(results.size());
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask, bool queryTriggers) {
    std::vector<RaycastHit> out;
    RaycastNonAlloc(ray, out, maxDistance, layerMask, queryTriggers);
    return out;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, bool queryTriggers) {
    bool any = false;
    for (Collider* c : Colliders()) {
        if (!c->IsActiveAndEnabled() || !InMask(c, layerMask)) continue;
        if (c->isTrigger && !queryTriggers) continue;
        RaycastHit h;
        // On a tie the collider enabled earlier wins. Without a hit the caller's `hit` is left
        // untouched.
        if (c->Raycast(ray, h, maxDistance) && (!any || h.distance < hit.distance)) {
            hit = h;
            any = true;
        }
    }
    return any;
}

// This is the live list, so enabling, disabling or destroying a collider while walking it
// invalidates the iteration.
const std::vector<Collider*>& Physics::AllColliders() { return Colliders(); }

}  // namespace Platform
