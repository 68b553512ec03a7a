#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"
#include "services/input/CameraInput.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/settings/ControllerSetting.h"
#include "storydata/settings/WalkPatternSaveFile.h"

namespace Platform {
class Camera;
class Transform;
}  // namespace Platform

namespace Tovasi::Controllers {

// Raised for every accepted drag delta; nothing listens to it.
struct CameraDragEvent : IDomainEvent {};

class DragCamera {
public:
    static constexpr float Eplision = 1e-6f;
    void RotateInput(Platform::Vector3 delta, Platform::Transform* camera);
    Platform::Quaternion GetRotation();
    bool HasInput() const { return m_hasTouchInput; }

private:
    bool m_hasTouchInput = false;
    Platform::Quaternion m_touchRotation;
    Platform::Quaternion m_deltaRotation;
    CameraDragEvent m_dragEventCache;
};

class GyroscopeCamera {
public:
    void RotateInput(Platform::Vector3 delta, Platform::Transform* camera);
    Platform::Quaternion GetRotation();
    static Platform::Vector3 LimitEulerAngle(Platform::Vector3 euler);

private:
    Platform::Quaternion m_deltaRotation;
    bool m_isMotionInput = false;
};

// The look-around camera of the panoramic view: drag turns it at once, the gyroscope turns it
// smoothly, a pinch eases the field of view between its limits; focus turns and zoom tweens
// move it for the story.
class CameraController : public Platform::Behaviour, public Inputs::ICameraInput {
public:
    static constexpr float ZOOM_LERP_SPEED = 5;
    static constexpr double Eplision = 0.001;
    static constexpr float PITCH_LIMIT = 80;

    float m_slerpT = 10;

    // The controller on the panoramic view's camera, added on first use.
    static CameraController* I();

    Platform::Camera* MainCamera() override;
    Platform::Transform* CameraTransform();
    bool IsFocusing() const { return m_isFocusing; }
    bool IsZoomAnimating() const { return m_isZoomAnimating; }
    float TargetFOV() const { return m_targetFOV; }
    Platform::Quaternion TargetRotation() const { return m_targetRotation; }

    void DragInput(Platform::Vector3 delta) override;
    void GyroInput(Platform::Vector3 delta) override;
    void ZoomCamera(float deltaFOV) override;
    void SetRotationSmoothing(float perSecond) override { m_slerpT = perSecond; }
    Platform::TweenPtr DoZoom(float endFOV, float time, Platform::Ease ease);
    // Replays a recorded walk from the current orientation; a pattern without samples or curve
    // keys is not replayed.
    void DoZoom(std::shared_ptr<WalkPatternSaveFile> walkPattern);
    bool IsReplaying() const { return m_replayStartTime > 0; }
    // The duration a DoFocus toward `target` at `angSpeed` would last.
    float FocusTime(Platform::Vector3 target, float angSpeed);
    Platform::TweenPtr DoFocus(Platform::Transform* target, float angSpeed, Platform::Ease ease);
    Platform::TweenPtr DoFocus(Platform::Vector3 target, float angSpeed, Platform::Ease ease);
    Platform::TweenPtr DoFocusRelated(Platform::Transform* target, Platform::Transform* related, float angSpeed,
                                      Platform::Ease ease);
    Platform::TweenPtr DoFocus_LockBlock(Platform::Vector3 target, float angSpeed, Platform::Ease ease);
    Platform::TweenPtr DoFocusWithTime(Platform::Transform* target, float time, Platform::Ease ease);
    void ForceOrientation(Platform::Quaternion orientation);
    void ResetFOV();
    static Platform::Vector3 LimitCameraAngle(Platform::Vector3 euler);
    // Duration of a focus turn of `angle` degrees at `angSpeed` degrees per second.
    static float FocusDuration(float angle, float angSpeed);

    void Tick();

    template <class V>
    void Reflect(V& v) {
        v("m_slerpT", m_slerpT);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // `lockInput`: input lock 11 from when the turn plays until it is killed.
    Platform::TweenPtr FocusTo(Platform::Vector3 endEuler, float duration, Platform::Ease ease, bool lockInput = false);
    float FocusAngle(Platform::Vector3 target, Platform::Vector3& endEuler);
    void ReplayStep();
    void Cache();

    DragCamera m_dragCamera;
    GyroscopeCamera m_gyroCamera;
    bool m_isInitialized = false;
    Platform::Ref<Platform::Transform> m_transformCache;
    Platform::Ref<Platform::Camera> m_cameraCache;
    float m_targetFOV = 60;
    Platform::Vector3 m_rotationEulerCache;
    Platform::Quaternion m_targetRotation;
    bool m_isFocusing = false;
    bool m_isZoomAnimating = false;
    bool m_registered = false;
    std::shared_ptr<WalkPatternSaveFile> m_activeWalkPattern;
    float m_replayStartTime = 0;
    Platform::Quaternion m_startZoomOrientation;
};

}  // namespace Tovasi::Controllers
