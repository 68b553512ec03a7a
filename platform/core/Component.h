#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace Platform {

class SceneObject;
class Transform;
class Routine;
class RoutineHandle;

// A part of a scene object. Hooks, in the order the engine runs them:
// Awake (creation, once, when the object is first active), OnEnable, Start (behaviours,
// once before their first frame), Update and LateUpdate (behaviours, each frame),
// OnDisable, OnDestroy, and OnApplicationQuit (behaviours). An override calls its base first.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other) {}
    ~Component() override = default;

    SceneObject* Owner() const { return m_owner; }
    Transform* GetTransform() const;

    // The owner's name: a component is named after its object.
    const std::string& ObjectName() const;
    std::string ToString() const override;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Enabled for behaviours; always true for plain components.
    virtual bool IsEnabledSelf() const { return true; }
    bool IsAwake() const { return m_awake; }

    // Deep copy for Instantiate: a new component of the same type with its fields copied.
    // `remap` maps objects of the original tree to their copies.
    virtual std::unique_ptr<Component> CloneComponent(const std::function<Object*(Object*)>& remap) const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    void DestroyNow() override;

    bool m_enabledInvoked = false;  // OnEnable ran without a matching OnDisable

private:
    friend class SceneObject;
    friend class Transform;
    friend class Engine;
    friend struct ComponentHooks;
    SceneObject* m_owner = nullptr;
    bool m_awake = false;
};

// A component that can be enabled and disabled, takes part in the frame loop and hosts routines.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), m_enabled(other.m_enabled) {}
    ~Behaviour() override;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsEnabledSelf() const override { return m_enabled; }
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return m_started; }

    // Runs the routine to its first wait at once; it then ends with this behaviour
    // (destroyed, or its object deactivated). An inactive host logs an error and runs nothing.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Delayed and repeating calls in game time, cancelled with CancelInvoke or the behaviour.
    void Invoke(std::function<void()> fn, float delaySeconds);
    void InvokeRepeating(std::function<void()> fn, float delaySeconds, float repeatRate);
    void CancelInvoke();
    bool IsInvoking() const;

protected:
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnApplicationQuit() {}

private:
    friend class Engine;
    friend class SceneObject;
    friend struct ComponentHooks;
    bool m_enabled = true;
    bool m_started = false;
    bool m_startQueued = false;
};

// Engine-side access to the protected hooks.
struct ComponentHooks {
    static void Awake(Component* c) {
        c->m_awake = true;
        c->Awake();
    }
    static void Enable(Component* c) {
        c->m_enabledInvoked = true;
        c->OnEnable();
    }
    static void Disable(Component* c) {
        c->m_enabledInvoked = false;
        c->OnDisable();
    }
    static void Destroy(Component* c) { c->OnDestroy(); }
    static void Start(Behaviour* b) {
        b->m_started = true;
        b->Start();
    }
    static void Update(Behaviour* b) { b->Update(); }
    static void LateUpdate(Behaviour* b) { b->LateUpdate(); }
    static void Quit(Behaviour* b) { b->OnApplicationQuit(); }
    static bool& StartQueued(Behaviour* b) { return b->m_startQueued; }
};

}  // namespace Platform
