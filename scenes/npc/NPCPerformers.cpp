/*
 * Builds and plays the tweens that answer a tap on a character: animated material properties, a
 * loop animation that fades in and out, and a shake. Each GetTween assembles a sequence linked to
 * its component, and Perform builds a fresh one and plays it. The loop animation works on the
 * animator and sprites collected in Awake, so Awake has to run first. Only the shake keeps its
 * running tween, which is how it turns away a second tap.
 */
#include "scenes/npc/NPCPerformers.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/UITweens.h"
#include "storydata/settings/ControllerSetting.h"

namespace Tovasi::NPCs {

// The enumerator's spelling is the shader's property name: OutlineGlow gives "_OutlineGlow", so
// renaming an enumerator changes which property the clips address.
std::string NPCPropertyNameOf(NPCPropertyName name) { return "_" + std::string(Platform::EnumName(name)); }

// ---- material effect ----

namespace {
// Gives null for a clip without a renderer or with an unhandled type, and the caller leaves that
// clip out. The start value is written while the tween is built, not when it plays, so merely
// calling this already changes the renderer's block.
Platform::TweenPtr ClipTween(const AnimationData& clip) {
    Platform::Renderer* renderer = clip.m_target.Get();
    if (!renderer) return nullptr;
    const std::string property = NPCPropertyNameOf(clip.m_propertyName);
    // The lambdas outlive this call inside the tween, so they look the renderer up again at each
    // step; once it is gone, a step writes nothing.
    Platform::Ref<Platform::Renderer> ref(renderer);
    // Every step reads and writes the whole block, so clips on one renderer keep each other's values.
    auto edit = [ref](auto&& change) {
        if (Platform::Renderer* r = ref.Get()) {
            Platform::MaterialPropertyBlock block;
            r->GetPropertyBlock(block);
            change(block);
            r->SetPropertyBlock(block);
        }
    };
    auto read = [ref](auto&& get) {
        Platform::MaterialPropertyBlock block;
        if (Platform::Renderer* r = ref.Get()) r->GetPropertyBlock(block);
        return get(block);
    };
    Platform::TweenPtr tween;
    switch (clip.Type) {
        case NPCPropertyType::Float:
            // The start has to be in the block before the tween's getter runs, as the getter reads
            // the block and not the clip.
            edit([&](Platform::MaterialPropertyBlock& b) { b.SetFloat(property, clip.m_startValue); });
            tween = Platform::Tweener<float>::Create(
                [read, property] { return read([&](const auto& b) { return b.GetFloat(property); }); },
                [edit, property](const float& v) {
                    edit([&](Platform::MaterialPropertyBlock& b) { b.SetFloat(property, v); });
                },
                clip.m_endValue, clip.m_duration);
            break;
        case NPCPropertyType::Color:
            edit([&](Platform::MaterialPropertyBlock& b) { b.SetColor(property, clip.m_startColor); });
            tween = Platform::Tweener<Platform::Color>::Create(
                [read, property] { return read([&](const auto& b) { return b.GetColor(property); }); },
                [edit, property](const Platform::Color& v) {
                    edit([&](Platform::MaterialPropertyBlock& b) { b.SetColor(property, v); });
                },
                clip.m_endColor, clip.m_duration);
            break;
        case NPCPropertyType::Vector3: {
            // Start and end both pass through here, so (1, 2, 3) travels as (1, 2, 3, 0) and the
            // last component has the same value at both ends.
            auto four = [](Platform::Vector3 v) { return Platform::Vector4(v.x, v.y, v.z, 0); };
            edit([&](Platform::MaterialPropertyBlock& b) { b.SetVector(property, four(clip.m_startVector)); });
            tween = Platform::Tweener<Platform::Vector4>::Create(
                [read, property] { return read([&](const auto& b) { return b.GetVector(property); }); },
                [edit, property](const Platform::Vector4& v) {
                    edit([&](Platform::MaterialPropertyBlock& b) { b.SetVector(property, v); });
                },
                four(clip.m_endVector), clip.m_duration);
            break;
        }
    }
    if (!tween) return nullptr;  // a property type the effect does not know
    tween->SetEase(clip.m_curve.AsEase());
    tween->SetLink(renderer);
    return tween;
}
}  // namespace

// Joined clips start together, so clips of 1 and 2 seconds finish after 2. With no usable clip the
// sequence is still returned, just empty.
Platform::TweenPtr NPCEffect::GetTween() {
    auto sequence = Platform::Sequence::Create();
    for (const auto& clip : m_clips)
        if (Platform::TweenPtr tween = ClipTween(clip)) sequence->Join(tween);
    sequence->SetLink(this);
    return sequence;
}

void NPCEffect::Perform() { GetTween()->Play(); }

// ---- loop animation ----

void NPCLoopAnim::Awake() {
    NPCPerformBase::Awake();
    m_animator = Platform::Ref<Platform::Animator>(GetComponentInChildren<Platform::Animator>(false));
    m_sprites.clear();
    for (auto* sprite : GetComponentsInChildren<Platform::SpriteRenderer>(false)) m_sprites.emplace_back(sprite);
}

Platform::TweenPtr NPCLoopAnim::GetTween() {
    const auto* setting = Controllers::ControllerSetting::Get();
    // Without the settings object the phases take 1, 3 and 1 seconds, 5 in all.
    const float fadeIn = setting ? setting->NPCLoopFadeIn : 1;
    const float stay = setting ? setting->NPCLoopStay : 3;
    const float fadeOut = setting ? setting->NPCLoopFadeOut : 1;
    Platform::Ref<Platform::Animator> animator = m_animator;
    auto sequence = Platform::Sequence::Create();
    sequence->AppendCallback([animator] {
        if (auto* a = animator.Get()) a->SetBool(ANIM_PLAY, true);
    });
    // All sprites fade together; without sprites the phase still takes its time.
    auto fadeAll = [this, &sequence](float alpha, float duration) {
        // Marks the first sprite still there, not index 0: it is appended and opens the phase, and
        // the others join it. If sprite 0 is gone, sprite 1 must append, or its fade would join
        // the step before.
        bool first = true;
        for (auto& ref : m_sprites) {
            Platform::SpriteRenderer* sprite = ref.Get();
            if (!sprite) continue;
            auto fade = Platform::DOFade(sprite, alpha, duration);
            if (first)
                sequence->Append(fade);
            else
                sequence->Join(fade);
            first = false;
        }
        if (first) sequence->AppendInterval(duration);
    };
    fadeAll(1, fadeIn);
    sequence->AppendInterval(stay);
    fadeAll(0, fadeOut);
    sequence->AppendCallback([animator] {
        if (auto* a = animator.Get()) a->SetBool(ANIM_PLAY, false);
    });
    sequence->SetLink(this);
    return sequence;
}

void NPCLoopAnim::Perform() { GetTween()->Play(); }

// ---- shake ----

Platform::TweenPtr ShakeItem::GetTween() {
    Platform::Transform* t = GetTransform();
    auto sequence = Platform::Sequence::Create();
    sequence->Join(Platform::DOShakePosition(t, m_positionShake.duration, m_positionShake.strength,
                                             m_positionShake.vibito, m_positionShake.randomness, true));
    sequence->Join(Platform::DOShakeRotation(t, m_rotationShake.duration, m_rotationShake.strength,
                                             m_rotationShake.vibito, m_rotationShake.randomness, true));
    sequence->Join(Platform::DOShakeScale(t, m_scaleShake.duration, m_scaleShake.strength, m_scaleShake.vibito,
                                          m_scaleShake.randomness, true));
    sequence->SetLink(this);
    return sequence;
}

void ShakeItem::Perform() {
    if (m_tween && m_tween->IsActive()) return;
    m_tween = GetTween();
    Platform::Tween* self = m_tween.get();
    // The callback may outlive the component or meet a newer shake. The life token is checked
    // before any member is touched, and self is only compared, so a callback clears no tween but
    // its own.
    std::weak_ptr<Platform::LifeToken> life = Life();
    auto done = [this, self, life] {
        auto alive = life.lock();
        if (alive && alive->alive && m_tween.get() == self) m_tween.reset();
    };
    m_tween->OnComplete(done);
    // Either ending has to empty m_tween, because IsShaking only tests it for null.
    m_tween->OnKill(done);
    m_tween->Play();
}

}  // namespace Tovasi::NPCs

PLATFORM_REGISTER_COMPONENT(Tovasi::NPCs::NPCEffect)
PLATFORM_REGISTER_COMPONENT(Tovasi::NPCs::NPCLoopAnim)
PLATFORM_REGISTER_COMPONENT(Tovasi::NPCs::ShakeItem)
