/*
 * Builds the tweens behind the playable scene effects: a particle copy under the camera, a raised
 * event, a cross fade and a looping animation. Each Play returns a sequence that its caller can
 * place inside a longer timeline or leave to run by itself. Callbacks hold a Ref and test it when
 * they run, so an effect destroyed in the meantime is skipped.
 */
#include "scenes/memory/MemoryPlayable.h"

#include "platform/serial/Register.h"
#include "platform/ui/UITweens.h"
#include "scenes/controllers/CameraController.h"
#include "scenes/memory/MemorySequence.h"

namespace Tovasi::Panoramics {

void MemoryCameraFX::Awake() {
    MemoryPlayable::Awake();
    m_particle = GetComponent<Platform::ParticleSystem>();
}

MemoryCameraFX* MemoryCameraFX::CreateCloneToCamera() {
    auto* camera = Controllers::CameraController::I();
    // Without a camera controller the copy is still made, but with no parent.
    Platform::Transform* parent = camera ? camera->CameraTransform() : nullptr;
    return Platform::SceneObject::Instantiate(this, parent, false);
}

void MemoryCameraFX::PlayParticle(MemoryCameraFX* copy) {
    if (!copy) return;
    copy->Owner()->SetActive(true);
    if (auto* ps = copy->m_particle.Get()) {
        // With the Destroy stop action the copy removes itself when its particles end, so nobody
        // has to keep track of the copies.
        ps->stopAction = Platform::ParticleSystemStopAction::Destroy;
        ps->Play();
    }
    copy->m_onParticlePlayed.Invoke();
}

Platform::TweenPtr MemoryCameraFX::Play(const Memory::MemoryClip*) {
    Platform::Ref<MemoryCameraFX> self(this);
    return Platform::Sequence::Create()->AppendCallback([self] {
        if (auto* fx = self.Get()) fx->PlayParticle(fx->CreateCloneToCamera());
    });
}

Platform::TweenPtr MemoryCommonPlayable::Play(const Memory::MemoryClip*) {
    Platform::Ref<MemoryCommonPlayable> self(this);
    return Platform::Sequence::Create()->AppendCallback([self] {
        if (auto* p = self.Get()) p->OnPlay.Invoke();
    });
}

namespace {
void FadeAll(const Platform::SequencePtr& s, const std::vector<Platform::Ref<Platform::SceneObject>>& objects,
             float alpha, float time) {
    for (const auto& o : objects)
        if (auto* obj = o.Get())
            for (auto* r : obj->GetComponentsInChildren<Platform::SpriteRenderer>(true))
                s->Insert(0, Platform::DOFade(r, alpha, time));
}
}  // namespace

Platform::TweenPtr MemoryCrossFadePlayable::Play(const Memory::MemoryClip*) {
    auto s = Platform::Sequence::Create();
    FadeAll(s, m_fadeIn, 1, m_fadeTime);
    FadeAll(s, m_fadeOut, 0, m_fadeTime);
    return s;
}

void MemoryLoopAnimation::Awake() {
    MemoryPlayable::Awake();
    for (auto* r : Owner()->GetComponentsInChildren<Platform::SpriteRenderer>(true)) m_renderers.emplace_back(r);
}

Platform::TweenPtr MemoryLoopAnimation::Play(const Memory::MemoryClip* clip) {
    // The clip's times overwrite the fields and stay there, so a later play without a clip uses
    // the last clip's times rather than the authored ones.
    if (auto* fade = dynamic_cast<const Memory::FadeMemoryClip*>(clip)) {
        m_fadeIn = fade->FadeInTime;
        m_fadeOut = fade->FadeOutTime;
        m_stay = fade->StayTime();
    }
    Platform::Ref<Platform::Animator> animator = m_animator;
    auto setPlay = [animator](bool on) {
        if (auto* a = animator.Get()) a->SetBool(ANIM_PLAY, on);
    };
    auto s = Platform::Sequence::Create();
    s->AppendCallback([setPlay] { setPlay(true); });
    for (const auto& r : m_renderers)
        if (auto* sr = r.Get()) s->Insert(0, Platform::DOFade(sr, 1, m_fadeIn));
    s->AppendInterval(m_stay);
    // Join starts together with the last item, so this empty tween marks the end of the stay for
    // the fades to join. With the default 1, 4 and 2 seconds, the sprites fade in from 0 to 1,
    // stay until 5 and fade out until 7.
    s->Append(MemorySequence::GetDuration(0));
    for (const auto& r : m_renderers)
        if (auto* sr = r.Get()) s->Join(Platform::DOFade(sr, 0, m_fadeOut));
    s->AppendCallback([setPlay] { setPlay(false); });
    return s;
}

}  // namespace Tovasi::Panoramics

PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::MemoryCameraFX)
PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::MemoryCommonPlayable)
PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::MemoryCrossFadePlayable)
PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::MemoryLoopAnimation)
PLATFORM_REGISTER_ASSET(Tovasi::Panoramics::Memory::MemoryTimeParam)
