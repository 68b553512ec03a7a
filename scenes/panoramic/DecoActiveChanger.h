#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "storydata/settings/PanoramicSetting.h"

namespace Tovasi::Panoramics {

// A group of decoration objects shown or hidden together (its own object is switched).
class DecoActiveGroup : public Platform::Behaviour {
public:
    template <class V>
    void Reflect(V&) {}
};

struct DecoActiveInfo {
    PanoramicState State = PanoramicState::LightTurnOn;
    Platform::Ref<DecoActiveGroup> Target;
    template <class V>
    void Reflect(V& v) {
        v("State", State);
        v("Target", Target);
    }
};

// Shows the decoration group of a light or weather state and hides the others below it.
class DecoActiveChanger : public Platform::Behaviour {
public:
    void Change(PanoramicState state);
    template <class V>
    void Reflect(V& v) {
        v("m_default", m_default);
        v("m_changers", m_changers);
    }

private:
    Platform::Ref<DecoActiveGroup> m_default;
    std::vector<DecoActiveInfo> m_changers;
};

}  // namespace Tovasi::Panoramics
