/*
 * Builds the tweens that play when a draft is finished. ExhibitSuccessAnim::Play puts the cover's
 * fade and the fades of two window groups into one sequence, so a single completion callback
 * covers them all; a window group in turn gathers its images, sprites and particle effects into a
 * sequence of its own. The music volume moves apart from this, on a tween that its own struct
 * holds and kills.
 */
#include "puzzles/cover/ExhibitPaintParts.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/serial/Register.h"
#include "platform/ui/UITweens.h"
#include "services/audio/BGMManager.h"

namespace Tovasi::Puzzles {

using Platform::TweenPtr;

namespace {

TweenPtr Timed(TweenPtr tween, const TweenParam& param) {
    if (!tween) return tween;
    tween->SetEase(param.Curve.AsEase());
    tween->SetDelay(param.Delay);
    return tween;
}

}  // namespace

TweenPtr ExhibitParticleFade::DOFade(float startAlpha, float endAlpha, float duration) {
    Platform::SequencePtr seq = Platform::Sequence::Create();
    for (const auto& ref : m_particleSysRenderers) {
        Platform::Renderer* renderer = ref.Get();
        if (!renderer) continue;
        std::shared_ptr<Platform::Material> own = renderer->material();
        if (!own) continue;
        // Read once, so each step changes alpha alone and keeps the material's red, green and
        // blue.
        const Platform::Color base = own->GetColor("_Color");
        own->SetColor("_Color", base.WithAlpha(startAlpha));
        seq->Join(Platform::Tweens::Float(startAlpha, endAlpha, duration, [own, base](float a) {
            own->SetColor("_Color", base.WithAlpha(a));
        }));
    }
    seq->SetLink(this);
    return seq;
}

TweenPtr ExhibitWindowCrossAnim::Fade(float startAlpha, float endAlpha, const TweenParam& window,
                                      const TweenParam& effect) {
    // The exact comparisons rely on callers passing a literal 0 or 1, as Play does; an end value
    // such as 0.5 would neither activate nor deactivate this object.
    if (endAlpha == 1) Owner()->SetActive(true);
    Platform::SequencePtr seq = Platform::Sequence::Create();
    for (const auto& ref : WindowImages)
        if (Platform::Graphic* image = ref.Get()) {
            image->Owner()->SetActive(true);
            image->SetColor(image->GetColor().WithAlpha(startAlpha));
            seq->Join(Timed(Platform::DOFade(image, endAlpha, window.Time), window));
        }
    for (const auto& ref : WindowSpriteRenderers)
        if (Platform::SpriteRenderer* sprite = ref.Get()) {
            sprite->Owner()->SetActive(true);
            sprite->SetColor(sprite->GetColor().WithAlpha(startAlpha));
            seq->Join(Timed(Platform::DOFade(sprite, endAlpha, effect.Time), effect));
        }
    for (const auto& ref : ParticleFades)
        if (ExhibitParticleFade* fade = ref.Get()) {
            fade->Owner()->SetActive(true);
            seq->Join(Timed(fade->DOFade(startAlpha, endAlpha, effect.Time), effect));
        }
    if (endAlpha == 0) {
        // A Ref instead of this, so a component destroyed before completion is skipped.
        Platform::Ref<ExhibitWindowCrossAnim> self(this);
        seq->OnComplete([self] {
            if (ExhibitWindowCrossAnim* w = self.Get()) w->Owner()->SetActive(false);
        });
    }
    seq->SetLink(this);
    return seq;
}

TweenPtr ExhibitSuccessAnim::PlayCrossPaint(Platform::Graphic* backLayer) {
    Platform::Graphic* after = m_afterPaint.Get();
    Platform::Graphic* before = m_beforePaint.Get();
    if (after) {
        after->Owner()->SetActive(true);
        // The result takes full alpha at once; only the canvas layer and the before picture fade.
        after->SetColor(after->GetColor().WithAlpha(1));
    }
    if (before) before->Owner()->SetActive(true);
    Platform::SequencePtr seq = Platform::Sequence::Create();
    if (backLayer) seq->Join(Timed(Platform::DOFade(backLayer, 0, m_draftFadeOut.Time), m_draftFadeOut));
    if (before) seq->Join(Timed(Platform::DOFade(before, 0, m_draftFadeOut.Time), m_draftFadeOut));
    Platform::Ref<ExhibitSuccessAnim> self(this);
    // Appended, so it runs after the longer of the joined fades and the before picture is not
    // switched off halfway.
    seq->AppendCallback([self] {
        ExhibitSuccessAnim* anim = self.Get();
        if (!anim) return;
        if (Platform::ParticleSystem* particles = anim->m_crossParticles.Get()) particles->Play();
        if (Platform::Graphic* b = anim->m_beforePaint.Get()) b->Owner()->SetActive(false);
    });
    return seq;
}

TweenPtr ExhibitSuccessAnim::Play(Platform::Graphic* backLayer, std::function<void()> onCompleted) {
    Platform::SequencePtr seq = Platform::Sequence::Create();
    seq->Append(PlayCrossPaint(backLayer));
    // Join starts the window fades together with the cover fade, not after it, and onCompleted
    // waits for the longest: with a cover fade of 1, window fades of 2 and no delays, it runs at
    // 2.
    if (ExhibitWindowCrossAnim* in = m_windowFadeIn.Get())
        seq->Join(in->Fade(0, 1, m_windowFadeParam, m_windowEffectFadeParam));
    if (ExhibitWindowCrossAnim* out = m_windowFadeOut.Get())
        seq->Join(out->Fade(1, 0, m_windowFadeParam, m_windowEffectFadeParam));
    seq->OnComplete([onCompleted = std::move(onCompleted)] {
        if (onCompleted) onCompleted();
    });
    seq->SetLink(this);
    return seq;
}

// Returned by reference so that a caller can replace the sink. The default touches the manager
// only when it already exists, so a fade does not create one.
std::function<void(float)>& ExhibitMusicVolumeFade::VolumeSink() {
    static std::function<void(float)> sink = [](float volume) {
        if (Audio::BGMManager::HasCreated()) Audio::BGMManager::I()->SetVolume(volume);
    };
    return sink;
}

ExhibitMusicVolumeFade::~ExhibitMusicVolumeFade() {
    if (m_tween) m_tween->Kill();
}

void ExhibitMusicVolumeFade::DoTransition() {
    if (!IsEnabled) return;
    // An earlier run is killed first, so two tweens do not write competing volumes.
    if (m_tween) m_tween->Kill();
    m_tween = Platform::Tweens::Float(FromVolume, ToVolume, Time, [](float volume) {
        if (VolumeSink()) VolumeSink()(volume);
    });
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::ExhibitParticleFade)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::ExhibitWindowCrossAnim)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::ExhibitSuccessAnim)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::ExhibitPaintDraft)
