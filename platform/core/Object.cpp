/*
 * Gives engine objects rising ids and two ways to die: Destroy flags the object and queues it with
 * the engine, while DestroyImmediate flags it and runs DestroyNow before returning. Both ignore
 * null and dead objects.
 */
#include "platform/core/Object.h"

#include <atomic>

#include "platform/core/Engine.h"
#include "platform/core/TypeName.h"

namespace Platform {

namespace {
std::atomic<int> g_nextInstanceId{1};
}

Object::Object() : m_instanceId(g_nextInstanceId++) {}
// A copy shares the name but gets its own id and liveness flag.
Object::Object(const Object& other) : Trackable(other), m_name(other.m_name), m_instanceId(g_nextInstanceId++) {}
Object::~Object() = default;

std::string Object::ToString() const { return Name() + " (" + ShortNameOf(DottedName(typeid(*this))) + ")"; }

void Object::Destroy(Object* obj) { Destroy(obj, 0.0f); }

void Object::Destroy(Object* obj, float delaySeconds) {
    if (!obj || !obj->IsAlive()) return;
    obj->m_destroyRequested = true;
    Engine::QueueDestroy(obj, delaySeconds);
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    obj->m_destroyRequested = true;
    obj->DestroyNow();
}

void Object::DestroyNow() { MarkDead(); }

}  // namespace Platform
