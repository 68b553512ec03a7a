#pragma once

#include "platform/animation/Animator.h"
#include "platform/math/Vector.h"

namespace Tovasi {

// Attached to a looping state: each time the state starts a pass, it jumps to a random offset,
// so copies of it run out of step.
class RandomStartAnim : public Platform::StateMachineBehaviour {
public:
    Platform::Vector2 RandomMinMax{0, 1};

    void OnStateUpdate(Platform::Animator& animator, const Platform::AnimatorStateInfo& state, int layer) override;

private:
    float m_normalizedTime = 1;
};

}  // namespace Tovasi
