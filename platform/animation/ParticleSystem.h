#pragma once

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/serial/Reflect.h"

namespace Platform {

// What a particle system does once it has stopped by itself and its last particle has died.
enum class ParticleSystemStopAction { None = 0, Disable = 1, Destroy = 2, Callback = 3 };
PLATFORM_ENUM(ParticleSystemStopAction, None, Disable, Destroy, Callback)

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
PLATFORM_ENUM(ParticleSystemStopBehavior, StopEmittingAndClear, StopEmitting)

// A particle effect as timed state: it emits for `duration` seconds (or for ever when
// looping), and its particles live `startLifetime` seconds after they are emitted. Nothing is
// drawn; time advances with the frame loop (scaled time unless `useUnscaledTime`).
class ParticleSystem : public Behaviour {
public:
    float duration = 1;
    bool loop = false;
    float startLifetime = 1;
    bool playOnAwake = false;
    bool useUnscaledTime = false;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;

    // Raised when the system has fully stopped and its stop action is Callback.
    Event<ParticleSystem*> OnParticleSystemStopped;

    // Starts emitting; a system that is already emitting goes on as it is.
    void Play();
    // Stops emitting; the particles left either die out or are cleared at once.
    void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    // Removes the living particles; a system that no longer emits stops with them.
    void Clear();

    // From Play until Stop, or until the last particle has died after the emission ended.
    bool IsPlaying() const { return m_playing; }
    bool IsEmitting() const { return m_emitting; }
    bool IsStopped() const { return !m_alive; }
    // Emitting, or with particles still alive. (Not IsAlive: that is every object's liveness.)
    bool ParticlesAlive() const { return m_alive; }
    // Seconds into the current emission cycle.
    float Time() const { return m_time; }

    // Advances the system by `dt` seconds (the frame loop does this every frame).
    void Simulate(float dt);

    template <class V>
    void Reflect(V& v) {
        v("duration", duration);
        v("loop", loop);
        v("startLifetime", startLifetime);
        v("playOnAwake", playOnAwake);
        v("useUnscaledTime", useUnscaledTime);
        v("stopAction", stopAction);
    }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Finish();

    bool m_playing = false;
    bool m_emitting = false;
    bool m_alive = false;
    float m_time = 0;
    float m_particlesLeft = 0;  // seconds until the last particle dies, once emission has ended
};

}  // namespace Platform
