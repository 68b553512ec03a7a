#pragma once

#include <vector>

#include "platform/serial/Reflect.h"
#include "platform/tween/Ease.h"

namespace Platform {

// How a curve continues before its first key and after its last key.
enum class WrapMode {
    Default = 0,
    Clamp = 1,
    Loop = 2,
    PingPong = 4,
    ClampForever = 8,
};
PLATFORM_ENUM(WrapMode, Default, Clamp, Loop, PingPong, ClampForever)

// One key of a curve: its value at a time, and the slopes arriving (in) and leaving (out).
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    template <class V>
    void Reflect(V& v) {
        v("time", time);
        v("value", value);
        v("inTangent", inTangent);
        v("outTangent", outTangent);
    }
};

// A curve of keys joined by cubic Hermite segments (the slope at each end of a segment is the
// leaving key's out tangent and the arriving key's in tangent). Keys are kept ordered by time.
class AnimationCurve {
public:
    std::vector<Keyframe> keys;
    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k);

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    int length() const { return static_cast<int>(keys.size()); }
    // Inserts a key in time order (a key at an existing time is refused); answers its index or -1.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    // An empty curve evaluates to 0.
    float Evaluate(float time) const;
    // The time of the last key (0 when empty).
    float LastKeyTime() const;
    // For Tween::SetEase: the curve over 0..1 as the eased fraction.
    EaseFunction AsEase() const;

    template <class V>
    void Reflect(V& v) {
        v("keys", keys);
        v("preWrapMode", preWrapMode);
        v("postWrapMode", postWrapMode);
    }
    // Orders keys by time (authored files may list them in any order).
    void SortKeys();
};

}  // namespace Platform
