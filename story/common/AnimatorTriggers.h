#pragma once

#include <string>

#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace Tovasi {

// What these setters need of an animation state machine on the same object: its float, bool
// and int parameters by name. The object's animation component implements it.
class IAnimatorValueParameters {
public:
    virtual ~IAnimatorValueParameters() = default;
    virtual void SetFloat(const std::string& name, float value) = 0;
    virtual void SetBool(const std::string& name, bool value) = 0;
    virtual void SetInteger(const std::string& name, int value) = 0;
};

// The first component of the object that is such a state machine, or null.
IAnimatorValueParameters* FindAnimatorParameters(const Platform::Component& near);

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
    IAnimatorValueParameters* Animator() const;
    // The state machine, held weakly: it may go before this component.
    Platform::Ref<Platform::Component> m_animatorComponent;
};

// Sets an int parameter to a random value in [min, max).
class AnimatorRandomTrigger : public Platform::Behaviour {
public:
    int min = 0;
    int max = 0;
    // The state machine (a component implementing IAnimatorValueParameters).
    Platform::Ref<Platform::Component> animator;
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
