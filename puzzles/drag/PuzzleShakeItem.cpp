/*
 * Shakes a transform's local position, rotation and scale in one sequence and restores the
 * recorded pose when the shake is cancelled. A non-null m_shake marks a running shake and tells
 * that the recorded pose is current.
 */
#include "puzzles/drag/PuzzleShakeItem.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"

namespace Tovasi::Puzzles {

PLATFORM_REGISTER_COMPONENT(PuzzleShakeItem)

void PuzzleShakeItem::Shake(const ShakeParameter& positionParam, const ShakeParameter& rotationParam,
                            const ShakeParameter& scaleParam) {
    // Has to come before the pose is recorded: otherwise a second Shake during the first would
    // store a displaced pose as the origin.
    CancelShake();
    Platform::Transform* t = GetTransform();
    m_originPosition = t->LocalPosition();
    m_originRotation = t->LocalRotation();
    m_originScale = t->LocalScale();
    auto sequence = Platform::Sequence::Create();
    sequence->Join(Platform::DOShakePosition(t, positionParam.duration, positionParam.strength, positionParam.vibito,
                                             positionParam.randomness, true));
    sequence->Join(Platform::DOShakeRotation(t, rotationParam.duration, rotationParam.strength, rotationParam.vibito,
                                             rotationParam.randomness, true));
    sequence->Join(Platform::DOShakeScale(t, scaleParam.duration, scaleParam.strength, scaleParam.vibito,
                                          scaleParam.randomness, true));
    sequence->SetLink(this);
    Platform::Sequence* self = sequence.get();
    sequence->OnComplete([this, self] {
        // Clears the handle only if it still belongs to this sequence, so a newer shake is not
        // forgotten.
        if (m_shake.get() == self) m_shake.reset();
    });
    m_shake = sequence;
}

void PuzzleShakeItem::CancelShake() {
    // With no shake running the transform is left alone, so an old recorded pose never overwrites
    // a later move.
    if (!m_shake) return;
    auto shake = std::move(m_shake);
    m_shake.reset();
    shake->Kill();
    Platform::Transform* t = GetTransform();
    t->SetLocalPosition(m_originPosition);
    t->SetLocalRotation(m_originRotation);
    t->SetLocalScale(m_originScale);
}

}  // namespace Tovasi::Puzzles
