/*
 * Keeps one shared registry of enabled 2D colliders and answers overlap and ray queries and the
 * trigger pass from it. Colliders join on enable and leave on disable or destruction. A query or
 * step filters the registry, builds fresh world shapes from the transforms, and tests them as
 * circles, polygons or unions of both. Simulate also compares the overlaps it finds with the
 * contacts remembered from the step before, and calls listeners only once that comparison is
 * finished.
 */
#include "platform/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/serial/Register.h"

namespace Platform {

PLATFORM_REGISTER_COMPONENT(BoxCollider2D)
PLATFORM_REGISTER_COMPONENT(CircleCollider2D)
PLATFORM_REGISTER_COMPONENT(PolygonCollider2D)
PLATFORM_REGISTER_COMPONENT(CompositeCollider2D)
PLATFORM_REGISTER_COMPONENT(Rigidbody2D)

namespace {

// A pair that overlapped in the latest step. The Refs let Simulate notice a collider destroyed
// since then, and seen is a per-step mark: cleared at the start, set when the pair is found again,
// and left false on pairs that must exit.
struct Contact {
    Ref<Collider2D> a, b;
    bool seen = false;
};

struct State2D {
    std::vector<Collider2D*> colliders;
    std::vector<Contact> contacts;
};

// Created on first use and never deleted, so a collider destroyed late in shutdown can still
// remove itself from the list.
State2D& S() {
    static State2D* s = [] {
        auto* st = new State2D();
        // The contents are replaced in place, so the captured pointer stays valid. Remembered
        // contacts vanish here without exit callbacks.
        RegisterReset([st] { *st = State2D(); });
        // The trigger pass runs before the frame's behaviours, as the engine's physics step does.
        Engine::AddPhaseHook(FramePhase::Input, [] { Physics2D::Simulate(); });
        return st;
    }();
    return *s;
}
// Runs S() during static initialisation, so the phase hook is installed even if no collider or
// query has touched the state yet.
[[maybe_unused]] const bool s_hooked = (S(), true);

// The & 31 keeps the shift within the width of an int. Layer 5 tests bit value 32, and a mask of
// -1 has every bit set, so it accepts all layers.
bool InMask(const Component* c, int mask) { return (mask & (1 << (c->Owner()->Layer() & 31))) != 0; }

// Positive when b points counterclockwise from a, zero when the two are parallel.
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Projects p onto the segment and clamps to its ends; a zero-length segment is measured from a.
// With p (3, 1) and a segment from (0, 0) to (2, 0), t is 6 / 4, clamped to 1, and the squared
// distance to (2, 0) is 2.
float SegmentDistanceSq(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a;
    float len = ab.SqrMagnitude();
    float t = len > 0 ? Mathf::Clamp01(Vector2::Dot(p - a, ab) / len) : 0;
    return (a + ab * t - p).SqrMagnitude();
}

// Solves p1 + r * t = q1 + s * u; the segments meet when both t and u lie in 0 to 1, so touching
// end points count.
bool SegmentsIntersect(Vector2 p1, Vector2 p2, Vector2 q1, Vector2 q2) {
    Vector2 r = p2 - p1, s = q2 - q1;
    float denom = Cross(r, s);
    Vector2 qp = q1 - p1;
    if (std::fabs(denom) < 1e-12f) {
        // Parallel: touching only when collinear and overlapping.
        if (std::fabs(Cross(qp, r)) > 1e-9f) return false;
        float rr = Vector2::Dot(r, r);
        if (rr <= 0) return (p1 - q1).SqrMagnitude() < 1e-12f;
        // Expresses the ends of q as positions along p, where p itself covers 0 to 1. For p from x
        // = 0 to 2 and q from 1 to 3 these are 0.5 and 1.5, which overlaps.
        float t0 = Vector2::Dot(qp, r) / rr, t1 = t0 + Vector2::Dot(s, r) / rr;
        return std::max(t0, t1) >= 0 && std::min(t0, t1) <= 1;
    }
    float t = Cross(qp, s) / denom, u = Cross(qp, r) / denom;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

// A collider that queries and contacts see: enabled, on a simulated body (or none), and not
// merged into a composite.
bool Takes(const Collider2D* c, int mask) { return c->IsStandalone() && InMask(c, mask); }

// Calls the listeners on self's side of a contact; kind is 0 for enter, 1 for stay and anything
// else for exit. The components are gathered into a local list first, so callbacks that add
// components do not disturb the loop.
void Deliver(Collider2D* self, Collider2D* other, int kind) {
    if (!self || !self->Owner()) return;
    // The collider's object hears its contacts, and so does its body's object when that differs.
    auto comps = self->Owner()->GetComponents<Component>();
    if (Rigidbody2D* body = self->AttachedRigidbody(); body && body->Owner() != self->Owner())
        for (Component* c : body->Owner()->GetComponents<Component>()) comps.push_back(c);
    for (Component* c : comps) {
        auto* l = dynamic_cast<ITriggerListener2D*>(c);
        if (!l || !c->IsAlive()) continue;
        // Only Behaviours can be switched off, so a listener of another component type is called
        // regardless.
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->IsActiveAndEnabled()) continue;
        Engine::Guard(c, "trigger", [&] {
            if (kind == 0)
                l->OnTriggerEnter2D(other);
            else if (kind == 1)
                l->OnTriggerStay2D(other);
            else
                l->OnTriggerExit2D(other);
        });
    }
}

}  // namespace

// Polygons use the even-odd rule: count the edges crossed by a horizontal line running right from
// p. An empty polygon contains nothing, and a circle includes its rim.
bool Shape2D::Contains(Vector2 p) const {
    if (!parts.empty())
        return std::any_of(parts.begin(), parts.end(), [&](const Shape2D& s) { return s.Contains(p); });
    if (isCircle) return (p - center).SqrMagnitude() <= radius * radius;
    bool inside = false;
    size_t n = points.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Vector2 a = points[i], b = points[j];
        // Comparing with > on both ends counts a corner shared by two edges once, and it skips
        // horizontal edges, which would divide by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// Unions on either side are broken up first, so the code below sees only single circles and
// polygons. Swapping the operands is fine because overlap is symmetric.
bool Shape2D::Overlaps(const Shape2D& o) const {
    if (!parts.empty())
        return std::any_of(parts.begin(), parts.end(), [&](const Shape2D& s) { return s.Overlaps(o); });
    if (!o.parts.empty()) return o.Overlaps(*this);
    if (isCircle && o.isCircle) {
        float r = radius + o.radius;
        return (center - o.center).SqrMagnitude() <= r * r;
    }
    if (isCircle != o.isCircle) {
        const Shape2D& c = isCircle ? *this : o;
        const Shape2D& p = isCircle ? o : *this;
        if (p.points.empty()) return false;
        // A circle wholly inside the polygon may be far from every edge, so its centre is tested
        // first. The edge distances then cover a crossing circle and one that encloses the
        // polygon.
        if (p.Contains(c.center)) return true;
        size_t n = p.points.size();
        for (size_t i = 0; i < n; ++i)
            if (SegmentDistanceSq(c.center, p.points[i], p.points[(i + 1) % n]) <= c.radius * c.radius) return true;
        return false;
    }
    if (points.empty() || o.points.empty()) return false;
    size_t n = points.size(), m = o.points.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < m; ++j)
            if (SegmentsIntersect(points[i], points[(i + 1) % n], o.points[j], o.points[(j + 1) % m])) return true;
    // With no edges crossing, the polygons are either apart or one lies inside the other, so one
    // corner of each decides it.
    return Contains(o.points[0]) || o.Contains(points[0]);
}

// Expects a unit-length direction, which the Ray2D constructor provides; the circle formula and
// the meaning of distance depend on it. On a miss, distance and normal are left untouched.
bool Shape2D::Raycast(const Ray2D& ray, float maxDistance, float& distance, Vector2& normal) const {
    if (!parts.empty()) {
        bool any = false;
        for (const Shape2D& s : parts) {
            float d = 0;
            Vector2 n;
            if (s.Raycast(ray, maxDistance, d, n) && (!any || d < distance)) {
                distance = d;
                normal = n;
                any = true;
            }
        }
        return any;
    }
    if (Contains(ray.origin)) {
        distance = 0;
        normal = -ray.direction;
        return true;
    }
    if (isCircle) {
        Vector2 oc = ray.origin - center;
        // Solves t * t + 2 * b * t + c = 0 and takes the smaller root, the entry point. From (-5,
        // 0) heading along +x to a circle of radius 2 at the origin, b is -5, disc is 4 and t is
        // 3.
        float b = Vector2::Dot(oc, ray.direction);
        float disc = b * b - (oc.SqrMagnitude() - radius * radius);
        if (disc < 0) return false;
        float t = -b - std::sqrt(disc);
        if (t < 0 || t > maxDistance) return false;
        distance = t;
        normal = (ray.GetPoint(t) - center).Normalized();
        return true;
    }
    bool any = false;
    size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = points[i], b = points[(i + 1) % n], s = b - a;
        float denom = Cross(ray.direction, s);
        // An edge parallel to the ray is skipped; a ray running along it meets the neighbouring
        // edges at its ends.
        if (std::fabs(denom) < 1e-12f) continue;
        Vector2 ao = a - ray.origin;
        float t = Cross(ao, s) / denom, u = Cross(ao, ray.direction) / denom;
        if (t < 0 || u < 0 || u > 1 || t > maxDistance) continue;
        if (!any || t < distance) {
            distance = t;
            // The corners may wind either way, so the perpendicular is flipped where needed to
            // face against the ray.
            Vector2 nrm{s.y, -s.x};
            nrm = nrm.Normalized();
            if (Vector2::Dot(nrm, ray.direction) > 0) nrm = -nrm;
            normal = nrm;
            any = true;
        }
    }
    return any;
}

// The registry holds raw pointers, so one left behind here would dangle in the next query.
Collider2D::~Collider2D() { std::erase(S().colliders, this); }

void Collider2D::OnEnable() {
    Behaviour::OnEnable();
    auto& l = S().colliders;
    // A duplicate entry would make queries report the collider twice. The order of this list also
    // decides which collider the single-result overlap queries return.
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void Collider2D::OnDisable() {
    Behaviour::OnDisable();
    std::erase(S().colliders, this);
}

// Looked up on each call rather than stored, so reparenting and added or removed bodies take
// effect at once. A body awaiting destruction is passed over and the walk continues upwards.
Rigidbody2D* Collider2D::AttachedRigidbody() const {
    for (Transform* t = GetTransform(); t; t = t->Parent())
        for (Rigidbody2D* b : t->Owner()->GetComponents<Rigidbody2D>())
            if (b->IsAlive() && !b->IsDestroyRequested()) return b;
    return nullptr;
}

namespace {
CompositeCollider2D* LiveComposite(const Rigidbody2D* body) {
    for (CompositeCollider2D* c : body->Owner()->GetComponents<CompositeCollider2D>())
        if (c->IsAlive() && !c->IsDestroyRequested() && c->IsActiveAndEnabled()) return c;
    return nullptr;
}
}  // namespace

// Decides whether a collider counts by itself. A composite ignores its own usedByComposite flag,
// and a marked collider counts again as soon as its body has no enabled composite. Keep this in
// step with Parts, or an area would be counted twice or not at all.
bool Collider2D::IsStandalone() const {
    if (!IsActiveAndEnabled() || IsDestroyRequested()) return false;
    Rigidbody2D* body = AttachedRigidbody();
    if (body && !body->simulated) return false;
    if (!usedByComposite || dynamic_cast<const CompositeCollider2D*>(this)) return true;
    return !(body && LiveComposite(body));
}

std::vector<Collider2D*> CompositeCollider2D::Parts() const {
    std::vector<Collider2D*> out;
    Rigidbody2D* body = AttachedRigidbody();
    if (!body || body->Owner() != Owner()) return out;  // a composite needs a body of its own
    std::vector<Transform*> stack{GetTransform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        // Children are not pushed for an inactive object, so its whole subtree is left out.
        if (!t->Owner()->ActiveInHierarchy()) continue;
        for (Collider2D* c : t->Owner()->GetComponents<Collider2D>())
            if (c != this && c->usedByComposite && c->IsActiveAndEnabled() && !c->IsDestroyRequested() &&
                !dynamic_cast<CompositeCollider2D*>(c) && c->AttachedRigidbody() == body)
                out.push_back(c);
        const auto& kids = t->Children();
        // Pushed in reverse because the stack pops the last entry first; this yields the first
        // child before its siblings.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

// Flattens the merged shapes to one level. With no parts, the result is a polygon without corners,
// which contains and overlaps nothing.
void CompositeCollider2D::WorldShape(Shape2D& out) const {
    out = Shape2D();
    for (Collider2D* c : Parts()) {
        Shape2D part;
        c->WorldShape(part);
        if (part.parts.empty())
            out.parts.push_back(std::move(part));
        else
            for (auto& p : part.parts) out.parts.push_back(std::move(p));
    }
}

// Tests the shape alone; enabled state, layer and body are not consulted.
bool Collider2D::OverlapPoint(Vector2 point) const {
    Shape2D s;
    WorldShape(s);
    return s.Contains(point);
}

void BoxCollider2D::WorldShape(Shape2D& out) const {
    out.parts.clear();  // the shape may be reused after a composite
    Transform* t = GetTransform();
    out.isCircle = false;
    out.points.resize(4);
    Vector2 h = size * 0.5f;
    // The corners go round in order, as the edge loops expect. Each is transformed separately, so
    // rotation and uneven scale carry over; the default size gives corners at 0.5 either side of
    // offset.
    const Vector2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    for (int i = 0; i < 4; ++i) out.points[i] = Vector2(t->TransformPoint(Vector3(offset + corners[i])));
}

void CircleCollider2D::WorldShape(Shape2D& out) const {
    out.parts.clear();  // the shape may be reused after a composite
    Transform* t = GetTransform();
    Vector3 s = t->LossyScale();
    out.isCircle = true;
    out.points.clear();
    out.center = Vector2(t->TransformPoint(Vector3(offset)));
    // The shape stays a circle under uneven scale by taking the larger axis, and fabs handles
    // mirroring: radius 0.5 at scale (2, -3) becomes 1.5.
    out.radius = radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

void PolygonCollider2D::WorldShape(Shape2D& out) const {
    out.parts.clear();  // the shape may be reused after a composite
    Transform* t = GetTransform();
    out.isCircle = false;
    out.points.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) out.points[i] = Vector2(t->TransformPoint(Vector3(offset + points[i])));
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    std::vector<Collider2D*> out;
    // One shape is reused across the loop to save allocations, so a WorldShape override must
    // overwrite whatever the previous collider left in it.
    Shape2D s;
    for (Collider2D* c : S().colliders) {
        if (!Takes(c, layerMask)) continue;
        c->WorldShape(s);
        if (s.Contains(point)) out.push_back(c);
    }
    return out;
}

// Returns the first match in the order colliders were enabled, not the nearest or topmost.
Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    Shape2D s;
    for (Collider2D* c : S().colliders) {
        if (!Takes(c, layerMask)) continue;
        c->WorldShape(s);
        if (s.Contains(point)) return c;
    }
    return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, int layerMask) {
    std::vector<Collider2D*> out;
    Shape2D probe;
    probe.isCircle = true;
    probe.center = point;
    probe.radius = radius;
    Shape2D s;
    for (Collider2D* c : S().colliders) {
        if (!Takes(c, layerMask)) continue;
        c->WorldShape(s);
        if (s.Overlaps(probe)) out.push_back(c);
    }
    return out;
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, int layerMask) {
    auto all = OverlapCircleAll(point, radius, layerMask);
    return all.empty() ? nullptr : all.front();
}

// The given collider may itself be disabled or merged, as only the candidates are filtered. Unlike
// Simulate, this also reports colliders of the same body.
Collider2D* Physics2D::OverlapCollider(const Collider2D* collider, int layerMask) {
    if (!collider) return nullptr;
    Shape2D mine, s;
    collider->WorldShape(mine);
    for (Collider2D* c : S().colliders) {
        if (c == collider || !Takes(c, layerMask)) continue;
        c->WorldShape(s);
        if (s.Overlaps(mine)) return c;
    }
    return nullptr;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> out;
    Ray2D ray(origin, direction);
    Shape2D s;
    for (Collider2D* c : S().colliders) {
        if (!Takes(c, layerMask)) continue;
        c->WorldShape(s);
        float d = 0;
        Vector2 n;
        if (s.Raycast(ray, distance, d, n)) out.push_back({c, ray.GetPoint(d), n, d});
    }
    // Stable, so hits at equal distance keep the order in which their colliders were enabled.
    std::stable_sort(out.begin(), out.end(),
                     [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
    return out;
}

// A miss returns a default hit, whose null collider makes it convert to false.
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    auto all = RaycastAll(origin, direction, distance, layerMask);
    return all.empty() ? RaycastHit2D{} : all.front();
}

// Runs in three stages: snapshot the standalone colliders, sort pairs into entered, stayed and
// exited, then call listeners in that order.
void Physics2D::Simulate() {
    auto& st = S();
    for (auto& c : st.contacts) c.seen = false;
    std::vector<Collider2D*> live;
    std::vector<Rigidbody2D*> bodies;
    for (Collider2D* c : st.colliders)
        if (c->IsStandalone()) live.push_back(c);
    // Bodies and shapes share their index with live, so the pair loop does not repeat parent walks
    // and transforms.
    for (Collider2D* c : live) bodies.push_back(c->AttachedRigidbody());
    std::vector<Shape2D> shapes(live.size());
    for (size_t i = 0; i < live.size(); ++i) live[i]->WorldShape(shapes[i]);

    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> entered, stayed;
    for (size_t i = 0; i < live.size(); ++i)
        for (size_t j = i + 1; j < live.size(); ++j) {
            Collider2D* a = live[i];
            Collider2D* b = live[j];
            // A contact needs at least one trigger; two plain colliders are not tracked.
            if (!a->isTrigger && !b->isTrigger) continue;
            if (a->Owner() == b->Owner()) continue;
            if (bodies[i] && bodies[i] == bodies[j]) continue;  // parts of one body never touch
            if (!shapes[i].Overlaps(shapes[j])) continue;
            // The pair is matched both ways round because re-enabling a collider moves it to the
            // end of the registry.
            auto it = std::find_if(st.contacts.begin(), st.contacts.end(), [&](const Contact& c) {
                return (c.a.Get() == a && c.b.Get() == b) || (c.a.Get() == b && c.b.Get() == a);
            });
            if (it == st.contacts.end()) {
                st.contacts.push_back({Ref<Collider2D>(a), Ref<Collider2D>(b), true});
                entered.emplace_back(a, b);
            } else {
                it->seen = true;
                stayed.emplace_back(it->a, it->b);
            }
        }
    std::vector<Contact> exited;
    for (auto it = st.contacts.begin(); it != st.contacts.end();) {
        if (it->seen) {
            ++it;
            continue;
        }
        // Pairs not marked this step have separated, or one side was disabled, merged or
        // destroyed. They leave the list before callbacks run, so each exit is reported once.
        exited.push_back(*it);
        it = st.contacts.erase(it);
    }
    // Callbacks may move, disable or destroy colliders; the lists above stand for this step.
    for (auto& [a, b] : entered) {
        Deliver(a.Get(), b.Get(), 0);
        Deliver(b.Get(), a.Get(), 0);
    }
    for (auto& [a, b] : stayed) {
        Deliver(a.Get(), b.Get(), 1);
        Deliver(b.Get(), a.Get(), 1);
    }
    for (auto& c : exited) {
        if (!c.a || !c.b) continue;  // a destroyed collider takes its contacts with it
        Deliver(c.a.Get(), c.b.Get(), 2);
        Deliver(c.b.Get(), c.a.Get(), 2);
    }
}

// This is the live list, so enabling or disabling a collider while iterating over it invalidates
// the iteration.
const std::vector<Collider2D*>& Physics2D::AllColliders() { return S().colliders; }

}  // namespace Platform
