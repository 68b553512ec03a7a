#pragma once

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/SpriteRenderer.h"
#include "scenes/memory/MemoryClips.h"

namespace Tovasi::Panoramics {

// A scene component that a memory clip plays; `clip` (none from plain effects) may give its timing.
class MemoryPlayable : public Platform::Behaviour {
public:
    virtual Platform::TweenPtr Play(const Memory::MemoryClip* clip) = 0;
};

// A particle effect shown in front of the panoramic camera: each play puts a copy under the camera.
class MemoryCameraFX : public MemoryPlayable {
public:
    Platform::TweenPtr Play(const Memory::MemoryClip* clip) override;
    void PlayFX() { Play(nullptr); }
    MemoryCameraFX* CreateCloneToCamera();
    void PlayParticle(MemoryCameraFX* copy);

    template <class V>
    void Reflect(V& v) {
        v("m_onParticlePlayed", m_onParticlePlayed);
    }
    static void Bind(Platform::BindTable& b) { b("PlayFX", &MemoryCameraFX::PlayFX); }

    Platform::Event<> m_onParticlePlayed;

protected:
    void Awake() override;

private:
    Platform::Ref<Platform::ParticleSystem> m_particle;
};

// Raises its authored event when played.
class MemoryCommonPlayable : public MemoryPlayable {
public:
    Platform::Event<> OnPlay;
    Platform::TweenPtr Play(const Memory::MemoryClip* clip) override;
    template <class V>
    void Reflect(V& v) {
        v("OnPlay", OnPlay);
    }
};

// Fades one set of sprites in and another out, together.
class MemoryCrossFadePlayable : public MemoryPlayable {
public:
    float m_fadeTime = 1;
    std::vector<Platform::Ref<Platform::SceneObject>> m_fadeIn;
    std::vector<Platform::Ref<Platform::SceneObject>> m_fadeOut;
    Platform::TweenPtr Play(const Memory::MemoryClip* clip) override;
    template <class V>
    void Reflect(V& v) {
        v("m_fadeTime", m_fadeTime);
        v("m_fadeIn", m_fadeIn);
        v("m_fadeOut", m_fadeOut);
    }
};

// A looping animation that fades in, stays and fades out; a fade clip gives the three times.
class MemoryLoopAnimation : public MemoryPlayable {
public:
    static constexpr const char* ANIM_PLAY = "Play";
    Platform::Ref<Platform::Animator> m_animator;
    float m_fadeIn = 1;
    float m_stay = 4;
    float m_fadeOut = 2;
    Platform::TweenPtr Play(const Memory::MemoryClip* clip) override;
    template <class V>
    void Reflect(V& v) {
        v("m_animator", m_animator);
        v("m_fadeIn", m_fadeIn);
        v("m_stay", m_stay);
        v("m_fadeOut", m_fadeOut);
    }

protected:
    void Awake() override;

private:
    std::vector<Platform::Ref<Platform::SpriteRenderer>> m_renderers;
};

}  // namespace Tovasi::Panoramics
