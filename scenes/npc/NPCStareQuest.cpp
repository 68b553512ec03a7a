/*
 * Measures each frame how far a character lies from the centre of the panoramic camera's view and
 * adds up the time it stays within the threshold angle. Enabling the component registers the frame
 * step and disabling it removes the step and drops the time collected. Once the time reaches its
 * target, the named achievement is set.
 */
#include "scenes/npc/NPCStareQuest.h"

#include <algorithm>
#include <cmath>

#include "online/achievements/AchievementManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/serial/Register.h"
#include "scenes/controllers/CameraController.h"
#include "services/views/ViewManager.h"

namespace Tovasi::NPCs {

void NPCStareQuest::OnEnable() {
    Behaviour::OnEnable();
    if (!m_registered) UpdateManager::RegisterUpdate({this, &NPCStareQuest::Tick});
    m_registered = true;
}

void NPCStareQuest::OnDisable() {
    Behaviour::OnDisable();
    m_currentStareTime = 0;
    if (m_registered) UpdateManager::UnregisterUpdate({this, &NPCStareQuest::Tick});
    m_registered = false;
}

Platform::Transform* PanoramicCameraTransform() {
    // Only once the views stand: asking for the controller earlier would log its absence each frame.
    if (!Platform::FindObjectOfType<ViewManager>(true)) return nullptr;
    auto* controller = Controllers::CameraController::I();
    return controller ? controller->CameraTransform() : nullptr;
}

bool MeasureGazeAngle(Platform::Transform* camera, Platform::Transform* target, float& angle, Platform::Vector3& axis) {
    if (!camera || !target) return false;
    const Platform::Vector3 forward = camera->Forward();
    const Platform::Vector3 toTarget = target->Position() - camera->Position();
    const float lengths = forward.Magnitude() * toTarget.Magnitude();
    if (lengths <= 0) return false;
    // Rounding can push the ratio just past 1, where acos gives no number. For forward (0, 0, 1)
    // and an offset of (3, 0, 3) it is 3 / 4.243 = 0.707, so 45 degrees.
    const float cosine = std::clamp(Platform::Vector3::Dot(forward, toTarget) / lengths, -1.0f, 1.0f);
    angle = std::acos(cosine) * 57.29578f;
    axis = Platform::Vector3::Cross(forward, toTarget).Normalized();
    return true;
}

Platform::Transform* NPCStareQuest::CameraTransform() {
    // The reference comes back empty when the camera is gone, and only then is the scene searched
    // again.
    if (Platform::Transform* cached = m_camera.Get()) return cached;
    m_camera = PanoramicCameraTransform();
    return m_camera.Get();
}

void NPCStareQuest::CountStareTime() {
    // A frame without a camera or target neither adds to the time nor resets it, and the last
    // angle and axis stay.
    if (!MeasureGazeAngle(CameraTransform(), m_targetNPC.Get(), m_fromToAngle, m_fromToAxis)) return;
    if (m_fromToAngle <= m_thresholdAngle)
        m_currentStareTime += Platform::Time::DeltaTime();
    else
        m_currentStareTime = 0;
    // The flag outlasts OnDisable, so this component sets its achievement at most once.
    if (!m_triggerStareQuest.empty() && m_targetStareTime <= m_currentStareTime && !m_isAchievementSet) {
        m_isAchievementSet = true;
        if (auto* achievements = Achievement::AchievementManager::I()) achievements->Set(m_triggerStareQuest);
    }
}

}  // namespace Tovasi::NPCs

PLATFORM_REGISTER_COMPONENT(Tovasi::NPCs::NPCStareQuest)
