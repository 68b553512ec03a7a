#pragma once

#include <functional>
#include <string>

#include "framework/view/BaseBehaviour.h"
#include "platform/animation/Animator.h"
#include "platform/core/Object.h"
#include "platform/routines/Routine.h"

namespace Orvane {

// A behaviour that wraps playing an animation state with a completion callback. It restarts the
// current state once before its first frame; until that has run out, Play is ignored.
class AnimatorBehaviour : public BaseBehaviour {
public:
    using Callback = std::function<void()>;

    bool IsPlaying() const { return m_isPlaying; }
    void SetIsPlaying(bool playing) { m_isPlaying = playing; }
    Platform::Animator* Animator() const { return m_animator.Get(); }
    const std::string& State() const { return m_state; }

    // The current state again from its start, then `callback`.
    void Restart(Callback callback = nullptr);
    // The named state from its start, then `callback`.
    void Restart(const std::string& state, Callback callback = nullptr);
    // The named state, then `callback`; nothing at all (no callback) while a play is running.
    void Play(const std::string& state, Callback callback = nullptr);

protected:
    void Awake() override;
    void Start() override;

private:
    bool HasController(const Callback& callback);
    // Ends the play, then calls back.
    Callback Finish(Callback callback);

    Platform::Ref<Platform::Animator> m_animator;
    bool m_isPlaying = true;
    std::string m_state;
};

}  // namespace Orvane
