#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector.h"
#include "storydata/events/UpdateManager.h"

namespace Tovasi::NPCs {

// Something whose gaze target can be handed over (a street cross-fade moves it to the
// character that takes the place).
class IChangeTransformListener {
public:
    virtual ~IChangeTransformListener() = default;
    virtual void ChangeTransformTarget(Platform::Transform* target) = 0;
};

// The angle in degrees between the camera's forward direction and the direction to the target,
// with the axis of that turn; false when there is no direction to measure.
bool MeasureGazeAngle(Platform::Transform* camera, Platform::Transform* target, float& angle, Platform::Vector3& axis);
// The panoramic camera's transform once the views stand, else none.
Platform::Transform* PanoramicCameraTransform();

// Sets an achievement once the player has kept a character inside a cone of the panoramic
// camera's view for long enough; looking away starts the count again.
class NPCStareQuest : public Platform::Behaviour, public IChangeTransformListener {
public:
    float CurrentStareTime() const { return m_currentStareTime; }
    float FromToAngle() const { return m_fromToAngle; }
    Platform::Vector3 FromToAxis() const { return m_fromToAxis; }
    bool IsAchievementSet() const { return m_isAchievementSet; }
    Platform::Transform* TargetNPC() const { return m_targetNPC.Get(); }

    void ChangeTransformTarget(Platform::Transform* target) override { m_targetNPC = target; }
    // One accumulation step, as each frame runs it.
    void CountStareTime();

    // For building quests in code; content authors them.
    void Set(std::string achievement, Platform::Transform* target, float targetTime, float thresholdAngle = 60) {
        m_triggerStareQuest = std::move(achievement);
        m_targetNPC = target;
        m_targetStareTime = targetTime;
        m_thresholdAngle = thresholdAngle;
    }

    template <class V>
    void Reflect(V& v) {
        v("m_triggerStareQuest", m_triggerStareQuest);
        v("m_targetNPC", m_targetNPC);
        v("m_thresholdAngle", m_thresholdAngle);
        v("m_targetStareTime", m_targetStareTime);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Tick() { CountStareTime(); }
    Platform::Transform* CameraTransform();

    std::string m_triggerStareQuest;
    Platform::Ref<Platform::Transform> m_targetNPC;
    float m_thresholdAngle = 60;
    float m_targetStareTime = 0;
    float m_currentStareTime = 0;
    bool m_isAchievementSet = false;
    float m_fromToAngle = 0;
    Platform::Vector3 m_fromToAxis;
    Platform::Ref<Platform::Transform> m_camera;
    bool m_registered = false;
};

}  // namespace Tovasi::NPCs
