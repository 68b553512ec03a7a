/*
 * Turns and zooms the camera of the panoramic view from gestures, focus tweens, zoom tweens and
 * recorded walk patterns. Drag and gyroscope input is stored as a pending rotation, which Tick
 * takes up in the late update, limits in pitch and folds into m_targetRotation; the camera then
 * eases towards that and towards m_targetFOV. Tweens write to the camera themselves and raise
 * m_isFocusing or m_isZoomAnimating so that the easing stands aside meanwhile. They also move the
 * target values to their end pose, otherwise Tick would pull the camera back afterwards. A
 * walk-pattern replay is applied last in Tick and so overrides both for that frame.
 */
#include "scenes/controllers/CameraController.h"

#include <cmath>
#include <limits>

#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "scenes/controllers/WalkPatternHelper.h"
#include "services/input/InputManager.h"
#include "services/views/ViewManager.h"
#include "storydata/events/UpdateManager.h"

namespace Tovasi::Controllers {

PLATFORM_REGISTER_COMPONENT(CameraController)

using Platform::Quaternion;
using Platform::Vector3;

namespace {
// State shared by the whole file: the controller found by I() and the default settings used when
// the asset does not load.
struct ControllerState {
    Platform::Ref<CameraController> controller;
    std::shared_ptr<ControllerSetting> fallback;
};
// Built on first use, so it also works during static initialisation, and never deleted, so code
// running at exit can still reach it. A reset empties the two references but keeps the object.
ControllerState& S() {
    static ControllerState* s = [] {
        auto* st = new ControllerState();
        Platform::RegisterReset([st] {
            st->controller.Reset();
            st->fallback.reset();
        });
        return st;
    }();
    return *s;
}

// Gestures reach the controller through the input layer's camera slot.
[[maybe_unused]] const bool s_installed = [] {
    // A function is installed instead of a pointer because no controller exists yet during static
    // initialisation. It can return null when I() finds no camera.
    Inputs::ICameraInput::Install([]() -> Inputs::ICameraInput* { return CameraController::I(); });
    return true;
}();

// Maps a pitch from 0..360 to -180..180 so that it can be clamped around the horizon: 350 becomes
// -10, while 10 stays 10.
float WrapPitch(float pitch) { return pitch > 180 ? pitch - 360 : pitch; }
}  // namespace

ControllerSetting* ControllerSetting::Get() {
    if (auto s = Platform::Resources::Load<ControllerSetting>("Settings/ControllerSettings")) return s.get();
    auto& f = S().fallback;
    // The load is tried first on each call, so the asset wins as soon as it is available. The
    // fallback is kept, which means the error is logged once until the next reset and not on each
    // call.
    if (!f) {
        Platform::Log::Error("[CameraController] Settings/ControllerSettings not found, using default camera settings");
        f = std::make_shared<ControllerSetting>();
    }
    return f.get();
}

std::shared_ptr<WalkPatternSaveFile> ControllerSetting::DefaultWalkPattern() const {
    if (DefaultWalkPatternPath.empty()) return nullptr;
    return Platform::Resources::Load<WalkPatternSaveFile>(DefaultWalkPatternPath);
}

// ---- input objects ----

void DragCamera::RotateInput(Vector3 delta, Platform::Transform* camera) {
    // The threshold applies to the squared length. A delta below it leaves no pending rotation and
    // raises no event.
    if (delta.SqrMagnitude() < Eplision || !camera) return;
    m_hasTouchInput = true;
    // The axes are the camera's own, given in world space, so Tick has to multiply this rotation
    // on the left of the current one. A vertical drag (y) turns about the right axis, a horizontal
    // one (x) about the up axis.
    m_deltaRotation = Quaternion::AngleAxis(delta.y, camera->Right()) * Quaternion::AngleAxis(delta.x, camera->Up());
    DomainEvents::Raise(m_dragEventCache);
}

// Reading consumes the input: a second call without a new drag gives the identity, which Tick
// takes to mean that there was no drag.
Quaternion DragCamera::GetRotation() {
    if (!m_hasTouchInput) return Quaternion::Identity();
    m_hasTouchInput = false;
    return m_deltaRotation;
}

void GyroscopeCamera::RotateInput(Vector3 delta, Platform::Transform* camera) {
    if (!camera) return;
    // The components are already rotation angles per axis, so x goes with the right axis and y
    // with the up axis, the reverse of the drag mapping.
    m_deltaRotation = Quaternion::AngleAxis(delta.x, camera->Right()) * Quaternion::AngleAxis(delta.y, camera->Up());
    m_isMotionInput = true;
}

Quaternion GyroscopeCamera::GetRotation() {
    if (!m_isMotionInput) return Quaternion::Identity();
    m_isMotionInput = false;
    return m_deltaRotation;
}

// Brings the yaw back by one turn at most (370 gives 10, -30 gives 330) and holds the pitch within
// 90 degrees either way.
Vector3 GyroscopeCamera::LimitEulerAngle(Vector3 e) {
    if (e.y > 360)
        e.y -= 360;
    else if (e.y < 0)
        e.y += 360;
    e.x = Platform::Mathf::Clamp(WrapPitch(e.x), -90.0f, 90.0f);
    return e;
}

// ---- controller ----

CameraController* CameraController::I() {
    auto& s = S();
    if (CameraController* c = s.controller.Get()) return c;
    // The camera of the panoramic view, whichever camera carries the main tag.
    ViewManager* views = Platform::FindObjectOfType<ViewManager>(true);
    Platform::Camera* cam = views ? views->PanoramicView().Camera() : nullptr;
    // A failed lookup is not remembered, so the next call searches again.
    if (!cam) {
        Platform::Log::Error("Error : There is no main camera, can't generate camera controlller correctly.");
        return nullptr;
    }
    CameraController* c = cam->GetComponent<CameraController>();
    if (!c) c = cam->Owner()->AddComponent<CameraController>();
    s.controller = c;
    return c;
}

// Filled on demand, because the accessors can be used before Awake has run.
void CameraController::Cache() {
    if (!m_transformCache) m_transformCache = GetTransform();
    if (!m_cameraCache) m_cameraCache = GetComponent<Platform::Camera>();
}

Platform::Camera* CameraController::MainCamera() {
    Cache();
    return m_cameraCache.Get();
}

Platform::Transform* CameraController::CameraTransform() {
    Cache();
    return m_transformCache.Get();
}

void CameraController::Awake() {
    Behaviour::Awake();
    if (m_isInitialized) return;
    Cache();
    // The targets start at the camera's present pose, so the first Tick has nothing to ease
    // towards.
    if (Platform::Camera* cam = m_cameraCache.Get()) m_targetFOV = cam->fieldOfView;
    m_rotationEulerCache = GetTransform()->EulerAngles();
    m_targetRotation = GetTransform()->Rotation();
    UpdateManager::RegisterLateUpdate({this, &CameraController::Tick});
    m_registered = true;
}

void CameraController::OnDestroy() {
    Behaviour::OnDestroy();
    // Must name the same object and method as the registration in Awake, or Tick would stay
    // registered for a destroyed controller.
    if (m_registered) UpdateManager::UnregisterLateUpdate({this, &CameraController::Tick});
    m_registered = false;
}

void CameraController::DragInput(Vector3 delta) { m_dragCamera.RotateInput(delta, CameraTransform()); }
void CameraController::GyroInput(Vector3 delta) { m_gyroCamera.RotateInput(delta, CameraTransform()); }

void CameraController::ZoomCamera(float deltaFOV) {
    // A running zoom tween has already put its end value in m_targetFOV; a pinch must not change
    // it.
    if (m_isZoomAnimating) return;
    // A broken pinch value never reaches the field of view.
    if (!std::isfinite(deltaFOV)) return;
    ControllerSetting* s = ControllerSetting::Get();
    // A positive delta narrows the view: with a target of 60, a delta of 5 gives 55, then the
    // limits of the settings apply. Only the target moves here; Tick moves the camera.
    m_targetFOV = Platform::Mathf::Clamp(m_targetFOV - deltaFOV, s->MinFOV, s->MaxFOV);
}

// The yaw passes unchanged and the roll is dropped, so input can never leave the view tilted.
Vector3 CameraController::LimitCameraAngle(Vector3 e) {
    return {Platform::Mathf::Clamp(WrapPitch(e.x), -PITCH_LIMIT, PITCH_LIMIT), e.y, 0};
}

void CameraController::Tick() {
    Platform::Transform* t = CameraTransform();
    Platform::Camera* cam = MainCamera();
    if (!t) return;
    float dt = Platform::Time::DeltaTime();
    Quaternion d = m_dragCamera.GetRotation();
    // Exactly the identity (each component): a tiny drag still counts as a drag.
    if (d.x == 0 && d.y == 0 && d.z == 0 && d.w == 1) {
        // The gyroscope is read only in a frame without a drag. It moves just the target, and the
        // easing below smooths the motion.
        Quaternion g = m_gyroCamera.GetRotation();
        Vector3 e = LimitCameraAngle((g * m_targetRotation).EulerAngles());
        m_targetRotation = Quaternion::Euler(e);
    } else {
        Vector3 e = LimitCameraAngle((d * t->Rotation()).EulerAngles());
        m_targetRotation = Quaternion::Euler(e);
        // A drag is applied at once so that the view follows the finger. Target and camera then
        // agree, leaving the easing below nothing to do.
        t->SetEulerAngles(e);
    }
    if (!m_isFocusing && !m_isZoomAnimating)
        t->SetRotation(Quaternion::Slerp(t->Rotation(), m_targetRotation, m_slerpT * dt));
    if (cam && !m_isZoomAnimating) {
        float fov = cam->fieldOfView;
        // Each frame covers a share of the remaining gap: with a gap of 10 and a share of 0.2 the
        // view moves by 2, then by 1.6. The clamp keeps a long frame from overshooting, and a gap
        // below Eplision is closed outright.
        if (std::fabs(fov - m_targetFOV) >= Eplision)
            cam->fieldOfView = fov + (m_targetFOV - fov) * Platform::Mathf::Clamp01(ZOOM_LERP_SPEED * dt);
        else
            cam->fieldOfView = m_targetFOV;
    }
    ReplayStep();
}

void CameraController::DoZoom(std::shared_ptr<WalkPatternSaveFile> walkPattern) {
    if (!walkPattern || !walkPattern->IsPlayable()) {
        Platform::Log::Warning("[CameraController] walk pattern without samples or curve keys is not replayed");
        return;
    }
    m_activeWalkPattern = std::move(walkPattern);
    m_replayStartTime = static_cast<float>(Platform::Time::GameTime());
    // Game time 0 is the first frame; keep the replay distinguishable from idle.
    if (m_replayStartTime <= 0) m_replayStartTime = std::numeric_limits<float>::min();
    // The samples are rotations relative to this orientation, which is also restored when the
    // replay ends.
    m_startZoomOrientation = CameraTransform()->LocalRotation();
}

void CameraController::ReplayStep() {
    if (m_replayStartTime <= 0 || !m_activeWalkPattern) return;
    Platform::Transform* t = CameraTransform();
    float elapsed = static_cast<float>(Platform::Time::GameTime()) - m_replayStartTime;
    const WalkPatternSaveFile& wp = *m_activeWalkPattern;
    // The last key of the FOV curve sets the length of the replay, whatever the samples cover.
    if (elapsed <= wp.ZoomFOVCurve.LastKeyTime()) {
        int i = WalkPatternHelper::BinarySearchSample(wp.Samples, elapsed);
        // A negative index means no sample fits this time; the rotation is left alone while the
        // FOV still follows the curve.
        if (i >= 0) t->SetLocalRotation(m_startZoomOrientation * wp.Samples[static_cast<size_t>(i)].Orientation);
        if (Platform::Camera* cam = MainCamera()) cam->fieldOfView = wp.ZoomFOVCurve.Evaluate(elapsed);
    } else {
        t->SetLocalRotation(m_startZoomOrientation);
        // Zero marks the replay as idle. Since m_targetFOV was not touched by it, Tick eases the
        // FOV back from the next frame on.
        m_replayStartTime = 0;
        m_activeWalkPattern.reset();
    }
}

Platform::TweenPtr CameraController::DoZoom(float endFOV, float time, Platform::Ease ease) {
    Platform::Camera* cam = MainCamera();
    m_targetFOV = endFOV;
    m_isZoomAnimating = true;
    Platform::Ref<CameraController> self(this);
    Platform::Ref<Platform::Camera> camRef(cam);
    // Used for both completion and kill, so a tween stopped early also hands the FOV back to Tick.
    auto clear = [self] {
        if (self) self->m_isZoomAnimating = false;
    };
    auto tw = Platform::Tweens::To([camRef] { return camRef ? camRef->fieldOfView : 0.0f; },
                                   [camRef](const float& v) {
                                       if (camRef) camRef->fieldOfView = v;
                                   },
                                   endFOV, time);
    tw->SetEase(ease);
    if (cam) tw->SetLink(cam);
    tw->OnComplete(clear);
    tw->OnKill(clear);
    return tw;
}

// Turns an angle in degrees and a speed into seconds: 90 degrees at 45 per second is 2, then held
// within the focus limits. An infinite speed means an instant turn and skips the minimum; a speed
// of zero or less takes the maximum time.
float CameraController::FocusDuration(float angle, float angSpeed) {
    if (std::isinf(angSpeed) && angSpeed > 0) return 0;
    ControllerSetting* s = ControllerSetting::Get();
    float d = angSpeed > 0 ? angle / angSpeed : s->MaxFocusTime;
    return Platform::Mathf::Clamp(d, s->MinFocusTime, s->MaxFocusTime);
}

Platform::TweenPtr CameraController::FocusTo(Vector3 endEuler, float duration, Platform::Ease ease, bool lockInput) {
    Platform::Transform* t = CameraTransform();
    Platform::Ref<CameraController> self(this);
    Platform::Ref<Platform::Transform> tr(t);
    // The Euler angles turn, each the shortest way, so the roll stays 0 all along the turn
    // (an interpolated orientation would tilt the view in between).
    auto tw = Platform::Tweens::To<Vector3>([tr] { return tr ? tr->EulerAngles() : Vector3{}; },
                                            [tr](const Vector3& e) {
                                                if (tr) tr->SetEulerAngles(e);
                                            },
                                            endEuler, duration);
    // From 350 to 10 the difference is +20, so halfway gives 360 and not 180, which would swing
    // the view round the long way.
    tw->SetEvaluator([](const Vector3& from, const Vector3& to, float k) {
        return Vector3{from.x + Platform::Mathf::DeltaAngle(from.x, to.x) * k,
                       from.y + Platform::Mathf::DeltaAngle(from.y, to.y) * k,
                       from.z + Platform::Mathf::DeltaAngle(from.z, to.z) * k};
    });
    tw->SetTarget(t);
    tw->SetEase(ease);
    // One callback per slot: the focus flag and the input lock share them.
    constexpr auto LOCK = Inputs::LockType(11);
    // The flag is raised when the tween starts to play, not when it is created, so Tick keeps
    // steering until then.
    tw->OnPlay([self, lockInput] {
        if (self) self->m_isFocusing = true;
        if (lockInput)
            if (auto* im = Inputs::InputManager::I()) im->AddLock(LOCK, "Focus");
    });
    // Completion and kill both call finish. The shared flag lets only the first one act, so a
    // later kill cannot overwrite a target that has moved on since.
    auto done = std::make_shared<bool>(false);
    auto finish = [self, endEuler, done] {
        if (*done || !self) return;
        *done = true;
        self->m_isFocusing = false;
        // Set on an early kill too: Tick then eases the camera over the rest of the way.
        self->m_targetRotation = Quaternion::Euler(endEuler);
    };
    tw->OnComplete(finish);
    tw->OnKill([finish, lockInput] {
        finish();
        if (lockInput)
            if (auto* im = Inputs::InputManager::Existing()) im->RemoveLock(LOCK, "Focus");
    });
    return tw;
}

float CameraController::FocusAngle(Vector3 target, Vector3& end) {
    Platform::Transform* t = CameraTransform();
    Vector3 dir = target - t->Position();
    // Rounding can push the dot product slightly past 1, for which acos would give NaN.
    float cosA = Platform::Mathf::Clamp(Vector3::Dot(t->Forward().Normalized(), dir.Normalized()), -1.0f, 1.0f);
    end = Quaternion::LookRotation(dir).EulerAngles();
    end.z = 0;
    return std::acos(cosA) * Platform::Mathf::Rad2Deg;
}

// The duration DoFocus would use from the present pose, without starting a turn.
float CameraController::FocusTime(Vector3 target, float angSpeed) {
    Vector3 end;
    return FocusDuration(FocusAngle(target, end), angSpeed);
}

Platform::TweenPtr CameraController::DoFocus(Vector3 target, float angSpeed, Platform::Ease ease) {
    Vector3 end;
    float angle = FocusAngle(target, end);
    return FocusTo(end, FocusDuration(angle, angSpeed), ease);
}

Platform::TweenPtr CameraController::DoFocus(Platform::Transform* target, float angSpeed, Platform::Ease ease) {
    // Without a target, a point straight ahead is used, so the angle is 0 and a finite positive
    // speed gives the minimum focus time.
    return DoFocus(target ? target->Position() : CameraTransform()->Position() + CameraTransform()->Forward(), angSpeed,
                   ease);
}

Platform::TweenPtr CameraController::DoFocusRelated(Platform::Transform* target, Platform::Transform* related,
                                                    float angSpeed, Platform::Ease ease) {
    Platform::Transform* t = CameraTransform();
    Vector3 toTarget = (target ? target->Position() : t->Position() + t->Forward()) - t->Position();
    Vector3 toRelated = (related ? related->Position() : t->Position() + t->Forward()) - t->Position();
    float cosA = Platform::Mathf::Clamp(Vector3::Dot(toRelated.Normalized(), toTarget.Normalized()), -1.0f, 1.0f);
    // The duration comes from the angle between the two objects as seen from the camera, not from
    // where it looks now. Objects 60 degrees apart at a speed of 30 take 2 seconds before limits,
    // whatever the current view.
    float angle = std::acos(cosA) * Platform::Mathf::Rad2Deg;
    Vector3 end = Quaternion::LookRotation(toTarget).EulerAngles();
    end.z = 0;
    return FocusTo(end, FocusDuration(angle, angSpeed), ease);
}

Platform::TweenPtr CameraController::DoFocus_LockBlock(Vector3 target, float angSpeed, Platform::Ease ease) {
    Vector3 end;
    float angle = FocusAngle(target, end);
    // The last argument makes FocusTo hold the input lock for the turn.
    return FocusTo(end, FocusDuration(angle, angSpeed), ease, true);
}

Platform::TweenPtr CameraController::DoFocusWithTime(Platform::Transform* target, float time, Platform::Ease ease) {
    Platform::Transform* t = CameraTransform();
    Vector3 dir = (target ? target->Position() : t->Position() + t->Forward()) - t->Position();
    // Shortest turn from the current forward to the target direction, applied to the orientation.
    Vector3 f = t->Forward().Normalized(), to = dir.Normalized();
    Vector3 axis = Vector3::Cross(f, to);
    float cosA = Platform::Mathf::Clamp(Vector3::Dot(f, to), -1.0f, 1.0f);
    float angle = std::acos(cosA) * Platform::Mathf::Rad2Deg;
    // With the view already on the target the cross product is almost zero and gives no usable
    // axis, so no turn is made.
    Quaternion turn = axis.SqrMagnitude() < 1e-12f ? Quaternion::Identity() : Quaternion::AngleAxis(angle, axis);
    Vector3 end = (turn * t->Rotation()).EulerAngles();
    end.z = 0;
    ControllerSetting* s = ControllerSetting::Get();
    // A time of zero or less turns at once, without the minimum that applies to positive times.
    float d = time > 0 ? Platform::Mathf::Clamp(time, s->MinFocusTime, s->MaxFocusTime) : 0;
    return FocusTo(end, d, ease);
}

void CameraController::ForceOrientation(Quaternion orientation) {
    CameraTransform()->SetRotation(orientation);
    // The target has to follow, or Tick would ease the camera back to the old one.
    m_targetRotation = orientation;
}

void CameraController::ResetFOV() {
    float maxFov = ControllerSetting::Get()->MaxFOV;
    // Camera and target are set together, so the widest view appears at once instead of being
    // eased in.
    m_targetFOV = maxFov;
    if (Platform::Camera* cam = MainCamera()) cam->fieldOfView = maxFov;
}

}  // namespace Tovasi::Controllers
