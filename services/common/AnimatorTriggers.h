#pragma once

#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace Tovasi {

// The object's animator, or null.
Platform::Animator* FindAnimatorParameters(const Platform::Component& near);

// Sets one parameter of its object's state machine from authored events.
class AnimatorParamTrigger : public Platform::Behaviour {
public:
    std::string ParameterName;

    void SetFloat(float value);
    void SetBool(bool flag);
    void Test() { SetFloat(-1.1f); }

    template <class V>
    void Reflect(V& v) {
        v("ParameterName", ParameterName);
    }
    static void Bind(Platform::BindTable& b) {
        b("SetFloat", &AnimatorParamTrigger::SetFloat);
        b("SetBool", &AnimatorParamTrigger::SetBool);
        b("Test", &AnimatorParamTrigger::Test);
    }

protected:
    void Awake() override;

private:
    // The state machine, held weakly: it may go before this component.
    Platform::Ref<Platform::Animator> m_animator;
};

// Sets an int parameter to a random value in [min, max).
class AnimatorRandomTrigger : public Platform::Behaviour {
public:
    int min = 0;
    int max = 0;
    Platform::Ref<Platform::Animator> animator;
    std::string paramName;

    void SetAnimatorTrigger();

    template <class V>
    void Reflect(V& v) {
        v("min", min);
        v("max", max);
        v("animator", animator);
        v("paramName", paramName);
    }
    static void Bind(Platform::BindTable& b) { b("SetAnimatorTrigger", &AnimatorRandomTrigger::SetAnimatorTrigger); }
};

}  // namespace Tovasi
