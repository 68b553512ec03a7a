#pragma once

#include <vector>

#include "platform/tween/Ease.h"

namespace Platform {

// An authored easing curve: keys (time, value) joined by straight lines, flat outside them.
// The default is the straight line through (0, 0) and (1, 1).
struct EaseCurve {
    struct Key {
        float time = 0;
        float value = 0;
        template <class V>
        void Reflect(V& v) {
            v("time", time);
            v("value", value);
        }
    };
    std::vector<Key> keys;

    EaseCurve() {
        keys.reserve(2);
        keys.push_back(Key{0, 0});
        keys.push_back(Key{1, 1});
    }

    static EaseCurve Linear() { return {}; }
    float Evaluate(float t) const {
        if (keys.empty()) return t;
        if (t <= keys.front().time) return keys.front().value;
        for (size_t i = 1; i < keys.size(); ++i) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            if (t <= b.time) {
                float span = b.time - a.time;
                return span > 0 ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
            }
        }
        return keys.back().value;
    }
    // For Tween::SetEase.
    EaseFunction AsEase() const {
        EaseCurve copy = *this;
        return [copy](float t) { return copy.Evaluate(t); };
    }

    template <class V>
    void Reflect(V& v) {
        v("keys", keys);
    }
};

}  // namespace Platform
