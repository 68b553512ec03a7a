/*
 * Passes authored values to an animation state machine through its parameter interface, doing
 * nothing when there is none. One trigger finds the machine on its own object in Awake; the other
 * uses the component assigned to it.
 */
#include "story/common/AnimatorTriggers.h"

#include "platform/core/SceneObject.h"
#include "platform/random/Random.h"
#include "platform/serial/Register.h"

namespace Tovasi {

IAnimatorValueParameters* FindAnimatorParameters(const Platform::Component& near) {
    if (!near.Owner()) return nullptr;
    for (Platform::Component* c : near.Owner()->GetComponents<Platform::Component>())
        if (auto* p = dynamic_cast<IAnimatorValueParameters*>(c)) return p;
    return nullptr;
}

void AnimatorParamTrigger::Awake() {
    Behaviour::Awake();
    m_animatorComponent = dynamic_cast<Platform::Component*>(FindAnimatorParameters(*this));
}

IAnimatorValueParameters* AnimatorParamTrigger::Animator() const {
    return dynamic_cast<IAnimatorValueParameters*>(m_animatorComponent.Get());
}

void AnimatorParamTrigger::SetFloat(float value) {
    if (auto* a = Animator()) a->SetFloat(ParameterName, value);
}

void AnimatorParamTrigger::SetBool(bool flag) {
    if (auto* a = Animator()) a->SetBool(ParameterName, flag);
}

void AnimatorRandomTrigger::SetAnimatorTrigger() {
    auto* target = dynamic_cast<IAnimatorValueParameters*>(animator.Get());
    // The upper bound is excluded: min 0 and max 3 give 0, 1 or 2.
    if (target) target->SetInteger(paramName, Platform::Random::Range(min, max));
}

}  // namespace Tovasi

PLATFORM_REGISTER_COMPONENT(Tovasi::AnimatorParamTrigger)
PLATFORM_REGISTER_COMPONENT(Tovasi::AnimatorRandomTrigger)
