/*
 * Evaluates keyframe curves: a time outside the keys is first wrapped or clamped into their range,
 * then the segment around it is found by binary search and interpolated with a cubic Hermite
 * polynomial. The constructor sorts the keys, but the list can also be filled out of order, so
 * Evaluate checks the order itself before searching.
 */
#include "platform/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Platform {

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) { SortKeys(); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero in the slope, so one key with the first value is returned.
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0, 0}});
    float slope = (v1 - v0) / (t1 - t0);
    // Both facing tangents equal the slope, which makes the cubic a straight line: from (0, 0) to
    // (2, 10) the slope is 5 and time 1 gives 5.
    return AnimationCurve({Keyframe{t0, v0, 0, slope}, Keyframe{t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0, 0}});
    // Flat tangents at both ends give a slow start and stop: from (0, 0) to (1, 1), time 0.25
    // gives 0.15625.
    return AnimationCurve({Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({Keyframe{t0, value, 0, 0}, Keyframe{t1, value, 0, 0}});
}

void AnimationCurve::SortKeys() {
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }

// Returns the new key's index, or -1 when the time is not finite or already taken. The binary
// search needs keys that are already sorted.
int AnimationCurve::AddKey(const Keyframe& key) {
    if (!std::isfinite(key.time)) return -1;
    auto it =
        std::lower_bound(keys.begin(), keys.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == key.time) return -1;
    it = keys.insert(it, key);
    return static_cast<int>(it - keys.begin());
}

namespace {
// Maps a time outside [start, end] back inside by a wrap mode.
float WrapTime(float t, float start, float end, WrapMode mode) {
    float span = end - start;
    if (span <= 0) return start;
    switch (mode) {
        case WrapMode::Loop: {
            float r = std::fmod(t - start, span);
            // fmod keeps the sign of its first operand: in a range of 0 to 2, time -0.5 leaves
            // -0.5 and becomes 1.5.
            if (r < 0) r += span;
            return start + r;
        }
        case WrapMode::PingPong: {
            float r = std::fmod(t - start, 2 * span);
            if (r < 0) r += 2 * span;
            // The second half of the double span runs backwards: in a range of 0 to 2, time 3 maps
            // to 4 - 3 = 1.
            return start + (r <= span ? r : 2 * span - r);
        }
        default:
            return std::clamp(t, start, end);
    }
}

float Hermite(const Keyframe& a, const Keyframe& b, float t) {
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;  // stepped segment
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are value per unit of time, so they are scaled by the segment length to match s,
    // which runs from 0 to 1.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}
}  // namespace

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (keys.size() == 1 || !std::isfinite(time)) return keys.front().value;
    auto byTime = [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; };
    if (!std::is_sorted(keys.begin(), keys.end(), byTime)) {
        // Authored files may list keys in any order.
        AnimationCurve sorted(keys);
        // The constructor takes keys only, so the wrap modes are carried over by hand.
        sorted.preWrapMode = preWrapMode;
        sorted.postWrapMode = postWrapMode;
        return sorted.Evaluate(time);
    }
    float start = keys.front().time, end = keys.back().time;
    if (time < start)
        time = WrapTime(time, start, end, preWrapMode);
    else if (time > end)
        time = WrapTime(time, start, end, postWrapMode);
    // Finds the first key later than the time, so among keys with equal times the last one starts
    // the segment.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    if (it == keys.begin()) return keys.front().value;
    if (it == keys.end()) return keys.back().value;
    return Hermite(*(it - 1), *it, time);
}

float AnimationCurve::LastKeyTime() const {
    if (keys.empty()) return 0;
    float last = keys.front().time;
    for (const Keyframe& k : keys) last = std::max(last, k.time);
    return last;
}

EaseFunction AnimationCurve::AsEase() const {
    // The function owns a copy, so later edits to this curve do not reach it. An empty curve eases
    // linearly, whereas Evaluate would give 0.
    AnimationCurve copy = *this;
    if (copy.keys.empty()) return [](float t) { return t; };
    return [copy](float t) { return copy.Evaluate(t); };
}

}  // namespace Platform
