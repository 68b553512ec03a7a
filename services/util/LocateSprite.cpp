/*
 * Has UpdateManager call Step from Awake until OnDestroy, placing the object m_radius along its
 * own forward direction.
 */
#include "services/util/LocateSprite.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/serial/Register.h"
#include "storydata/events/UpdateManager.h"

namespace Tovasi {

PLATFORM_REGISTER_COMPONENT(LocateSprite)

void LocateSprite::Awake() {
    Behaviour::Awake();
    UpdateManager::RegisterUpdate({this, &LocateSprite::Step});
    m_registered = true;
}

void LocateSprite::OnDestroy() {
    Behaviour::OnDestroy();
    if (m_registered) UpdateManager::UnregisterUpdate({this, &LocateSprite::Step});
    m_registered = false;
}

void LocateSprite::Step() {
    Platform::Transform* t = GetTransform();
    // Only the rotation and radius count here; a position set elsewhere is overwritten on the next
    // step.
    t->SetPosition(t->Forward() * m_radius);
}

}  // namespace Tovasi
