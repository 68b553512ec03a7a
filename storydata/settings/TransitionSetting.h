#pragma once

// Named presets of the view transitions between story steps.

#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/serial/Reflect.h"
#include "platform/tween/Ease.h"

namespace Tovasi {

struct TransitionInfo {
    std::string Key;
    float Duration = 0;
    Platform::Ease Curve = Platform::Ease::Linear;

    // No key, an immediate fade.
    static const TransitionInfo DEFAULT;

    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("Duration", Duration);
        v("Curve", Curve);
    }
};
inline const TransitionInfo TransitionInfo::DEFAULT{};

class TransitionSetting : public Platform::Asset {
public:
    std::vector<TransitionInfo> Infos;
    template <class V>
    void Reflect(V& v) {
        v("Infos", Infos);
    }
};

}  // namespace Tovasi
