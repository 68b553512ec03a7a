/*
 * Moves a hand either straight to the pointer or in a one-second glide to a separate target point.
 * Init creates that point, so it has to run before aligning or gliding has an effect. Aligning
 * moves the target alone; the hand follows when PlaceHandIdle starts the tween kept in
 * m_handTweener.
 */
#include "puzzles/paint/SimplePaintingHand.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "puzzles/paint/NotebookSketch.h"

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::SimplePaintingHand)

namespace Tovasi::Puzzles {

using Platform::Transform;
using Platform::Vector3;

void SimplePaintingHand::Init() {
    Transform* root = m_handRoot.Get();
    if (!root) {
        Platform::Log::Warning("SimplePaintingHand: no hand root");
        return;
    }
    if (!m_targetPoint) {
        Platform::SceneObject* point = Platform::SceneObject::Create("Target Point");
        // A sibling of the hand root, so the local position copied below means the same place for
        // both.
        point->GetTransform()->SetParent(root->Parent(), false);
        m_targetPoint = point->GetTransform();
    }
    m_targetPoint->SetLocalPosition(root->LocalPosition());
}

void SimplePaintingHand::FollowPointer(Vector3 worldPosition) {
    Transform* root = m_handRoot.Get();
    if (!root) return;
    // A glide still running would go on pulling the hand away from the pointer.
    if (m_handTweener) m_handTweener->Kill();
    m_handTweener = nullptr;
    root->SetPosition(worldPosition);
    Vector3 local = root->LocalPosition();
    root->SetLocalPosition({local.x, local.y, 0});
}

void SimplePaintingHand::PlaceHandIdle() {
    Transform* root = m_handRoot.Get();
    Transform* target = m_targetPoint.Get();
    if (!root || !target) return;
    if (m_handTweener) m_handTweener->Kill();
    Platform::TweenPtr tween = Platform::DOMove(root, target->Position(), TWEEN_TIME);
    Platform::Ref<SimplePaintingHand> self(this);
    std::weak_ptr<Platform::Tween> weak = tween;
    // Completion kills the tween too, so forgetting it on kill covers both ends.
    tween->OnKill([self, weak] {
        // The weak pointer keeps the tween from owning itself through its callback, and the
        // comparison keeps an older tween from clearing a newer one.
        if (self && self->m_handTweener == weak.lock()) self->m_handTweener = nullptr;
    });
    m_handTweener = tween;
}

void SimplePaintingHand::AlignHiddenRoot(NotebookSketchElement* element, int corner) {
    Transform* target = m_targetPoint.Get();
    if (!element || !target) return;
    if (element->PencilStartPivot && (corner == 1 || corner == 3)) {
        UpdateTargetPositionWith(element, corner);
        return;
    }
    Platform::Image* original = element->Original.Get();
    auto* rect = original ? dynamic_cast<Platform::RectTransform*>(original->GetTransform()) : nullptr;
    if (!rect) return;
    m_cornerCache = rect->GetWorldCorners();
    // Out-of-range corners are clamped: -1 uses corner 0 and 5 uses corner 3.
    target->SetPosition(m_cornerCache[std::clamp(corner, 0, 3)]);
}

void SimplePaintingHand::UpdateTargetPositionWith(NotebookSketchElement* element, int corner) {
    // A missing wait pivot leaves the target where it was.
    Transform* pivot = corner == 3 ? element->PencilWaitPivot.Get() : element->PencilStartPivot.Get();
    if (pivot) m_targetPoint->SetPosition(pivot->Position());
}

void SimplePaintingHand::OnDestroy() {
    if (m_handTweener) m_handTweener->Kill();
    m_handTweener = nullptr;
    // The point hangs beside the hand, not under it, so it is destroyed separately.
    if (Transform* point = m_targetPoint.Get()) Platform::Object::Destroy(point->Owner());
}

}  // namespace Tovasi::Puzzles
