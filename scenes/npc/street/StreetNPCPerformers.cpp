/*
 * Builds the tweens that a street character's graph plays: camera turns, fades, particle starts,
 * animator states and a cross-fade between figures. Play assembles its sequence at once, while the
 * fades and callbacks in it take effect as the tween runs. The cross-fade keeps the index of the
 * figure shown, set to the first one in Start and moved on by Play. It can join the tweens of
 * other performers into its own, which may lengthen the wait.
 */
#include "scenes/npc/street/StreetNPCPerformers.h"

#include "platform/core/Find.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/serial/Register.h"
#include "platform/ui/UITweens.h"
#include "scenes/controllers/CameraController.h"
#include "scenes/npc/NPCStareQuest.h"
#include "services/views/ViewManager.h"
#include "storydata/events/DomainEvents.h"

namespace Tovasi::Panoramics {

namespace {

// The panoramic camera's focus turn, or none before the views stand (scenes played alone).
Platform::TweenPtr Focus(Platform::Transform* target, float speed) {
    if (!target || !Platform::FindObjectOfType<ViewManager>(true)) return nullptr;
    auto* controller = Controllers::CameraController::I();
    return controller ? controller->DoFocus(target, speed, Platform::Ease::InOutSine) : nullptr;
}

// The active sprite renderers under a figure, the figure itself included.
std::vector<Platform::SpriteRenderer*> Sprites(Platform::SpriteRenderer* figure) {
    if (!figure) return {};
    return figure->GetComponentsInChildren<Platform::SpriteRenderer>(false);
}

void SetAlpha(Platform::SpriteRenderer* sprite, float alpha) {
    Platform::Color c = sprite->GetColor();
    c.a = alpha;
    sprite->SetColor(c);
}

}  // namespace

// With no camera turn to make, an empty sequence is returned so the caller still has a tween to
// wait on.
Platform::TweenPtr StreetNPCCameraFocus::Play() {
    if (Platform::TweenPtr focus = Focus(Target.Get(), Speed)) return focus;
    return Platform::Sequence::Create();
}

Platform::TweenPtr StreetNPCHide::Play() {
    auto sequence = Platform::Sequence::Create();
    // Joined fades run side by side, so three sprites still take one SpriteHideTime. Missing or
    // already transparent sprites add nothing.
    for (auto& ref : ToHideSprites) {
        Platform::SpriteRenderer* sprite = ref.Get();
        if (!sprite || sprite->GetColor().a <= 0) continue;
        sequence->Join(Platform::DOFade(sprite, 0, SpriteHideTime));
    }
    sequence->SetLink(this);
    return sequence;
}

// Collected once here, so particle systems added below it later are not started by Play.
void StreetNPCParticlePlayer::Awake() {
    StreetNPCPerformBase::Awake();
    m_particles.clear();
    for (auto* particles : GetComponentsInChildren<Platform::ParticleSystem>(false))
        m_particles.emplace_back(particles);
}

Platform::TweenPtr StreetNPCParticlePlayer::Play() {
    auto sequence = Platform::Sequence::Create();
    // The ref is looked up again when the callback runs, because the particle system may be gone
    // by then. No interval is appended, so the tween does not wait for the particles to finish.
    for (auto& ref : m_particles)
        sequence->AppendCallback([ref] {
            if (auto* particles = ref.Get()) particles->Play();
        });
    sequence->SetLink(this);
    return sequence;
}

Platform::TweenPtr StreetNPCPlayAnimator::Play() {
    auto sequence = Platform::Sequence::Create();
    Platform::Ref<Platform::Animator> animator = Animator;
    std::string state = AnimationState;
    sequence->AppendCallback([animator, state] {
        if (auto* a = animator.Get()) a->Play(state, 0);
    });
    // The wait is the authored time, not the length of the animation, so the two have to be kept
    // in step by hand.
    sequence->AppendInterval(AnimationTime);
    sequence->SetLink(this);
    return sequence;
}

// ---- cross-fade ----

void StreetNPCCrossFade::Start() {
    StreetNPCPerformBase::Start();
    ShowFirst();
}

// Makes the active sprites of all figures transparent, then shows the first figure. That order
// matters because the loop hides the first one as well. An empty list leaves the index at -1.
void StreetNPCCrossFade::ShowFirst() {
    if (NPCs.empty()) return;
    m_current = 0;
    for (auto& pair : NPCs)
        for (auto* sprite : Sprites(pair.Sprite.Get())) {
            SetAlpha(sprite, 0);
            if (auto* collider = sprite->GetComponentInChildren<Platform::Collider>(false)) collider->SetEnabled(false);
        }
    if (auto* sprite = NPCs.front().Sprite.Get()) {
        SetAlpha(sprite, 1);
        for (auto* collider : sprite->GetComponentsInChildren<Platform::Collider>(true)) collider->SetEnabled(true);
    }
}

// Colliders, listeners, OnCrossNPC and the index change during this call, not when the tween runs.
// A caller that reads CurrentIndex right after Play already gets the next figure.
Platform::TweenPtr StreetNPCCrossFade::Play() {
    auto sequence = Platform::Sequence::Create();
    sequence->SetLink(this);
    if (NPCs.empty()) {
        Platform::Log::Warning("[StreetNPCCrossFade] no figures to fade", this);
        return sequence;
    }
    // A play that comes before Start still needs a figure to fade from.
    if (m_current < 0) ShowFirst();
    // Wraps round: with three figures the index goes 0, 1, 2, 0. With one figure it stays 0, which
    // skips the fade but still raises the line.
    const int nextIndex = m_current + 1 < static_cast<int>(NPCs.size()) ? m_current + 1 : 0;
    StreetNPCPair& current = NPCs[m_current];
    StreetNPCPair& next = NPCs[nextIndex];

    Platform::SpriteRenderer* focusOn =
        FocusType == StreetNPCFocusType::Focus_Next ? next.Sprite.Get() : current.Sprite.Get();
    if (Platform::TweenPtr focus = Focus(focusOn ? focusOn->GetTransform() : nullptr, FocusNPCSpeed))
        sequence->Append(focus);

    if (nextIndex != m_current) {
        // Everything of the fade starts together once the camera has turned.
        auto fades = Platform::Sequence::Create();
        auto join = [&fades](const Platform::TweenPtr& tween) {
            if (tween) fades->Join(tween);
        };
        // Each tween has its own delay within the joined group: with a FadeOut time of 1 and no
        // delay, a FadeIn delay of 1 brings the next figure in just as the old one is gone.
        auto fade = [](Platform::SpriteRenderer* sprite, float alpha, const TweenParam& param) {
            auto tween = Platform::DOFade(sprite, alpha, param.Time);
            tween->SetDelay(param.Delay);
            tween->SetEase(param.Curve.AsEase());
            return tween;
        };
        for (auto* sprite : Sprites(current.Sprite.Get())) {
            join(fade(sprite, 0, FadeOut));
            for (auto* collider : sprite->GetComponentsInChildren<Platform::Collider>(true))
                collider->SetEnabled(false);
        }
        // Each performer plays once for the figure it belongs to, however many sprites it has.
        for (auto& performer : current.OnFadeOutPerform)
            if (auto* p = performer.Get()) join(p->Play());
        for (auto* sprite : Sprites(next.Sprite.Get())) {
            join(fade(sprite, 1, FadeIn));
            for (auto* collider : sprite->GetComponentsInChildren<Platform::Collider>(true)) collider->SetEnabled(true);
        }
        for (auto& performer : next.OnFadeInPerform)
            if (auto* p = performer.Get()) join(p->Play());
        if (Platform::SpriteRenderer* figure = next.Sprite.Get())
            for (auto& ref : next.ChangeTransformListeners)
                if (auto* listener = dynamic_cast<NPCs::IChangeTransformListener*>(ref.Get()))
                    listener->ChangeTransformTarget(figure->GetTransform());
        sequence->Append(fades);
    }

    // Copied because the callback runs after the fades, when `next` may no longer refer to a live
    // pair.
    StreetNPCOSType type = next.Type;
    std::string os = next.OS;
    std::shared_ptr<OSShuffleGroup> group = next.OSGroup;
    // A group's line is drawn only when the callback runs. A missing or empty group gives no line,
    // and then no action is raised.
    sequence->AppendCallback([type, os, group] {
        std::string line;
        if (type == StreetNPCOSType::Group) {
            if (group && !group->Info.empty()) line = group->Text();
        } else {
            line = os;
        }
        if (!line.empty()) DomainEvents::Raise(GameFlow::ActionEvent(GameFlow::ActionType::OS_Lower, line));
    });
    OnCrossNPC.Invoke();
    m_current = nextIndex;
    return sequence;
}

}  // namespace Tovasi::Panoramics

PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::StreetNPCCameraFocus)
PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::StreetNPCHide)
PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::StreetNPCParticlePlayer)
PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::StreetNPCPlayAnimator)
PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::StreetNPCCrossFade)
