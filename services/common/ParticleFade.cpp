/*
 * Fades particle renderers by changing the alpha of their material colour, over time with DOFade
 * or at once with SetAlpha. Both skip renderers that are gone or lack the colour property.
 * ParticleCrossFade drives two such groups in opposite directions and also switches their objects
 * on and off.
 */
#include "services/common/ParticleFade.h"

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"

namespace Tovasi {

using namespace Platform;

bool ParticleFadeBase::HasColor(const ParticleSystemRenderer& r) const {
    if (r.sharedMaterial && r.sharedMaterial->HasProperty(COLOR)) return true;
    Log::Warning("Particle Renderer : " + r.Owner()->Name() + " didn't has color prop", r.Owner());
    return false;
}

SequencePtr ParticleFadeBase::DOFade(float startAlpha, float endAlpha, float duration) {
    SequencePtr seq = Sequence::Create();
    for (auto& ref : renderers) {
        ParticleSystemRenderer* r = ref.Get();
        if (!r || !HasColor(*r)) continue;
        // The tween's lambdas share ownership of this copy, so it outlives the loop, and the
        // shared material keeps its own colour.
        auto copy = std::make_shared<Material>(*r->sharedMaterial);
        r->SetMaterial(copy);
        Color c = copy->GetColor(COLOR);
        Color from{c.r, c.g, c.b, startAlpha}, to{c.r, c.g, c.b, endAlpha};
        copy->SetColor(COLOR, from);
        auto tween = Tweens::To<Color>([copy] { return copy->GetColor(COLOR); },
                                       [copy](const Color& v) { copy->SetColor(COLOR, v); }, to, duration);
        // Fixes the start value explicitly, so the tween does not depend on what the getter
        // returns when it begins.
        tween->ChangeStartValue(from);
        tween->SetLink(r);
        seq->Join(tween);
    }
    seq->SetLink(this);
    return seq;
}

void ParticleFadeBase::SetAlpha(float alpha) {
    for (auto& ref : renderers) {
        ParticleSystemRenderer* r = ref.Get();
        if (!r || !HasColor(*r)) continue;
        auto m = r->material();
        Color c = m->GetColor(COLOR);
        m->SetColor(COLOR, {c.r, c.g, c.b, alpha});
    }
}

void ParticleCrossFade::CrossFade() {
    ParticleFadeBase* in = FadeIn.Get();
    ParticleFadeBase* out = FadeOut.Get();
    if (in) {
        // The incoming group must be active to be seen while it fades in.
        in->Owner()->SetActive(true);
        in->DOFade(0, MaxAlpha, Time);
    }
    if (out) {
        // Held weakly because the object may be destroyed before the fade completes; it is
        // switched off just at the end, so the fade stays visible.
        Ref<SceneObject> obj = out->Owner();
        out->DOFade(MaxAlpha, 0, Time)->OnComplete([obj] {
            if (SceneObject* o = obj.Get()) o->SetActive(false);
        });
    }
}

void ParticleCrossFade::SetAlpha(float alpha) {
    if (ParticleFadeBase* in = FadeIn.Get()) {
        in->Owner()->SetActive(true);
        // With MaxAlpha 0.8 and alpha 0.25 the incoming group gets 0.2 and the outgoing one 0.6.
        // Unlike CrossFade, this leaves the outgoing object active even at alpha 1.
        in->SetAlpha(MaxAlpha * alpha);
    }
    if (ParticleFadeBase* out = FadeOut.Get()) out->SetAlpha((1 - alpha) * MaxAlpha);
}

}  // namespace Tovasi

PLATFORM_REGISTER_COMPONENT(Tovasi::ParticleFadeBase)
PLATFORM_REGISTER_COMPONENT(Tovasi::ParticleCrossFade)
