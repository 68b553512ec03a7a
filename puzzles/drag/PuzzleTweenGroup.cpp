/*
 * Gathers the tween animations under an object, points them at a shared target, and plays or
 * rewinds them as one. Completion is heard through a listener on the longest tween, which then
 * raises the group's own event.
 */
#include "puzzles/drag/PuzzleTweenGroup.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/serial/Register.h"

namespace Tovasi::Puzzles {

PLATFORM_REGISTER_COMPONENT(PuzzleTweenGroup)

void PuzzleTweenGroup::Awake() {
    Behaviour::Awake();
    Init();
}

void PuzzleTweenGroup::Init() {
    // Clearing first lets Init be called again after the children change without listing a tween
    // twice.
    m_tweeners.clear();
    for (Platform::TweenAnimation* t : GetComponentsInChildren<Platform::TweenAnimation>()) m_tweeners.emplace_back(t);
    if (Platform::Transform* target = m_target.Get())
        for (auto& t : m_tweeners)
            if (Platform::TweenAnimation* a = t.Get()) a->SetTarget(target->Owner());
}

PuzzleTweenGroup* PuzzleTweenGroup::SetTaget(Platform::Transform* target) {
    m_target = target;
    // A null target is stored, but the tweens keep the one they had.
    if (target)
        for (auto& t : m_tweeners)
            if (Platform::TweenAnimation* a = t.Get()) a->SetTarget(target->Owner());
    return this;
}

PuzzleTweenGroup* PuzzleTweenGroup::OnComplete(std::function<void()> callback) {
    if (callback) m_onComplete.AddLambda(std::move(callback), this);
    return this;
}

Platform::TweenAnimation* PuzzleTweenGroup::GetMaxDurationTween() const {
    Platform::TweenAnimation* longest = nullptr;
    for (const auto& t : m_tweeners) {
        Platform::TweenAnimation* a = t.Get();
        if (!a) continue;
        // On equal durations the later one wins.
        if (!longest || a->TotalDuration() >= longest->TotalDuration()) longest = a;
    }
    return longest;
}

void PuzzleTweenGroup::PlayAll() {
    // The listener goes on before anything plays, so even a tween that ends at once is heard. With
    // no live tween, no listener is added and the event is not raised.
    if (Platform::TweenAnimation* longest = GetMaxDurationTween())
        longest->onComplete.AddLambda([this] { m_onComplete.Invoke(); }, this);
    for (auto& t : m_tweeners)
        if (Platform::TweenAnimation* a = t.Get()) a->DOPlay();
}

void PuzzleTweenGroup::ResetAll() {
    for (auto& t : m_tweeners)
        if (Platform::TweenAnimation* a = t.Get()) a->DORewind();
}

}  // namespace Tovasi::Puzzles
