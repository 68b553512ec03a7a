/*
 * Times a particle effect in two phases: emission for the duration, then a tail as long as the
 * last particles live. Play starts it, Simulate counts both phases down, and Finish applies the
 * stop action. m_emitting marks the first phase, while m_alive spans both.
 */
#include "platform/animation/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/serial/Register.h"

namespace Platform {

PLATFORM_REGISTER_COMPONENT(ParticleSystem)

void ParticleSystem::OnEnable() {
    Behaviour::OnEnable();
    // An effect still alive carries on where it was when disabled.
    if (playOnAwake && !m_alive) Play();
}

void ParticleSystem::Update() {
    Behaviour::Update();
    Simulate(useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void ParticleSystem::Play() {
    // A call during the tail starts a new emission.
    if (m_emitting) return;
    m_playing = true;
    m_emitting = true;
    m_alive = true;
    m_time = 0;
}

void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
    if (!m_alive) return;
    m_playing = false;
    if (m_emitting) {
        m_emitting = false;
        // Set only when emission ends here, so a repeated Stop does not lengthen the tail.
        m_particlesLeft = std::max(0.0f, startLifetime);
    }
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear || m_particlesLeft <= 0) Finish();
}

void ParticleSystem::Clear() {
    // While emitting, new particles follow at once: only an ended emission stops here.
    if (m_alive && !m_emitting) Finish();
}

void ParticleSystem::Simulate(float dt) {
    // Written this way to reject NaN as well as zero and negative steps.
    if (!m_alive || !(dt > 0)) return;
    if (m_emitting) {
        m_time += dt;
        if (loop) {
            if (duration > 0 && m_time >= duration) m_time = std::fmod(m_time, duration);
            return;
        }
        if (m_time < duration) return;
        // The last particles were emitted when the duration ran out; the overshoot counts.
        m_emitting = false;
        // With duration 2, lifetime 1 and a time of 2.25, 0.75 remains.
        m_particlesLeft = std::max(0.0f, startLifetime) - (m_time - std::max(0.0f, duration));
        m_time = std::max(0.0f, duration);
    } else {
        m_particlesLeft -= dt;
    }
    if (m_particlesLeft <= 0) Finish();
}

void ParticleSystem::Finish() {
    // State is reset before the stop action, so a callback may call Play again.
    m_alive = false;
    m_playing = false;
    m_emitting = false;
    m_particlesLeft = 0;
    switch (stopAction) {
        case ParticleSystemStopAction::Callback:
            OnParticleSystemStopped.Invoke(this);
            break;
        case ParticleSystemStopAction::Disable:
            if (SceneObject* o = Owner()) o->SetActive(false);
            break;
        case ParticleSystemStopAction::Destroy:
            if (SceneObject* o = Owner()) Object::Destroy(o);
            break;
        case ParticleSystemStopAction::None:
            break;
    }
}

}  // namespace Platform
