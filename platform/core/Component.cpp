/*
 * Answers a component's questions through its owning object and turns behaviour calls into hooks,
 * queued starts and routine requests. SetEnabled stores the flag first and runs hooks only for an
 * awake behaviour in an active hierarchy. Routines and delayed calls go to Routines with the
 * behaviour as host, so they can be stopped per behaviour.
 */
#include "platform/core/Component.h"

#include "platform/core/ComponentTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/HierarchyVersion.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/routines/Routine.h"

namespace Platform {

namespace {
// A static string, because ObjectName returns a reference that must outlive the call even without
// an owner.
const std::string& EmptyName() {
    static const std::string empty;
    return empty;
}
}  // namespace

Transform* Component::GetTransform() const { return m_owner ? m_owner->GetTransform() : nullptr; }

const std::string& Component::ObjectName() const { return m_owner ? m_owner->Name() : EmptyName(); }

std::string Component::ToString() const { return ObjectName() + " (" + ShortNameOf(DottedName(typeid(*this))) + ")"; }

// The lookup uses the dynamic type, so a derived component is cloned as itself. Returns null for a
// type that is unregistered or has no factory, such as an abstract one.
std::unique_ptr<Component> Component::CloneComponent(const std::function<Object*(Object*)>& remap) const {
    const ComponentTypeInfo* info = ComponentTypes::Find(typeid(*this));
    if (!info || !info->create) return nullptr;
    std::unique_ptr<Component> copy = info->create();
    if (info->copyFields) info->copyFields(*this, *copy, remap);
    return copy;
}

void Component::DestroyNow() {
    if (m_owner) {
        m_owner->RemoveComponent(this);
    } else {
        MarkDead();
        TouchHierarchy();
    }
}

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (!Owner() || !Owner()->ActiveInHierarchy() || !IsAwake()) return;
    if (enabled) {
        // m_enabledInvoked keeps OnEnable and OnDisable paired, so neither runs twice in a row
        // from here.
        if (!m_enabledInvoked) ComponentHooks::Enable(this);
        // Start runs later, in the frame's start pass. If OnEnable has just switched the behaviour
        // off again, that pass skips it. A behaviour already started or queued is not added twice.
        Engine::QueueStart(this);
    } else if (m_enabledInvoked) {
        ComponentHooks::Disable(this);
    }
}

bool Behaviour::IsActiveAndEnabled() const { return m_enabled && Owner() && Owner()->ActiveInHierarchy(); }

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!Owner() || !Owner()->ActiveInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the the game object '" + ObjectName() + "' is inactive!",
                   this);
        return {};
    }
    return Routines::Start(this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) { Routines::Stop(handle); }
void Behaviour::StopAllRoutines() { Routines::StopAll(this); }

void Behaviour::Invoke(std::function<void()> fn, float delaySeconds) {
    // Zero is the repeat rate, unused by meaning here since false asks for a single call.
    Routines::Invoke(this, std::move(fn), delaySeconds, 0, false);
}
void Behaviour::InvokeRepeating(std::function<void()> fn, float delaySeconds, float repeatRate) {
    Routines::Invoke(this, std::move(fn), delaySeconds, repeatRate, true);
}
void Behaviour::CancelInvoke() { Routines::CancelInvokes(this); }
bool Behaviour::IsInvoking() const { return Routines::IsInvoking(this); }

}  // namespace Platform
