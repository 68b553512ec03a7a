#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"
#include "puzzles/drag/PuzzleDragTypes.h"

namespace Tovasi::Puzzles {

// A part of a draggable item that shakes (position, rotation and scale together) and can be
// put back exactly where it was.
class PuzzleShakeItem : public Platform::Behaviour {
public:
    void Shake(const ShakeParameter& positionParam, const ShakeParameter& rotationParam,
               const ShakeParameter& scaleParam);
    void CancelShake();
    bool IsShaking() const { return m_shake != nullptr; }

    template <class V>
    void Reflect(V&) {}

private:
    Platform::SequencePtr m_shake;
    Platform::Vector3 m_originPosition;
    Platform::Vector3 m_originScale{1, 1, 1};
    Platform::Quaternion m_originRotation;
};

}  // namespace Tovasi::Puzzles
