/*
 * Plays animator states as routines and reports their end through a callback. Each start checks
 * for an animator, raises m_isPlaying and hands the routine a callback wrapped by Finish, which
 * lowers the flag again. Play respects that flag, while Restart goes ahead regardless of it.
 */
#include "framework/view/AnimatorBehaviour.h"

#include "framework/util/AnimatorExtensions.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"

namespace Orvane {

void AnimatorBehaviour::Awake() {
    BaseBehaviour::Awake();
    m_animator = FirstAnimator(Owner());
}

void AnimatorBehaviour::Start() {
    BaseBehaviour::Start();
    Restart(Callback{});
}

bool AnimatorBehaviour::HasController(const Callback& callback) {
    if (Animator()) return true;
    Platform::Log::Warning("No animator attach this object.", this);
    if (callback) callback();
    return false;
}

AnimatorBehaviour::Callback AnimatorBehaviour::Finish(Callback callback) {
    Platform::Ref<AnimatorBehaviour> self(this);
    return [self, callback = std::move(callback)] {
        // The component may be gone by the time this runs, hence the Ref. The flag drops before
        // the callback, so the callback can itself start the next Play.
        if (AnimatorBehaviour* b = self.Get()) b->m_isPlaying = false;
        if (callback) callback();
    };
}

void AnimatorBehaviour::Restart(Callback callback) {
    if (!HasController(callback)) return;
    m_isPlaying = true;
    StartRoutine(::Restart(Animator(), Finish(std::move(callback))));
}

void AnimatorBehaviour::Restart(const std::string& state, Callback callback) {
    if (!HasController(callback)) return;
    m_state = state;
    m_isPlaying = true;
    StartRoutine(::Restart(Animator(), state, Finish(std::move(callback))));
}

void AnimatorBehaviour::Play(const std::string& state, Callback callback) {
    if (!HasController(callback)) return;
    // Checked after the animator, so without one the callback runs even while m_isPlaying still
    // holds its initial true.
    if (m_isPlaying) return;
    m_state = state;
    m_isPlaying = true;
    StartRoutine(::Play(Animator(), state, Finish(std::move(callback))));
}

PLATFORM_REGISTER_COMPONENT(AnimatorBehaviour)

}  // namespace Orvane
