/*
 * Feeds the gyroscope to the motion behaviours once per update and turns its rotation rate into
 * MotionEvent. MotionHandler registers for updates in Awake, and its OnUpdate passes the attitude
 * to each behaviour while motion is enabled. RotateBehaviour then raises the event on the domain
 * event bus.
 */
#include "services/input/MotionHandler.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/serial/Register.h"
#include "storydata/events/UpdateManager.h"

namespace Tovasi::Inputs {

PLATFORM_REGISTER_COMPONENT(MotionHandler)
PLATFORM_REGISTER_COMPONENT(RotateBehaviour)

void MotionHandler::Awake() {
    Behaviour::Awake();
    UpdateManager::RegisterUpdate({this, &MotionHandler::OnUpdate});
    m_registered = true;
    bool any = std::any_of(m_motionBehaviours.begin(), m_motionBehaviours.end(), [](const auto& r) { return bool(r); });
    // An authored list with at least one live entry is used as it stands; an empty or all-null one
    // is replaced by the behaviours found among the children.
    if (!any) {
        m_motionBehaviours.clear();
        for (MotionBehaviour* b : GetComponentsInChildren<MotionBehaviour>()) m_motionBehaviours.emplace_back(b);
    }
    Platform::Input::Gyro().enabled = true;
}

void MotionHandler::OnDestroy() {
    Behaviour::OnDestroy();
    if (m_registered) UpdateManager::UnregisterUpdate({this, &MotionHandler::OnUpdate});
    m_registered = false;
}

void MotionHandler::SetEnabled(bool enabled) {
    for (auto& b : m_motionBehaviours)
        if (b) b->SetEnabled(enabled);
    m_motionEnabled = enabled;
}

void MotionHandler::OnUpdate() {
    if (!m_motionEnabled) return;
    Platform::Quaternion attitude = Platform::Input::Gyro().attitude;
    // Walked over a copy (a behaviour may change the list), kept between frames so a frame
    // allocates nothing.
    m_motionScratch.assign(m_motionBehaviours.begin(), m_motionBehaviours.end());
    for (auto& b : m_motionScratch)
        if (b) b->OnGyroUpdate(attitude);
    m_motionScratch.clear();
}

void RotateBehaviour::OnGyroUpdate(Platform::Quaternion) {
    if (!Enabled()) return;
    // The attitude passed in is not used; the turn comes from the rate. A rate of 0.5 about x
    // gives 0.5 * -2 = -1 degree.
    Platform::Vector3 rate = Platform::Input::Gyro().rotationRate;
    // The rates stand for the degrees of this frame's turn; no frame time enters.
    m_motionEventCache.RotationDelta = {rate.x * -SENSITIVITY, rate.y * -SENSITIVITY, 0};
    DomainEvents::Raise(m_motionEventCache);
}

Platform::Quaternion RotateBehaviour::GetDeltaRotation(Platform::Quaternion prev, Platform::Quaternion next) {
    // The turn that leads from prev to next: multiplying the result by prev gives next again.
    return next * Platform::Quaternion::Inverse(prev);
}

Platform::Quaternion RotateBehaviour::ConvertRotation(Platform::Quaternion q) { return {q.x, q.y, -q.z, -q.w}; }

}  // namespace Tovasi::Inputs
