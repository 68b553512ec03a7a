/*
 * Passes authored events on to an animator's parameters. AnimatorParamTrigger finds the animator
 * on its own object in Awake, so its setters do nothing before that, while AnimatorRandomTrigger
 * uses an authored reference. Both skip the call when the animator is gone.
 */
#include "services/common/AnimatorTriggers.h"

#include "platform/core/SceneObject.h"
#include "platform/random/Random.h"
#include "platform/serial/Register.h"

namespace Tovasi {

Platform::Animator* FindAnimatorParameters(const Platform::Component& near) {
    return near.Owner() ? near.Owner()->GetComponent<Platform::Animator>() : nullptr;
}

void AnimatorParamTrigger::Awake() {
    Behaviour::Awake();
    m_animator = FindAnimatorParameters(*this);
}

void AnimatorParamTrigger::SetFloat(float value) {
    if (auto* a = m_animator.Get()) a->SetFloat(ParameterName, value);
}

void AnimatorParamTrigger::SetBool(bool flag) {
    if (auto* a = m_animator.Get()) a->SetBool(ParameterName, flag);
}

void AnimatorRandomTrigger::SetAnimatorTrigger() {
    // The upper bound is exclusive: min 0 and max 3 give 0, 1 or 2.
    if (Platform::Animator* target = animator.Get()) target->SetInteger(paramName, Platform::Random::Range(min, max));
}

}  // namespace Tovasi

PLATFORM_REGISTER_COMPONENT(Tovasi::AnimatorParamTrigger)
PLATFORM_REGISTER_COMPONENT(Tovasi::AnimatorRandomTrigger)
