#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

namespace Tovasi {

// Fades the "_Color" alpha of a set of particle renderers.
class ParticleFadeBase : public Platform::Behaviour {
public:
    static constexpr const char* COLOR = "_Color";

    std::vector<Platform::Ref<Platform::ParticleSystemRenderer>> renderers;

    // One colour tween per renderer with "_Color", joined in a sequence, each on a fresh copy
    // of the renderer's material; the start alpha is applied at once.
    Platform::SequencePtr DOFade(float startAlpha, float endAlpha, float duration);
    void SetAlpha(float alpha);

    template <class V>
    void Reflect(V& v) {
        v("renderers", renderers);
    }
    static void Bind(Platform::BindTable& b) { b("SetAlpha", &ParticleFadeBase::SetAlpha); }

private:
    bool HasColor(const Platform::ParticleSystemRenderer& r) const;
};

// Cross-fades two particle groups.
class ParticleCrossFade : public Platform::Behaviour {
public:
    Platform::Ref<ParticleFadeBase> FadeOut;
    Platform::Ref<ParticleFadeBase> FadeIn;
    float Time = 1;
    float MaxAlpha = 1;

    void CrossFade();
    void SetAlpha(float alpha);

    template <class V>
    void Reflect(V& v) {
        v("FadeOut", FadeOut);
        v("FadeIn", FadeIn);
        v("Time", Time);
        v("MaxAlpha", MaxAlpha);
    }
    static void Bind(Platform::BindTable& b) {
        b("CrossFade", &ParticleCrossFade::CrossFade);
        b("SetAlpha", &ParticleCrossFade::SetAlpha);
    }
};

}  // namespace Tovasi
