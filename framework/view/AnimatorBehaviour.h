#pragma once

#include <functional>
#include <string>

#include "framework/view/BaseBehaviour.h"
#include "platform/core/Object.h"
#include "platform/routines/Routine.h"

namespace Orvane {

// What the behaviour needs of an animation controller (the animation state machine a component
// on the object or below it provides): states of layer 0 by name, playing one at a normalised
// time, and the current state of layer 0.
class IAnimationController {
public:
    virtual ~IAnimationController() = default;
    virtual bool ControllerActiveAndEnabled() const = 0;
    virtual bool HasState(const std::string& name) const = 0;
    virtual void PlayState(const std::string& name, int layer, float normalizedTime) = 0;
    // Layer 0's current state: its full path ("Layer.State") and its length in seconds.
    virtual std::string CurrentStatePath() const = 0;
    virtual float CurrentStateLength() const = 0;
};

// A behaviour that wraps playing an animation state with a completion callback. It restarts the
// current state once before its first frame; until that has run out, Play is ignored.
class AnimatorBehaviour : public BaseBehaviour {
public:
    using Callback = std::function<void()>;

    bool IsPlaying() const { return m_isPlaying; }
    void SetIsPlaying(bool playing) { m_isPlaying = playing; }
    IAnimationController* Animator() const;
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
    Platform::Routine Run(std::string state, bool onlyIfPresent, bool current, Callback callback);

    Platform::Ref<Platform::Component> m_animator;
    bool m_isPlaying = true;
    std::string m_state;
};

}  // namespace Orvane
