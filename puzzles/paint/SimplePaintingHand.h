#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"

namespace Tovasi::Puzzles {

class NotebookSketchElement;

// The sketching hand: follows the pointer as it is, and rests at a target point it glides to.
class SimplePaintingHand : public Platform::Behaviour {
public:
    static constexpr float TWEEN_TIME = 1;

    // Makes the target point where the hand rests now.
    void Init();
    void FollowPointer(Platform::Vector3 worldPosition);
    // Glides the hand to the target point.
    void PlaceHandIdle();
    void MoveHandToPivotOf(NotebookSketchElement* element) { AlignHiddenRoot(element, 3); }
    // Puts the target point at the element's pencil pivot (corners 1 and 3, when it has them) or
    // at a world corner of its drawing (0 bottom left, 1 top left, 2 top right, 3 bottom right).
    void AlignHiddenRoot(NotebookSketchElement* element, int corner);

    Platform::Transform* HandRoot() const { return m_handRoot.Get(); }
    void SetHandRoot(Platform::Transform* root) { m_handRoot = root; }
    Platform::Transform* TargetPoint() const { return m_targetPoint.Get(); }
    bool IsMoving() const { return m_handTweener != nullptr; }

    template <class V>
    void Reflect(V& v) {
        v("m_handRoot", m_handRoot);
    }

protected:
    void OnDestroy() override;

private:
    void UpdateTargetPositionWith(NotebookSketchElement* element, int corner);

    Platform::Ref<Platform::Transform> m_handRoot, m_targetPoint;
    std::array<Platform::Vector3, 4> m_cornerCache{};
    Platform::TweenPtr m_handTweener;
};

}  // namespace Tovasi::Puzzles
