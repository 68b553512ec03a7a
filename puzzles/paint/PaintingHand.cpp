/*
 * Poses a jointed arm so that its brush tip meets a given world position, and slides the arm in
 * and out with tweens. Init records where the brush sits in each authored pose and wires the
 * solver, so it has to run after the poses are set and before following starts. FollowPointer then
 * turns the position into two blend factors, places the root and arm bone between the corner
 * poses, and lets the two-bone solver close the remaining gap. Following, placing and showing
 * first finish the tween held in m_tween, so that two movements don't compete for the same bones.
 */
#include "puzzles/paint/PaintingHand.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/math/Mathf.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PivotArm)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PaintingHand)

namespace Tovasi::Puzzles {

using Platform::Mathf;
using Platform::Quaternion;
using Platform::Transform;
using Platform::Vector2;
using Platform::Vector3;

namespace {

constexpr float kRadToDeg = 57.29578f;

// Direction of d in the x-y plane in degrees, from -180 to 180; z is ignored.
float AngleOf(Vector3 d) { return std::atan2(d.y, d.x) * kRadToDeg; }

// Skips NaN and infinite angles, since one such turn would spoil the bone's rotation for all later
// frames.
void TurnAboutZ(Transform* t, float degrees) {
    if (t && std::isfinite(degrees)) t->Rotate(Vector3(0, 0, degrees), Platform::Space::World);
}

// Blends along the top and bottom edges first, then between the two results. Slerp is not linear,
// so swapping the order of h and v can give a different rotation.
Quaternion BlendRotations(Quaternion c0, Quaternion c2, Quaternion c6, Quaternion c8, float h, float v) {
    Quaternion top = Quaternion::Slerp(c0, c2, h);
    Quaternion bottom = Quaternion::Slerp(c6, c8, h);
    return Quaternion::Slerp(top, bottom, v);
}

bool AllLive(Transform* a, Transform* b, Transform* c, Transform* d, Transform* e) { return a && b && c && d && e; }

}  // namespace

// Overwrites all four references, and a chain that ends early leaves the remaining ones null.
void PivotArm::Helper() {
    m_root = GetTransform();
    Transform* arm = m_root->ChildCount() > 0 ? m_root->GetChild(0) : nullptr;
    Transform* hand = arm && arm->ChildCount() > 0 ? arm->GetChild(0) : nullptr;
    Transform* pivot = hand && hand->ChildCount() > 0 ? hand->GetChild(0) : nullptr;
    m_armBone = arm;
    m_handBone = hand;
    m_pivotBrush = pivot;
}

// Measures the bone lengths from the current positions. Solve keeps using these values, so a later
// change of scale needs another call.
void TwoBoneSolver::Initialize() {
    m_valid = Upper && Lower && Effector && Target;
    if (!m_valid) return;
    m_upperLength = Vector3::Distance(Upper->Position(), Lower->Position());
    m_lowerLength = Vector3::Distance(Lower->Position(), Effector->Position());
}

void TwoBoneSolver::Solve(float weight) {
    if (!m_valid || !Upper || !Lower || !Effector || !Target) return;
    weight = Mathf::Clamp01(weight);
    Vector3 root = Upper->Position();
    Vector3 joint = Lower->Position();
    Vector3 end = Effector->Position();
    Vector3 target = Target->Position();
    Vector3 toTarget = target - root;
    toTarget.z = 0;
    float a = m_upperLength, b = m_lowerLength;
    // Limits the reach to what the two bones can span. With lengths 3 and 4, a target 10 away is
    // treated as just under 7, which leaves the chain almost straight. The small margin also keeps
    // d above zero when both bones are equally long, as d is a divisor below.
    float d = Mathf::Clamp(toTarget.Magnitude(), std::fabs(a - b) + 1e-5f, a + b - 1e-5f);
    if (a <= 0 || b <= 0) return;
    // Keep the side the chain bends to (a straight chain bends counter-clockwise).
    Vector3 u = joint - root, l = end - joint;
    float cross = u.x * l.y - u.y * l.x;
    float side = cross < 0 ? 1.0f : -1.0f;
    // Law of cosines for the angle at the root. Lengths 3 and 4 with d = 5 give (9 + 25 - 16) / 30
    // = 0.6, about 53 degrees. For a target along +x and a counter-clockwise bend, side is -1, so
    // the upper bone points to about -53 degrees.
    float cosRoot = Mathf::Clamp((a * a + d * d - b * b) / (2 * a * d), -1.0f, 1.0f);
    float upperAngle = AngleOf(toTarget) + side * std::acos(cosRoot) * kRadToDeg;
    TurnAboutZ(Upper.Get(), (upperAngle - AngleOf(u)) * weight);
    // Turning the upper bone has moved the joint and the end, so both are read again before the
    // lower bone is aimed.
    joint = Lower->Position();
    end = Effector->Position();
    TurnAboutZ(Lower.Get(), (AngleOf(target - joint) - AngleOf(end - joint)) * weight);
}

Vector2 PaintingHand::BlendFactors(Vector3 p0, Vector3 p2, Vector3 p8, Vector3 position) {
    // With p0 = (0, 4), p2 = (8, 4) and p8 = (8, 0), the position (2, 3) gives h = 2 / 8 = 0.25
    // and v = (4 - 3) / 4 = 0.25. A span of zero yields factor 0 instead of a division by zero,
    // and positions outside the corners stick to the nearest edge.
    float spanX = p2.x - p0.x, spanY = p2.y - p8.y;
    float h = spanX != 0 ? (position.x - p0.x) / spanX : 0;
    float v = spanY != 0 ? (p2.y - position.y) / spanY : 0;
    return {Mathf::Clamp01(h), Mathf::Clamp01(v)};
}

// Bilinear blend without clamping; callers clamp where they need it. At h = v = 0.25 the weights
// are 0.5625 for c0, 0.1875 each for c2 and c6, and 0.0625 for c8.
Vector3 PaintingHand::BlendCorners(Vector3 c0, Vector3 c2, Vector3 c6, Vector3 c8, float h, float v) {
    Vector3 top = Vector3::LerpUnclamped(c0, c2, h);
    Vector3 bottom = Vector3::LerpUnclamped(c6, c8, h);
    return Vector3::LerpUnclamped(top, bottom, v);
}

void PaintingHand::TransformLerpPosWorld(Transform* t, Transform* c0, Transform* c2, Transform* c6, Transform* c8,
                                         float h, float v) {
    // One missing transform leaves the target as it is, rather than blending from fewer corners.
    if (!AllLive(t, c0, c2, c6, c8)) return;
    t->SetPosition(BlendCorners(c0->Position(), c2->Position(), c6->Position(), c8->Position(), Mathf::Clamp01(h),
                                Mathf::Clamp01(v)));
}

void PaintingHand::TransformLerpPos(Transform* t, Transform* c0, Transform* c2, Transform* c6, Transform* c8, float h,
                                    float v) {
    if (!AllLive(t, c0, c2, c6, c8)) return;
    t->SetLocalPosition(BlendCorners(c0->LocalPosition(), c2->LocalPosition(), c6->LocalPosition(), c8->LocalPosition(),
                                     Mathf::Clamp01(h), Mathf::Clamp01(v)));
}

void PaintingHand::TransformLerpRot(Transform* t, Transform* c0, Transform* c2, Transform* c6, Transform* c8, float h,
                                    float v) {
    if (!AllLive(t, c0, c2, c6, c8)) return;
    t->SetLocalRotation(BlendRotations(c0->LocalRotation(), c2->LocalRotation(), c6->LocalRotation(),
                                       c8->LocalRotation(), Mathf::Clamp01(h), Mathf::Clamp01(v)));
}

void PaintingHand::TransformLerpBoth(Transform* t, Transform* c0, Transform* c2, Transform* c6, Transform* c8, float h,
                                     float v) {
    TransformLerpPos(t, c0, c2, c6, c8, h, v);
    TransformLerpRot(t, c0, c2, c6, c8, h, v);
}

void PaintingHand::TransformLerpBothWorld(Transform* t, Transform* c0, Transform* c2, Transform* c6, Transform* c8,
                                          float h, float v) {
    TransformLerpPosWorld(t, c0, c2, c6, c8, h, v);
    // Only the position is blended in world space; the rotation stays local to each parent.
    TransformLerpRot(t, c0, c2, c6, c8, h, v);
}

void PaintingHand::SetPoses(std::vector<PivotArm*> matrix, PivotArm* target, PivotArm* origin, Transform* appear) {
    m_pivotMatrix.clear();
    for (PivotArm* arm : matrix) m_pivotMatrix.emplace_back(arm);
    m_targetArm = target;
    m_originArm = origin;
    m_handAppearPivot = appear;
    // Awake may have run before any poses were set, so the placement is repeated here.
    PlaceAtOrigin();
}

void PaintingHand::PlaceAtOrigin() {
    ForceTweenCompleteIfNeed();
    PivotArm* target = m_targetArm.Get();
    PivotArm* origin = m_originArm.Get();
    if (!target || !origin) return;
    auto copy = [](Transform* to, Transform* from) {
        if (!to || !from) return;
        to->SetPosition(from->Position());
        to->SetLocalRotation(from->LocalRotation());
    };
    // Goes from parent to child: positions are set in world space, and moving a parent afterwards
    // would drag its children off their places.
    copy(target->Root(), origin->Root());
    copy(target->ArmBone(), origin->ArmBone());
    copy(target->HandBone(), origin->HandBone());
}

void PaintingHand::Init() {
    m_pivotPositions.clear();
    for (const auto& arm : m_pivotMatrix) {
        ArmPosition entry;
        entry.Arm = arm;
        if (PivotArm* a = arm.Get(); a && a->PivotBrush()) entry.Position = a->PivotBrush()->Position();
        // Pushes an entry even for a missing pose, so that indices 0, 2, 6 and 8 still name the
        // corners.
        m_pivotPositions.push_back(entry);
    }
    // Created once and reused, so calling Init again adds no second target object.
    if (!m_ikTarget) {
        Platform::SceneObject* ik = Platform::SceneObject::Create("IK Target");
        ik->GetTransform()->SetParent(GetTransform(), false);
        m_ikTarget = ik->GetTransform();
    }
    PivotArm* target = m_targetArm.Get();
    m_ikSolver.Upper = target ? target->ArmBone() : nullptr;
    m_ikSolver.Lower = target ? target->HandBone() : nullptr;
    m_ikSolver.Effector = target ? target->PivotBrush() : nullptr;
    m_ikSolver.Target = m_ikTarget.Get();
}

void PaintingHand::DoArmLerp(PivotArm* target, Vector3 position) {
    if (!target || m_pivotPositions.size() < 9) return;
    auto poseOf = [this](int i) { return m_pivotPositions[i].Arm.Get(); };
    PivotArm *a0 = poseOf(0), *a2 = poseOf(2), *a6 = poseOf(6), *a8 = poseOf(8);
    if (!a0 || !a2 || !a6 || !a8) return;
    Vector2 f = BlendFactors(m_pivotPositions[0].Position, m_pivotPositions[2].Position, m_pivotPositions[8].Position,
                             position);
    TransformLerpPosWorld(target->Root(), a0->Root(), a2->Root(), a6->Root(), a8->Root(), f.x, f.y);
    // The arm bone is placed before the offset is added, so a bone below the root shifts along
    // with it; the other way round, this world position would cancel the offset.
    TransformLerpPosWorld(target->ArmBone(), a0->ArmBone(), a2->ArmBone(), a6->ArmBone(), a8->ArmBone(), f.x, f.y);
    if (Transform* root = target->Root())
        root->SetLocalPosition(root->LocalPosition() + Vector3(m_armOffset.x, m_armOffset.y, 0));
    if (!m_ikTarget) return;
    m_ikTarget->SetPosition(Vector3(position.x, position.y, 0));
    // Lengths are measured on the first follow, when the bones have been placed. If a reference is
    // missing, the solver stays invalid and this is tried again on the next call.
    if (!m_ikSolver.IsValid()) m_ikSolver.Initialize();
    m_ikSolver.Solve(1);
}

void PaintingHand::FollowPointer(Vector3 worldPosition) {
    if (IsLockFollow) return;
    // Comes before SetRender, because completing a pending Hide can switch the arm off again.
    ForceTweenCompleteIfNeed();
    SetRender(true);
    DoArmLerp(m_targetArm.Get(), worldPosition);
}

Platform::TweenPtr PaintingHand::Show(float duration) {
    ForceTweenCompleteIfNeed();
    PivotArm* target = m_targetArm.Get();
    PivotArm* origin = m_originArm.Get();
    if (!target || !origin || !target->Root() || !origin->Root()) return nullptr;
    // The callback holds a Ref instead of a bare this, so it does nothing if the hand is destroyed
    // before the tween starts.
    Platform::Ref<PaintingHand> self(this);
    m_tween = Platform::DOMove(target->Root(), origin->Root()->Position(), duration);
    m_tween->OnStart([self] {
        if (self) self->SetRender(true);
    });
    return m_tween;
}

Platform::TweenPtr PaintingHand::Hide(float duration, bool interrupt) {
    if (interrupt) ForceTweenCompleteIfNeed();
    PivotArm* target = m_targetArm.Get();
    if (!target || !target->Root() || !m_handAppearPivot) return nullptr;
    Platform::Ref<PaintingHand> self(this);
    m_tween = Platform::DOMove(target->Root(), m_handAppearPivot->Position(), duration);
    // Switched off only at the end, so the arm stays visible while it slides away.
    m_tween->OnComplete([self] {
        if (self) self->SetRender(false);
    });
    return m_tween;
}

void PaintingHand::ResetHand() {
    ForceTweenCompleteIfNeed();
    PivotArm* target = m_targetArm.Get();
    PivotArm* origin = m_originArm.Get();
    if (!target || !origin) return;
    // The bones return together in one joined sequence, which m_tween holds so that the next
    // action can finish it as a whole.
    auto seq = Platform::Sequence::Create();
    auto back = [&seq](Transform* to, Transform* from) {
        if (!to || !from) return;
        seq->Join(Platform::DOLocalRotateQuaternion(to, from->LocalRotation(), 0.5f)
                      ->SetEase(Platform::Ease::OutSine)
                      ->SetSpeedBased(true));
        seq->Join(Platform::DOMove(to, from->Position(), 0.5f)->SetEase(Platform::Ease::OutSine)->SetSpeedBased(true));
    };
    back(target->Root(), origin->Root());
    back(target->ArmBone(), origin->ArmBone());
    back(target->HandBone(), origin->HandBone());
    seq->SetEase(Platform::Ease::Linear);
    m_tween = seq;
}

void PaintingHand::SetRender(bool shown) {
    if (PivotArm* target = m_targetArm.Get()) target->Owner()->SetActive(shown);
}

void PaintingHand::ForceTweenCompleteIfNeed() {
    if (m_tween && m_tween->IsActive() && !m_tween->IsComplete()) m_tween->Complete();
    m_tween.reset();
}

Platform::Image* PaintingHand::BrushNib() {
    // Looked up on first use and kept; the search repeats only while no live image is held.
    if (!m_brushNib)
        if (PivotArm* target = m_targetArm.Get()) m_brushNib = target->GetComponentInChildren<Platform::Image>(true);
    return m_brushNib.Get();
}

void PaintingHand::OnDestroy() { ForceTweenCompleteIfNeed(); }

}  // namespace Tovasi::Puzzles
