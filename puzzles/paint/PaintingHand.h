#pragma once

#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"

namespace Tovasi::Puzzles {

// One authored pose of the painting arm: root, arm bone, hand bone and the brush pivot at its tip.
class PivotArm : public Platform::Behaviour {
public:
    Platform::Transform* Root() const { return m_root.Get(); }
    Platform::Transform* ArmBone() const { return m_armBone.Get(); }
    Platform::Transform* HandBone() const { return m_handBone.Get(); }
    Platform::Transform* PivotBrush() const { return m_pivotBrush.Get(); }
    bool IsInit() const { return m_isInit; }
    void Init() { m_isInit = true; }
    // Finds the bones as a chain of first children under this object.
    void Helper();

    template <class V>
    void Reflect(V& v) {
        v("m_armBone", m_armBone);
        v("m_handBone", m_handBone);
        v("m_pivotBrush", m_pivotBrush);
        v("m_root", m_root);
    }

protected:
    void Awake() override { m_isInit = true; }

private:
    Platform::Ref<Platform::Transform> m_armBone, m_handBone, m_pivotBrush, m_root;
    bool m_isInit = false;
};

struct ArmPosition {
    Platform::Ref<PivotArm> Arm;
    Platform::Vector3 Position;
};

// Bends a two-bone chain in the x-y plane so its end reaches a target, keeping the side it bends
// to. The bones turn about z in world space.
class TwoBoneSolver {
public:
    Platform::Ref<Platform::Transform> Upper, Lower, Effector, Target;
    bool IsValid() const { return m_valid; }
    void Initialize();
    void Solve(float weight = 1);

private:
    bool m_valid = false;
    float m_upperLength = 0, m_lowerLength = 0;
};

// The painting arm that follows the finger: placed by blending the corner poses of a 3 x 3 pose
// matrix, then bent so the brush pivot meets the pointer.
class PaintingHand : public Platform::Behaviour {
public:
    bool IsLockFollow = false;

    // How far across (h) and down (v) the corner poses a position lies, both 0..1. Pivots are the
    // recorded brush positions of poses 0 (top left), 2 (top right) and 8 (bottom right).
    static Platform::Vector2 BlendFactors(Platform::Vector3 p0, Platform::Vector3 p2, Platform::Vector3 p8,
                                          Platform::Vector3 position);
    static Platform::Vector3 BlendCorners(Platform::Vector3 c0, Platform::Vector3 c2, Platform::Vector3 c6,
                                          Platform::Vector3 c8, float h, float v);

    virtual void Init();
    virtual void FollowPointer(Platform::Vector3 worldPosition);
    virtual Platform::TweenPtr Show(float duration);
    virtual Platform::TweenPtr Hide(float duration) { return Hide(duration, true); }
    Platform::TweenPtr Hide(float duration, bool interrupt);
    void ResetHand();
    void SetRender(bool shown);
    void ForceTweenCompleteIfNeed();
    void SetArmOffset(Platform::Vector2 offset) { m_armOffset = offset; }
    Platform::Image* BrushNib();
    const std::vector<ArmPosition>& PivotPositions() const { return m_pivotPositions; }
    PivotArm* TargetArm() const { return m_targetArm.Get(); }
    TwoBoneSolver& Solver() { return m_ikSolver; }

    // Pose blends over four corner transforms (factors clamped to 0..1).
    static void TransformLerpPosWorld(Platform::Transform* target, Platform::Transform* c0, Platform::Transform* c2,
                                      Platform::Transform* c6, Platform::Transform* c8, float h, float v);
    static void TransformLerpPos(Platform::Transform* target, Platform::Transform* c0, Platform::Transform* c2,
                                 Platform::Transform* c6, Platform::Transform* c8, float h, float v);
    static void TransformLerpRot(Platform::Transform* target, Platform::Transform* c0, Platform::Transform* c2,
                                 Platform::Transform* c6, Platform::Transform* c8, float h, float v);
    static void TransformLerpBoth(Platform::Transform* target, Platform::Transform* c0, Platform::Transform* c2,
                                  Platform::Transform* c6, Platform::Transform* c8, float h, float v);
    static void TransformLerpBothWorld(Platform::Transform* target, Platform::Transform* c0, Platform::Transform* c2,
                                       Platform::Transform* c6, Platform::Transform* c8, float h, float v);

    template <class V>
    void Reflect(V& v) {
        v("m_pivotMatrix", m_pivotMatrix);
        v("m_targetArm", m_targetArm);
        v("m_originArm", m_originArm);
        v("m_handAppearPivot", m_handAppearPivot);
        v("IsLockFollow", IsLockFollow);
        v("m_armOffset", m_armOffset);
    }

    // For code-built arms.
    void SetPoses(std::vector<PivotArm*> matrix, PivotArm* target, PivotArm* origin, Platform::Transform* appear);

protected:
    void Awake() override { PlaceAtOrigin(); }
    void OnDestroy() override;

private:
    void DoArmLerp(PivotArm* target, Platform::Vector3 position);
    void PlaceAtOrigin();

    std::vector<Platform::Ref<PivotArm>> m_pivotMatrix;
    Platform::Ref<PivotArm> m_targetArm, m_originArm;
    Platform::Ref<Platform::Transform> m_handAppearPivot, m_ikTarget;
    TwoBoneSolver m_ikSolver;
    std::vector<ArmPosition> m_pivotPositions;
    Platform::TweenPtr m_tween;
    Platform::Ref<Platform::Image> m_brushNib;
    Platform::Vector2 m_armOffset;
};

}  // namespace Tovasi::Puzzles
