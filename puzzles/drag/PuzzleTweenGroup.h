#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/tween/TweenAnimation.h"

namespace Platform {
class Transform;
}

namespace Tovasi::Puzzles {

// The authored tweens under one object, played and rewound together; its event is raised when
// the longest of them completes. Each PlayAll adds one more completion listener, so a group
// played twice reports each completion twice.
class PuzzleTweenGroup : public Platform::Behaviour {
public:
    void Init();
    PuzzleTweenGroup* SetTaget(Platform::Transform* target);
    PuzzleTweenGroup* OnComplete(std::function<void()> callback);
    void PlayAll();
    void ResetAll();
    Platform::TweenAnimation* GetMaxDurationTween() const;
    const std::vector<Platform::Ref<Platform::TweenAnimation>>& Tweeners() const { return m_tweeners; }

    template <class V>
    void Reflect(V& v) {
        v("m_target", m_target);
        v("m_onComplete", m_onComplete);
    }
    static void Bind(Platform::BindTable& b) {
        b("PlayAll", &PuzzleTweenGroup::PlayAll);
        b("ResetAll", &PuzzleTweenGroup::ResetAll);
    }

protected:
    void Awake() override;

private:
    Platform::Ref<Platform::Transform> m_target;
    Platform::Event<> m_onComplete;
    std::vector<Platform::Ref<Platform::TweenAnimation>> m_tweeners;
};

}  // namespace Tovasi::Puzzles
