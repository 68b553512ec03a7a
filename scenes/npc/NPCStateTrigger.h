#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/serial/Reflect.h"

namespace Tovasi::NPCs {

struct NPCStateTrigger_ActiveParam {
    Platform::Ref<Platform::SceneObject> Target;
    bool Active = true;
    template <class V>
    void Reflect(V& v) {
        v("Target", Target);
        v("Active", Active);
    }
};

// An authored list of objects to switch on or off together, for scene scripts.
struct NPCStateTrigger {
    std::vector<NPCStateTrigger_ActiveParam> m_activeGameobjects;

    // Switches each target that is still there, in list order.
    void Trigger() const {
        for (const auto& param : m_activeGameobjects)
            if (Platform::SceneObject* target = param.Target.Get()) target->SetActive(param.Active);
    }

    template <class V>
    void Reflect(V& v) {
        v("m_activeGameobjects", m_activeGameobjects);
    }
};

}  // namespace Tovasi::NPCs
