#pragma once

#include "platform/math/Vector.h"

namespace Tovasi {

// What a looping-state behaviour needs of the animation controller running the state.
class IAnimatorStatePlayer {
public:
    virtual ~IAnimatorStatePlayer() = default;
    // Cross-fades (zero duration) into `stateHash` on `layer` at the normalised time `offset`.
    virtual void CrossFade(int stateHash, float duration, int layer, float offset) = 0;
};

// Starts copies of a looping animation state at random offsets, so they run out of step. The
// controller calls OnStateUpdate on every update of the state it is attached to.
class RandomStartAnim {
public:
    Platform::Vector2 RandomMinMax{0, 1};

    void OnStateUpdate(IAnimatorStatePlayer& animator, float normalizedTime, int stateHash, int layer);

private:
    float m_normalizedTime = 1;
};

}  // namespace Tovasi
