#pragma once

#include <vector>

#include "platform/animation/AnimationCurve.h"
#include "platform/tween/Ease.h"

namespace Platform {

// An authored easing curve: keys (time, value, and the slopes arriving and leaving each key)
// joined by cubic segments as the animation curve joins them; flat outside the keys.
// The default is the straight line through (0, 0) and (1, 1).
struct EaseCurve {
    struct Key {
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
    std::vector<Key> keys;

    EaseCurve() {
        keys.reserve(2);
        keys.push_back(Key{0, 0, 1, 1});
        keys.push_back(Key{1, 1, 1, 1});
    }

    static EaseCurve Linear() { return {}; }
    float Evaluate(float t) const {
        if (keys.empty()) return t;
        return AsCurve().Evaluate(t);
    }
    // For Tween::SetEase.
    EaseFunction AsEase() const {
        if (keys.empty()) return [](float t) { return t; };
        AnimationCurve curve = AsCurve();
        return [curve](float t) { return curve.Evaluate(t); };
    }

    template <class V>
    void Reflect(V& v) {
        v("keys", keys);
    }

private:
    AnimationCurve AsCurve() const {
        std::vector<Keyframe> k;
        k.reserve(keys.size());
        for (const Key& key : keys) k.push_back(Keyframe{key.time, key.value, key.inTangent, key.outTangent});
        return AnimationCurve(std::move(k));
    }
};

}  // namespace Platform
