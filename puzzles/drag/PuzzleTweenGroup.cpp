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
    m_tweeners.clear();
    for (Platform::TweenAnimation* t : GetComponentsInChildren<Platform::TweenAnimation>()) m_tweeners.emplace_back(t);
    if (Platform::Transform* target = m_target.Get())
        for (auto& t : m_tweeners)
            if (Platform::TweenAnimation* a = t.Get()) a->SetTarget(target->Owner());
}

PuzzleTweenGroup* PuzzleTweenGroup::SetTaget(Platform::Transform* target) {
    m_target = target;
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
    // One listener on the longest tween, however often the group is played: a replay reports
    // its completion once.
    Platform::TweenAnimation* longest = GetMaxDurationTween();
    if (longest != m_listened.Get()) {
        if (Platform::TweenAnimation* old = m_listened.Get()) old->onComplete.Remove(m_listener);
        m_listened = longest;
        if (longest) m_listener = longest->onComplete.AddLambda([this] { m_onComplete.Invoke(); }, this);
    }
    for (auto& t : m_tweeners)
        if (Platform::TweenAnimation* a = t.Get()) a->DOPlay();
}

void PuzzleTweenGroup::ResetAll() {
    for (auto& t : m_tweeners)
        if (Platform::TweenAnimation* a = t.Get()) a->DORewind();
}

}  // namespace Tovasi::Puzzles
