#pragma once

#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace Tovasi {

// Fires an animation trigger for memory scenes and NPCs, and ends a transfer from an authored event.
class AnimatorTrigger : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Animator> m_animator;
    std::string m_param;
    std::string m_key;

    void Play();
    // Raises the story's Transfer_End with `m_key` (bound to animation events by authors).
    void Transfer_End();

    template <class V>
    void Reflect(V& v) {
        v("m_animator", m_animator);
        v("m_param", m_param);
        v("m_key", m_key);
    }
    static void Bind(Platform::BindTable& b) {
        b("Play", &AnimatorTrigger::Play);
        b("Transfer_End", &AnimatorTrigger::Transfer_End);
    }
};

}  // namespace Tovasi
