#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/animation/ParticleSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/SpriteRenderer.h"
#include "services/util/TweenParam.h"

namespace Tovasi::Puzzles {

// The particle renderers of an effect, faded through private copies of their materials.
class ExhibitParticleFade : public Platform::Behaviour {
public:
    std::vector<Platform::Ref<Platform::Renderer>> m_particleSysRenderers;

    Platform::TweenPtr DOFade(float startAlpha, float endAlpha, float duration);

    template <class V>
    void Reflect(V& v) {
        v("m_particleSysRenderers", m_particleSysRenderers);
    }
};

// Window images, sprites and effects that cross-fade together as a draft is finished.
class ExhibitWindowCrossAnim : public Platform::Behaviour {
public:
    std::vector<Platform::Ref<Platform::Graphic>> WindowImages;
    std::vector<Platform::Ref<Platform::SpriteRenderer>> WindowSpriteRenderers;
    std::vector<Platform::Ref<ExhibitParticleFade>> ParticleFades;

    Platform::TweenPtr Fade(float startAlpha, float endAlpha, const TweenParam& window, const TweenParam& effect);

    template <class V>
    void Reflect(V& v) {
        v("WindowImages", WindowImages);
        v("WindowSpriteRenderers", WindowSpriteRenderers);
        v("ParticleFades", ParticleFades);
    }
};

// The performance of a finished draft: the rubbed cover gives way to the painted result.
class ExhibitSuccessAnim : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Graphic> m_beforePaint, m_afterPaint;
    Platform::Ref<Platform::ParticleSystem> m_crossParticles;
    Platform::Ref<ExhibitWindowCrossAnim> m_windowFadeOut, m_windowFadeIn;
    TweenParam m_draftFadeOut, m_windowFadeParam, m_windowEffectFadeParam;

    Platform::TweenPtr Play(Platform::Graphic* backLayer, std::function<void()> onCompleted);
    Platform::TweenPtr PlayCrossPaint(Platform::Graphic* backLayer);

    template <class V>
    void Reflect(V& v) {
        v("m_beforePaint", m_beforePaint);
        v("m_afterPaint", m_afterPaint);
        v("m_crossParticles", m_crossParticles);
        v("m_windowFadeOut", m_windowFadeOut);
        v("m_windowFadeIn", m_windowFadeIn);
        v("m_draftFadeOut", m_draftFadeOut);
        v("m_windowFadeParam", m_windowFadeParam);
        v("m_windowEffectFadeParam", m_windowEffectFadeParam);
    }
};

// The music's volume moving from one level to another as a draft is finished.
struct ExhibitMusicVolumeFade {
    bool IsEnabled = true;
    float FromVolume = 1;
    float ToVolume = 1;
    float Time = 0;

    ExhibitMusicVolumeFade() = default;
    ExhibitMusicVolumeFade(const ExhibitMusicVolumeFade& o)
        : IsEnabled(o.IsEnabled), FromVolume(o.FromVolume), ToVolume(o.ToVolume), Time(o.Time) {}
    ExhibitMusicVolumeFade& operator=(const ExhibitMusicVolumeFade& o) {
        IsEnabled = o.IsEnabled;
        FromVolume = o.FromVolume;
        ToVolume = o.ToVolume;
        Time = o.Time;
        return *this;
    }
    ~ExhibitMusicVolumeFade();

    void DoTransition();
    // Where each step's volume goes; by default the music manager.
    static std::function<void(float)>& VolumeSink();

    template <class V>
    void Reflect(V& v) {
        v("IsEnabled", IsEnabled);
        v("FromVolume", FromVolume);
        v("ToVolume", ToVolume);
        v("Time", Time);
    }

private:
    Platform::TweenPtr m_tween;
};

// One draft of the cover puzzle: the cover picture rubbed away, what lies under it, and its
// performance once rubbed away.
class ExhibitPaintDraft : public Platform::Behaviour {
public:
    bool IsHideHand = false;
    Platform::Ref<Platform::Image> Before;
    Platform::Ref<Platform::Graphic> Scratched;
    Platform::Ref<Platform::Graphic> Prerendered;
    Platform::Ref<Platform::Transform> BackgroundRoot;
    Platform::Ref<ExhibitSuccessAnim> OnSuccessAnimation;
    ExhibitMusicVolumeFade OnSuccessVolumeCross;
    std::string CrossEventName;

    template <class V>
    void Reflect(V& v) {
        v("IsHideHand", IsHideHand);
        v("Before", Before);
        v("Scratched", Scratched);
        v("Prerendered", Prerendered);
        v("BackgroundRoot", BackgroundRoot);
        v("OnSuccessAnimation", OnSuccessAnimation);
        v("OnSuccessVolumeCross", OnSuccessVolumeCross);
        v("CrossEventName", CrossEventName);
    }
};

}  // namespace Tovasi::Puzzles
