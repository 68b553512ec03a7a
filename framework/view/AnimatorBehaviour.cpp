#include "framework/view/AnimatorBehaviour.h"

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"

namespace Orvane {

namespace {

// Plays a state on layer 0 from its start, when the controller runs and has it.
void SafePlay(IAnimationController* c, const std::string& name) {
    if (!c || !c->ControllerActiveAndEnabled() || !c->HasState(name)) return;
    c->PlayState(name, 0, 0);
}

}  // namespace

IAnimationController* AnimatorBehaviour::Animator() const {
    return dynamic_cast<IAnimationController*>(m_animator.Get());
}

void AnimatorBehaviour::Awake() {
    BaseBehaviour::Awake();
    for (auto* c : GetComponentsInChildren<Platform::Component>())
        if (dynamic_cast<IAnimationController*>(c)) {
            m_animator = c;
            break;
        }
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

// One pass of a state: play it (the current one again, or a named one; `onlyIfPresent` skips a
// state the controller lacks without waiting), wait for the end of the frame, then its length.
Platform::Routine AnimatorBehaviour::Run(std::string state, bool onlyIfPresent, bool current, Callback callback) {
    IAnimationController* c = Animator();
    bool wait = true;
    if (current) {
        if (c) SafePlay(c, c->CurrentStatePath());
    } else if (onlyIfPresent && !(c && c->HasState(state))) {
        wait = false;
    } else {
        SafePlay(c, state);
    }
    if (wait) {
        co_await Platform::WaitForEndOfFrame{};
        if (IAnimationController* now = Animator()) co_await Platform::WaitForSeconds{now->CurrentStateLength()};
    }
    m_isPlaying = false;
    if (callback) callback();
}

void AnimatorBehaviour::Restart(Callback callback) {
    if (!HasController(callback)) return;
    m_isPlaying = true;
    StartRoutine(Run({}, false, true, std::move(callback)));
}

void AnimatorBehaviour::Restart(const std::string& state, Callback callback) {
    if (!HasController(callback)) return;
    m_state = state;
    m_isPlaying = true;
    StartRoutine(Run(state, false, false, std::move(callback)));
}

void AnimatorBehaviour::Play(const std::string& state, Callback callback) {
    if (!HasController(callback)) return;
    if (m_isPlaying) return;
    m_state = state;
    m_isPlaying = true;
    StartRoutine(Run(state, true, false, std::move(callback)));
}

PLATFORM_REGISTER_COMPONENT(AnimatorBehaviour)

}  // namespace Orvane
