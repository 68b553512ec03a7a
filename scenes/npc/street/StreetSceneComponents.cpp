/*
 * Times the player's gaze on a figure, sets that figure's alpha, blocks the back key and counts
 * towards an achievement. The gaze timer runs through the update manager only while it is enabled,
 * and the back-key lock holds its registration until it is unlocked or destroyed. Both keep a flag
 * that tells whether there is a registration to give back.
 */
#include "scenes/npc/street/StreetSceneComponents.h"

#include "online/achievements/AchievementManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/serial/Register.h"
#include "services/input/BackController.h"
#include "storydata/events/UpdateManager.h"

namespace Tovasi::Panoramics {

// Inactive sprites are left out, so a figure sprite switched on later does not follow SetAlpha
// unless it is listed as a light.
void StreetNPCStareTarget::Awake() {
    Behaviour::Awake();
    m_npcRenderers.clear();
    for (auto* sprite : GetComponentsInChildren<Platform::SpriteRenderer>(false)) m_npcRenderers.emplace_back(sprite);
}

void StreetNPCStareTarget::SetAlpha(float alpha) {
    for (auto* list : {&EnviromentLights, &m_npcRenderers})
        for (auto& ref : *list)
            if (auto* sprite = ref.Get()) {
                Platform::Color c = sprite->GetColor();
                c.a = alpha;
                sprite->SetColor(c);
            }
}

// Looked up on each call, so the answer follows a target changed by ChangeTransformTarget.
StreetNPCStareTarget* StreetNPCStare::TargetNPC() const {
    Platform::Transform* target = m_targetNPC.Get();
    return target ? target->GetComponent<StreetNPCStareTarget>() : nullptr;
}

void StreetNPCStare::OnEnable() {
    Behaviour::OnEnable();
    if (!m_registered) UpdateManager::RegisterUpdate({this, &StreetNPCStare::CountStareTime});
    m_registered = true;
}

// The time starts from 0 at the next enable, but m_isTriggered stays set.
void StreetNPCStare::OnDisable() {
    Behaviour::OnDisable();
    m_currentStareTime = 0;
    if (m_registered) UpdateManager::UnregisterUpdate({this, &StreetNPCStare::CountStareTime});
    m_registered = false;
}

// A failed measurement leaves the time as it is. With a threshold of 60, an angle of 60 still
// counts and 61 sets the time back to 0.
void StreetNPCStare::CountStareTime() {
    if (!NPCs::MeasureGazeAngle(NPCs::PanoramicCameraTransform(), m_targetNPC.Get(), m_fromToAngle, m_fromToAxis))
        return;
    if (m_fromToAngle <= m_thresholdAngle)
        m_currentStareTime += Platform::Time::DeltaTime();
    else
        m_currentStareTime = 0;
    if (m_currentStareTime >= m_targetStareTime) m_isTriggered = true;
}

void StreetBackcontrollerLock::Lock() {
    m_isLock = true;
    // An empty action at the cut-scene priority swallows the back key while it is the highest.
    Inputs::BackController::I()->Register(Inputs::BackPriority::Cinema, {});
}

void StreetBackcontrollerLock::Unlock() {
    m_isLock = false;
    if (Inputs::BackController::HasCreated()) Inputs::BackController::I()->Unregister(Inputs::BackPriority::Cinema);
}

void StreetBackcontrollerLock::OnDestroy() {
    // A lock left on would keep its back-key registration after this component is gone.
    if (m_isLock) Unlock();
    Behaviour::OnDestroy();
}

// With RequiredCount 8, the first seven calls only count; the eighth stores FINISHED_FLAG and sets
// the achievement, and later calls return at once.
void CafeStreetPhantomAchievement::OnPhantomTrigger() {
    if (CurrentCount == FINISHED_FLAG) return;
    if (++CurrentCount < RequiredCount) return;
    CurrentCount = FINISHED_FLAG;
    if (auto* achievements = Achievement::AchievementManager::I()) achievements->Set(AchievementKey);
}

}  // namespace Tovasi::Panoramics

PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::StreetNPCStareTarget)
PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::StreetNPCStare)
PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::StreetBackcontrollerLock)
PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::CafeStreetPhantomAchievement)
