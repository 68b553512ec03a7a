#pragma once

#include <string>

#include "services/components/EventTriggerBehaviourBase.h"

namespace Tovasi::Audio {

// Plays a one-shot sound each time its configured trigger source fires (pointer, contact of a
// tagged object, NPC click or a custom call), within the base's trigger count.
class ZEBSoundEventTrigger : public EventTriggerBehaviourBase {
public:
    std::string SoundName;

    template <class V>
    void Reflect(V& v) {
        EventTriggerBehaviourBase::Reflect(v);
        v("SoundName", SoundName);
    }

protected:
    void Awake() override;
};

}  // namespace Tovasi::Audio
