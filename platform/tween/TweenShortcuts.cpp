/*
 * Builds tweens that drive a transform's position, rotation or scale. The public shortcuts choose
 * world or local space and hand over to a few shared builders, which pair a getter with a setter
 * and pass both to Make. Motions that are more than a plain blend from start to end also install
 * an evaluator, which receives the start, the end and the progress k and takes its shape from the
 * TweenMotion functions further down. The closures hold a bare transform pointer and no ownership,
 * so a tween depends on the target set in Make to end with its transform.
 */
#include "platform/tween/TweenShortcuts.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// Gives null for a transform that isn't live. Builders that go on to call SetEvaluator or SetEase
// therefore test IsLive themselves first, or they would dereference that null.
template <class T>
std::shared_ptr<Tweener<T>> Make(Transform* t, std::function<T()> get, std::function<void(const T&)> set, T end,
                                 float duration) {
    if (!IsLive(t)) return nullptr;
    auto tw = Tweener<T>::Create(std::move(get), std::move(set), end, duration);
    tw->SetTarget(static_cast<const Trackable*>(t));
    return tw;
}

// Tweens one component (0 is x, 1 is y, anything else z) by reading the whole position again on
// every write and replacing only that component. An X tween and a Y tween can thus run together on
// one transform without undoing each other.
std::shared_ptr<Tweener<float>> Axis(Transform* t, bool local, int axis, float end, float duration) {
    if (!IsLive(t)) return nullptr;
    auto get = [t, local, axis] {
        Vector3 p = local ? t->LocalPosition() : t->Position();
        return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    };
    auto set = [t, local, axis](const float& v) {
        Vector3 p = local ? t->LocalPosition() : t->Position();
        (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
        if (local)
            t->SetLocalPosition(p);
        else
            t->SetPosition(p);
    };
    return Make<float>(t, get, set, end, duration);
}

std::function<Vector3()> PosGet(Transform* t, bool local) {
    return [t, local] { return local ? t->LocalPosition() : t->Position(); };
}
std::function<void(const Vector3&)> PosSet(Transform* t, bool local) {
    return [t, local](const Vector3& v) {
        if (local)
            t->SetLocalPosition(v);
        else
            t->SetPosition(v);
    };
}

enum class Channel { Position, Rotation, Scale };

// The channel is resolved once, when the tween is built; the returned closure carries only the
// transform. Scale is the default case here and in ChannelSet, and the two switches must agree or
// a tween would read one property and write another.
std::function<Vector3()> ChannelGet(Transform* t, Channel c) {
    switch (c) {
        case Channel::Position:
            return [t] { return t->LocalPosition(); };
        case Channel::Rotation:
            return [t] { return t->LocalEulerAngles(); };
        default:
            return [t] { return t->LocalScale(); };
    }
}
std::function<void(const Vector3&)> ChannelSet(Transform* t, Channel c) {
    switch (c) {
        case Channel::Position:
            return [t](const Vector3& v) { t->SetLocalPosition(v); };
        case Channel::Rotation:
            return [t](const Vector3& v) { t->SetLocalEulerAngles(v); };
        default:
            return [t](const Vector3& v) { t->SetLocalScale(v); };
    }
}

// Adds a precomputed list of offsets to the start value. The zero end value given to Make plays no
// part, because the evaluator ignores its end argument; the return to the start comes from the
// last offset being zero.
std::shared_ptr<Tweener<Vector3>> Shake(Transform* t, Channel c, float duration, Vector3 strength, int vibrato,
                                        float randomness, bool fadeOut) {
    if (!IsLive(t)) return nullptr;
    // The offsets are drawn here, at creation, so replaying the same tween repeats the same shake.
    // They sit behind a shared pointer so that copies of the evaluator share one list.
    auto points = std::make_shared<std::vector<Vector3>>(
        TweenMotion::ShakePoints(duration, strength, vibrato, randomness, fadeOut));
    auto tw = Make<Vector3>(t, ChannelGet(t, c), ChannelSet(t, c), Vector3{}, duration);
    tw->SetEvaluator([points](const Vector3& start, const Vector3&, float k) {
        return start + TweenMotion::AlongPoints(*points, k);
    });
    // The offsets are evenly spaced in time, and another ease would bunch the moves together at
    // one end.
    tw->SetEase(Ease::Linear);
    return tw;
}

// Adds a fraction of `punch` to the start value. PunchFactor is 0 at both ends, so the transform
// finishes exactly where it started, and the zero end value is ignored as in Shake.
std::shared_ptr<Tweener<Vector3>> Punch(Transform* t, Channel c, Vector3 punch, float duration, int vibrato,
                                        float elasticity) {
    if (!IsLive(t)) return nullptr;
    auto tw = Make<Vector3>(t, ChannelGet(t, c), ChannelSet(t, c), Vector3{}, duration);
    tw->SetEvaluator([punch, vibrato, elasticity](const Vector3& start, const Vector3&, float k) {
        return start + punch * TweenMotion::PunchFactor(k, vibrato, elasticity);
    });
    tw->SetEase(Ease::Linear);
    return tw;
}

// Follows the waypoints by distance travelled, through AlongPath. With no waypoints either path
// type takes the straight branch, where AlongPath returns the start and the transform stays put.
std::shared_ptr<Tweener<Vector3>> Path(Transform* t, bool local, std::vector<Vector3> waypoints, float duration,
                                       PathType type, int resolution) {
    if (!IsLive(t)) return nullptr;
    // Must be read before the waypoints are moved into the shared list below.
    Vector3 last = waypoints.empty() ? Vector3{} : waypoints.back();
    auto tw = Make<Vector3>(t, PosGet(t, local), PosSet(t, local), last, duration);
    auto pts = std::make_shared<std::vector<Vector3>>(std::move(waypoints));
    if (type == PathType::CatmullRom && !pts->empty()) {
        // The curve is sampled once for the start it is first asked from.
        struct Curve {
            bool built = false;
            Vector3 start;
            std::vector<Vector3> samples;
        };
        auto curve = std::make_shared<Curve>();
        int res = std::max(1, resolution);
        tw->SetEvaluator([pts, curve, res](const Vector3& start, const Vector3&, float k) {
            // A tween may be evaluated from a different start than the one the curve was built
            // for, so the samples are kept only while the start stays the same.
            if (!curve->built || !(curve->start == start)) {
                std::vector<Vector3> all = TweenMotion::CatmullRomPoints(start, *pts, res);
                // The first point is the start itself, which AlongPath takes separately.
                // CatmullRomPoints returns at least that point, so begin() + 1 is valid.
                curve->samples.assign(all.begin() + 1, all.end());
                curve->start = start;
                curve->built = true;
            }
            return TweenMotion::AlongPath(start, curve->samples, k);
        });
    } else {
        tw->SetEvaluator(
            [pts](const Vector3& start, const Vector3&, float k) { return TweenMotion::AlongPath(start, *pts, k); });
    }
    return tw;
}

// Turns through Euler angles for the two Fast modes and by slerp for the two additive ones. The
// additive modes work out their end from the rotation at the moment of this call, not from the one
// when the tween first plays.
std::shared_ptr<Tweener<Quaternion>> Rotate(Transform* t, bool local, Vector3 end, float duration, RotateMode mode) {
    if (!IsLive(t)) return nullptr;
    std::function<Quaternion()> get = [t, local] { return local ? t->LocalRotation() : t->Rotation(); };
    std::function<void(const Quaternion&)> set = [t, local](const Quaternion& q) {
        if (local)
            t->SetLocalRotation(q);
        else
            t->SetRotation(q);
    };
    Quaternion endQ = Quaternion::Euler(end);
    // Multiplying on the left applies the added turn in the outer frame: the world, or the parent
    // when `local` is set. Multiplying on the right, as below, applies it about the object's own
    // axes.
    if (mode == RotateMode::WorldAxisAdd) endQ = endQ * get();
    if (mode == RotateMode::LocalAxisAdd) endQ = get() * endQ;
    auto tw = Make<Quaternion>(t, get, set, endQ, duration);
    // The evaluator belongs to the tween it points at, so it holds a raw pointer; a shared one
    // would make the tween keep itself alive.
    tw->SetEvaluator([end, mode, from = tw.get()](const Quaternion& start, const Quaternion& endValue, float k) {
        // A From() tween swaps its ends: the Euler angles then come from the end value.
        Vector3 e = from->IsFrom() ? endValue.EulerAngles() : end;
        // In a From() tween an additive mode falls back to Fast, since `end` then holds an added
        // amount and not the angles to arrive at.
        RotateMode m = from->IsFrom() && mode != RotateMode::FastBeyond360 ? RotateMode::Fast : mode;
        if (m == RotateMode::WorldAxisAdd || m == RotateMode::LocalAxisAdd)
            return Quaternion::SlerpUnclamped(start, endValue, k);
        return TweenMotion::RotationAt(start, e, k, m);
    });
    return tw;
}

// Blends in a straight line from start to end and adds the arcs to y alone. In local space the
// arcs therefore rise along the parent's y axis.
std::shared_ptr<Tweener<Vector3>> Jump(Transform* t, bool local, Vector3 end, float power, int numJumps,
                                       float duration) {
    if (!IsLive(t)) return nullptr;
    auto tw = Make<Vector3>(t, PosGet(t, local), PosSet(t, local), end, duration);
    // Clamped before the evaluator captures it, so zero or negative counts give one arc.
    numJumps = std::max(1, numJumps);
    tw->SetEvaluator([power, numJumps](const Vector3& start, const Vector3& stop, float k) {
        Vector3 p = Vector3::LerpUnclamped(start, stop, k);
        p.y += power * TweenMotion::JumpHeight(k, numJumps);
        return p;
    });
    tw->SetEase(Ease::Linear);
    return tw;
}

}  // namespace

std::shared_ptr<Tweener<Vector3>> DOMove(Transform* t, Vector3 end, float duration) {
    if (!IsLive(t)) return nullptr;
    return Make<Vector3>(t, PosGet(t, false), PosSet(t, false), end, duration);
}
std::shared_ptr<Tweener<float>> DOMoveX(Transform* t, float end, float d) { return Axis(t, false, 0, end, d); }
std::shared_ptr<Tweener<float>> DOMoveY(Transform* t, float end, float d) { return Axis(t, false, 1, end, d); }
std::shared_ptr<Tweener<float>> DOMoveZ(Transform* t, float end, float d) { return Axis(t, false, 2, end, d); }
std::shared_ptr<Tweener<Vector3>> DOLocalMove(Transform* t, Vector3 end, float duration) {
    if (!IsLive(t)) return nullptr;
    return Make<Vector3>(t, PosGet(t, true), PosSet(t, true), end, duration);
}
std::shared_ptr<Tweener<float>> DOLocalMoveX(Transform* t, float end, float d) { return Axis(t, true, 0, end, d); }
std::shared_ptr<Tweener<float>> DOLocalMoveY(Transform* t, float end, float d) { return Axis(t, true, 1, end, d); }
std::shared_ptr<Tweener<float>> DOLocalMoveZ(Transform* t, float end, float d) { return Axis(t, true, 2, end, d); }

std::shared_ptr<Tweener<Vector3>> DOScale(Transform* t, Vector3 end, float duration) {
    if (!IsLive(t)) return nullptr;
    return Make<Vector3>(t, ChannelGet(t, Channel::Scale), ChannelSet(t, Channel::Scale), end, duration);
}
std::shared_ptr<Tweener<Vector3>> DOScale(Transform* t, float end, float duration) {
    return DOScale(t, Vector3{end, end, end}, duration);
}

// Without an evaluator the tweener blends the quaternions itself, so no Euler angles or rotate
// mode are involved.
std::shared_ptr<Tweener<Quaternion>> DORotateQuaternion(Transform* t, Quaternion end, float duration) {
    if (!IsLive(t)) return nullptr;
    return Make<Quaternion>(
        t, [t] { return t->Rotation(); }, [t](const Quaternion& q) { t->SetRotation(q); }, end, duration);
}
std::shared_ptr<Tweener<Quaternion>> DOLocalRotateQuaternion(Transform* t, Quaternion end, float duration) {
    if (!IsLive(t)) return nullptr;
    return Make<Quaternion>(
        t, [t] { return t->LocalRotation(); }, [t](const Quaternion& q) { t->SetLocalRotation(q); }, end, duration);
}
std::shared_ptr<Tweener<Quaternion>> DORotate(Transform* t, Vector3 end, float duration, RotateMode mode) {
    return Rotate(t, false, end, duration, mode);
}
std::shared_ptr<Tweener<Quaternion>> DOLocalRotate(Transform* t, Vector3 end, float duration, RotateMode mode) {
    return Rotate(t, true, end, duration, mode);
}

// The PathMode argument is unnamed and unread, here and in DOLocalPath, so its value doesn't
// change the motion.
std::shared_ptr<Tweener<Vector3>> DOPath(Transform* t, std::vector<Vector3> w, float d, PathType type, PathMode,
                                         int resolution) {
    return Path(t, false, std::move(w), d, type, resolution);
}
std::shared_ptr<Tweener<Vector3>> DOLocalPath(Transform* t, std::vector<Vector3> w, float d, PathType type, PathMode,
                                              int resolution) {
    return Path(t, true, std::move(w), d, type, resolution);
}

std::shared_ptr<Tweener<Vector3>> DOShakePosition(Transform* t, float d, Vector3 s, int v, float r, bool f) {
    return Shake(t, Channel::Position, d, s, v, r, f);
}
std::shared_ptr<Tweener<Vector3>> DOShakePosition(Transform* t, float d, float s, int v, float r, bool f) {
    return Shake(t, Channel::Position, d, Vector3{s, s, s}, v, r, f);
}
std::shared_ptr<Tweener<Vector3>> DOShakeRotation(Transform* t, float d, Vector3 s, int v, float r, bool f) {
    return Shake(t, Channel::Rotation, d, s, v, r, f);
}
std::shared_ptr<Tweener<Vector3>> DOShakeScale(Transform* t, float d, Vector3 s, int v, float r, bool f) {
    return Shake(t, Channel::Scale, d, s, v, r, f);
}

std::shared_ptr<Tweener<Vector3>> DOJump(Transform* t, Vector3 end, float p, int n, float d) {
    return Jump(t, false, end, p, n, d);
}
std::shared_ptr<Tweener<Vector3>> DOLocalJump(Transform* t, Vector3 end, float p, int n, float d) {
    return Jump(t, true, end, p, n, d);
}

std::shared_ptr<Tweener<Vector3>> DOPunchPosition(Transform* t, Vector3 p, float d, int v, float e) {
    return Punch(t, Channel::Position, p, d, v, e);
}
std::shared_ptr<Tweener<Vector3>> DOPunchScale(Transform* t, Vector3 p, float d, int v, float e) {
    return Punch(t, Channel::Scale, p, d, v, e);
}
std::shared_ptr<Tweener<Vector3>> DOPunchRotation(Transform* t, Vector3 p, float d, int v, float e) {
    return Punch(t, Channel::Rotation, p, d, v, e);
}

int DOKill(const Transform* t, bool complete) { return TweenEngine::Kill(static_cast<const void*>(t), complete); }

// ---- motion helpers

std::vector<Vector3> TweenMotion::ShakePoints(float duration, Vector3 strength, int vibrato, float randomness,
                                              bool fadeOut) {
    // The count of moves follows from the time: 0.5 s at vibrato 10 gives n = 5 and six points. At
    // least two moves are kept so that there is one random point between the two zero ends.
    int n = std::max(2, static_cast<int>(std::lround(std::max(0.0f, duration) * std::max(1, vibrato))));
    randomness = Mathf::Clamp(randomness, 0.0f, 180.0f);
    std::vector<Vector3> pts;
    pts.reserve(n + 1);
    pts.push_back({});
    float angle = TweenEngine::RandomRange(0, 360);
    for (int k = 1; k < n; ++k) {
        // Each direction is the reverse of the last, bent by up to `randomness` degrees. The
        // generator is seeded, so changing the number or order of these draws changes every shake
        // that follows from the same seed.
        if (k > 1) angle = angle + 180.0f + TweenEngine::RandomRange(-randomness, randomness);
        float elevation = TweenEngine::RandomRange(-randomness, randomness) * 0.5f;
        float a = angle * Mathf::Deg2Rad, e = elevation * Mathf::Deg2Rad;
        // A unit vector from heading and elevation, so each component of the offset stays within
        // the strength of its axis.
        Vector3 dir{std::cos(a) * std::cos(e), std::sin(a) * std::cos(e), std::sin(e)};
        // With n = 5 the four random points are scaled by 0.8, 0.6, 0.4 and 0.2.
        float scale = fadeOut ? 1.0f - static_cast<float>(k) / n : 1.0f;
        pts.push_back(Vector3::Scale(dir, strength) * scale);
    }
    pts.push_back({});
    return pts;
}

// Gives every pair of neighbours an equal share of t, however far apart they are. With six points,
// t = 0.5 gives f = 2.5, halfway between points 2 and 3.
Vector3 TweenMotion::AlongPoints(const std::vector<Vector3>& points, float t) {
    if (points.empty()) return {};
    if (points.size() == 1) return points[0];
    t = Mathf::Clamp01(t);
    float f = t * static_cast<float>(points.size() - 1);
    // At t = 1 the index would be the last point, with no neighbour after it; the limit selects
    // the final pair at fraction 1 instead.
    size_t i = std::min(static_cast<size_t>(f), points.size() - 2);
    return Vector3::LerpUnclamped(points[i], points[i + 1], f - static_cast<float>(i));
}

// Shares t out by length, so speed is even across long and short segments. From x = 0 through 3
// and 4 the total is 4: t = 0.5 stops at x = 2, and t = 0.9 uses up the first 3 and lands at 3.6.
// Progress outside 0 to 1 is held at the ends.
Vector3 TweenMotion::AlongPath(Vector3 start, const std::vector<Vector3>& waypoints, float t) {
    if (waypoints.empty()) return start;
    float total = 0;
    Vector3 prev = start;
    for (const Vector3& w : waypoints) {
        total += Vector3::Distance(prev, w);
        prev = w;
    }
    if (total <= 0) return waypoints.back();
    if (t >= 1) return waypoints.back();
    if (t <= 0) return start;
    float goal = t * total;
    prev = start;
    for (const Vector3& w : waypoints) {
        float seg = Vector3::Distance(prev, w);
        // A waypoint that repeats the one before has length zero and is passed over, which avoids
        // dividing by it.
        if (goal <= seg && seg > 0) return Vector3::LerpUnclamped(prev, w, goal / seg);
        goal -= seg;
        prev = w;
    }
    // Reached when rounding in the subtractions leaves a little of `goal` after the last segment.
    return waypoints.back();
}

// Returns one point plus `resolution` per segment: three waypoints at 10 give 31. With no
// waypoints only the start comes back.
std::vector<Vector3> TweenMotion::CatmullRomPoints(Vector3 start, const std::vector<Vector3>& waypoints,
                                                   int resolution) {
    std::vector<Vector3> p;
    p.reserve(waypoints.size() + 1);
    p.push_back(start);
    p.insert(p.end(), waypoints.begin(), waypoints.end());
    std::vector<Vector3> out{start};
    if (p.size() < 2) return out;
    resolution = std::max(1, resolution);
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        // The ends are mirrored so the curve leaves the first point and reaches the last one
        // heading along their segments.
        Vector3 p0 = i == 0 ? p[0] + (p[0] - p[1]) : p[i - 1];
        Vector3 p1 = p[i], p2 = p[i + 1];
        Vector3 p3 = i + 2 < p.size() ? p[i + 2] : p[i + 1] + (p[i + 1] - p[i]);
        // Starts at 1 because u = 0 is the end of the previous segment, or the start, and is
        // already in the list.
        for (int k = 1; k <= resolution; ++k) {
            float u = static_cast<float>(k) / static_cast<float>(resolution);
            float u2 = u * u, u3 = u2 * u;
            // At u = 1 the terms in p0, p1 and p3 cancel and leave p2, so every waypoint is itself
            // a sample.
            out.push_back((p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
                           (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
                          0.5f);
        }
    }
    return out;
}

// Moves each Euler angle separately by t times its difference. t isn't clamped, so an ease that
// overshoots turns past the end and comes back.
Quaternion TweenMotion::RotationAt(Quaternion start, Vector3 end, float t, RotateMode mode) {
    Vector3 s = start.EulerAngles();
    Vector3 d{end.x - s.x, end.y - s.y, end.z - s.z};
    // From a yaw of 350 to 10, the shortest way is +20, while FastBeyond360 keeps the plain
    // difference of -340.
    if (mode != RotateMode::FastBeyond360) {
        d = {Mathf::DeltaAngle(s.x, end.x), Mathf::DeltaAngle(s.y, end.y), Mathf::DeltaAngle(s.z, end.z)};
    }
    return Quaternion::Euler(s.x + d.x * t, s.y + d.y * t, s.z + d.z * t);
}

// A sine of `vibrato` half-waves under a falling 1 - t. With vibrato 2 and elasticity 0.5, t =
// 0.25 gives 0.75 and t = 0.75 gives -1 * 0.5 * 0.25 = -0.125. Elasticity 0 removes the
// back-swings.
float TweenMotion::PunchFactor(float t, int vibrato, float elasticity) {
    if (t <= 0 || t >= 1) return 0;
    float wave = std::sin(t * Mathf::PI * std::max(1, vibrato));
    if (wave < 0) wave *= Mathf::Clamp01(elasticity);
    return wave * (1 - t);
}

// A parabola repeated for each jump, 0 at take-off and landing and 1 at the top. With two jumps, t
// = 0.25 gives f = 0.5 and height 1.
float TweenMotion::JumpHeight(float t, int numJumps) {
    if (t <= 0 || t >= 1) return 0;
    float f = t * numJumps;
    f -= std::floor(f);
    return 4 * f * (1 - f);
}

}  // namespace Platform
