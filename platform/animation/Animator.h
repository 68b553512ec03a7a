#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Reflect.h"

namespace Platform {

// An authored animation state machine, "PATH.controller.json" in the content:
//   { "parameters": [ { "name": "Open", "type": "Trigger" },            // Float, Int, Bool, Trigger
//                     { "name": "Speed", "type": "Float", "defaultFloat": 1 } ],  // also defaultInt, defaultBool
//     "layers": [ {
//       "name": "Base", "defaultState": "Idle",
//       "states": [ { "name": "Idle", "length": 1, "loop": true, "speed": 1,
//                     "events": [ { "time": 0.5, "function": "Trigger", "stringParameter": "Step" } ] } ],
//                     // an event calls the named operation on the animator's object (its first component
//                     // that binds it), at that normalised time, with stringParameter, floatParameter or
//                     // intParameter as the operation takes
//       "transitions": [ { "from": "Idle", "to": "Open", "hasExitTime": false, "exitTime": 1, "duration": 0,
//                          "conditions": [ { "parameter": "Open", "mode": "If", "threshold": 0 } ] } ] } ] }
// A transition "from" "Any" leaves whichever state is current. Condition modes: If, IfNot (bools
// and triggers), Greater, Less (floats and ints), Equals, NotEqual (ints). A transition with an
// exit time waits until the state's normalised time reaches it; a duration (seconds) runs both
// states until it has passed. A trigger stays set until a transition uses it.
enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
PLATFORM_ENUM(AnimatorControllerParameterType, Float, Int, Bool, Trigger)

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };
PLATFORM_ENUM(AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual)

struct AnimatorControllerParameter {
    AnimatorControllerParameter() = default;
    AnimatorControllerParameter(std::string n, AnimatorControllerParameterType t) : name(std::move(n)), type(t) {}

    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;

    template <class V>
    void Reflect(V& v) {
        v("name", name);
        v("type", type);
        v("defaultFloat", defaultFloat);
        v("defaultInt", defaultInt);
        v("defaultBool", defaultBool);
    }
};

struct AnimationEvent {
    float time = 0;  // normalised
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;

    template <class V>
    void Reflect(V& v) {
        v("time", time);
        v("function", functionName);
        v("stringParameter", stringParameter);
        v("floatParameter", floatParameter);
        v("intParameter", intParameter);
    }
};

struct AnimatorState {
    AnimatorState() = default;
    AnimatorState(std::string n, float len = 1, bool loops = false) : name(std::move(n)), length(len), loop(loops) {}

    std::string name;
    float length = 1;  // seconds of one pass at speed 1
    bool loop = false;
    float speed = 1;
    std::vector<AnimationEvent> events;

    template <class V>
    void Reflect(V& v) {
        v("name", name);
        v("length", length);
        v("loop", loop);
        v("speed", speed);
        v("events", events);
    }
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;

    template <class V>
    void Reflect(V& v) {
        v("parameter", parameter);
        v("mode", mode);
        v("threshold", threshold);
    }
};

struct AnimatorStateTransition {
    std::string from;  // a state of the layer, or "Any"
    std::string to;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;  // seconds
    std::vector<AnimatorCondition> conditions;

    template <class V>
    void Reflect(V& v) {
        v("from", from);
        v("to", to);
        v("hasExitTime", hasExitTime);
        v("exitTime", exitTime);
        v("duration", duration);
        v("conditions", conditions);
    }
};

struct AnimatorControllerLayer {
    std::string name = "Base Layer";
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> transitions;

    template <class V>
    void Reflect(V& v) {
        v("name", name);
        v("defaultState", defaultState);
        v("states", states);
        v("transitions", transitions);
    }
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;

    template <class V>
    void Reflect(V& v) {
        v("parameters", parameters);
        v("layers", layers);
    }
    // Logs states, parameters and transitions that name nothing (once, after loading).
    void OnLoaded() override;
};

template <>
struct ResourceLoader<AnimatorController> {
    static std::shared_ptr<AnimatorController> Load(const std::string& path);
};

// What the animator reports of a layer's current state.
struct AnimatorStateInfo {
    int fullPathHash = 0;  // hash of "Layer.State"
    int shortNameHash = 0;
    float length = 0;  // seconds of one pass, speeds included
    float normalizedTime = 0;
    float speed = 1;
    bool loop = false;
    bool IsName(const std::string& name) const;
};

class Animator;

// Code attached to one state: told when the state is entered, updated each frame and left.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
};

// Runs an authored state machine on its object. Time advances with scaled game time (times
// `speed`) in the frame loop; a disabled animator stands still.
class Animator : public Behaviour {
public:
    std::shared_ptr<AnimatorController> controller;
    float speed = 1;

    template <class V>
    void Reflect(V& v) {
        v("controller", controller);
        v("speed", speed);
    }

    // The animation system's hash of a state or parameter name.
    static int StringToHash(const std::string& name);

    void SetController(std::shared_ptr<AnimatorController> c);
    bool HasController() const { return controller != nullptr; }
    int LayerCount() const { return static_cast<int>(m_layers.size()); }
    bool HasState(int layer, int stateHash) const;
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // Makes the state current at once on `layer` at `normalizedTime`, restarting it when it is
    // current already. A state the layer lacks is logged and nothing changes.
    void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0);
    void Play(int stateHash, int layer = 0, float normalizedTime = 0);
    // Moves to the state over `duration` seconds, starting it at `normalizedTimeOffset`.
    void CrossFade(int stateHash, float duration, int layer = 0, float normalizedTimeOffset = 0);

    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    void SetBool(const std::string& name, bool value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool GetBool(const std::string& name) const;

    // Attaches code to a state of a layer, by its name.
    void AddStateBehaviour(int layer, const std::string& stateName, std::shared_ptr<StateMachineBehaviour> b);

    // Raised with the state and its layer when a layer enters and leaves a state.
    Event<const AnimatorStateInfo&, int> OnStateEntered;
    Event<const AnimatorStateInfo&, int> OnStateExited;

    // Advances every layer by `dt` seconds (the frame loop does this each frame).
    void StepTime(float dt);

protected:
    void Awake() override;
    void Update() override;

private:
    struct Param {
        AnimatorControllerParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Layer {
        int current = -1;
        float time = 0;  // normalised
        bool fresh = true;
        int next = -1;  // target of a running transition
        float nextTime = 0;
        bool nextFresh = true;
        float fadeElapsed = 0;
        float fadeDuration = 0;
        std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>> behaviours;  // by state
    };

    void Build();
    bool EnterDefaults();
    int FindState(int layer, int hash) const;
    AnimatorStateInfo InfoOf(int layer, int state, float time) const;
    float Length(int layer, int state) const;
    void Enter(int layer, int state, float time);
    void Exit(int layer, int state, float time);
    void Advance(int layer, int state, float& time, bool& fresh, float dt);
    void FireEvent(const AnimationEvent& e);
    bool CheckTransitions(int layer);
    bool Holds(const AnimatorCondition& c) const;
    Param* FindParam(const std::string& name, AnimatorControllerParameterType type, const char* op);
    const Param* FindParam(const std::string& name) const;

    std::shared_ptr<AnimatorController> m_built;
    std::vector<Layer> m_layers;
    std::map<std::string, Param> m_params;
    bool m_entered = false;
};

}  // namespace Platform
