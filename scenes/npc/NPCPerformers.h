#pragma once

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/math/Vector.h"
#include "platform/render/Color.h"
#include "platform/render/Renderer.h"
#include "platform/serial/Reflect.h"
#include "platform/tween/EaseCurve.h"
#include "platform/tween/Tween.h"
#include "platform/ui/SpriteRenderer.h"
#include "puzzles/drag/PuzzleDragTypes.h"
#include "scenes/npc/NPCHandler.h"

namespace Tovasi::NPCs {

// The shake of one channel (position, rotation or scale): the same record as the drag items'.
using ShakeParameter = Puzzles::ShakeParameter;

enum class NPCPropertyType { Float = 0, Vector3 = 1, Color = 2 };
PLATFORM_ENUM(NPCPropertyType, Float, Vector3, Color)

// The material properties a click effect animates. The shader's property name is the
// enumerator's name with a leading underscore (NPCPropertyNameOf).
enum class NPCPropertyName {
    Manual_Shine_Volume = 0,
    Shine_Area = 1,
    OutlineColor = 2,
    OutlineAlpha = 3,
    OutlineGlow = 4
};
PLATFORM_ENUM(NPCPropertyName, Manual_Shine_Volume, Shine_Area, OutlineColor, OutlineAlpha, OutlineGlow)
std::string NPCPropertyNameOf(NPCPropertyName name);

// One tween of a click effect: a material property of one renderer from its start to its end.
struct AnimationData {
    NPCPropertyType Type = NPCPropertyType::Float;
    float m_startValue = 0;
    float m_endValue = 0;
    Platform::Vector3 m_startVector;
    Platform::Vector3 m_endVector;
    Platform::Color m_startColor;
    Platform::Color m_endColor;
    float m_duration = 1;
    Platform::EaseCurve m_curve;
    Platform::Ref<Platform::Renderer> m_target;
    NPCPropertyName m_propertyName = NPCPropertyName::Manual_Shine_Volume;

    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        v("m_startValue", m_startValue);
        v("m_endValue", m_endValue);
        v("m_startVector", m_startVector);
        v("m_endVector", m_endVector);
        v("m_startColor", m_startColor);
        v("m_endColor", m_endColor);
        v("m_duration", m_duration);
        v("m_curve", m_curve);
        v("m_target", m_target);
        v("m_propertyName", m_propertyName);
    }
};

// A tap makes the character shine: every clip tweens its renderer's property block together.
class NPCEffect : public NPCPerformBase {
public:
    std::vector<AnimationData> m_clips;

    void Perform() override;
    Platform::TweenPtr GetTween() override;

    template <class V>
    void Reflect(V& v) {
        v("m_clips", m_clips);
    }
};

// A tap plays a looping animation that fades in, stays and fades out again.
class NPCLoopAnim : public NPCPerformBase {
public:
    static constexpr const char* ANIM_PLAY = "Play";

    void Perform() override;
    Platform::TweenPtr GetTween() override;
    Platform::Animator* AnimatorOf() const { return m_animator.Get(); }

    template <class V>
    void Reflect(V&) {}

protected:
    void Awake() override;

private:
    Platform::Ref<Platform::Animator> m_animator;
    std::vector<Platform::Ref<Platform::SpriteRenderer>> m_sprites;
};

// A tap shakes the object (position, rotation and scale); a tap while it shakes does nothing.
class ShakeItem : public NPCPerformBase {
public:
    ShakeParameter m_positionShake;
    ShakeParameter m_rotationShake;
    ShakeParameter m_scaleShake;

    void Perform() override;
    Platform::TweenPtr GetTween() override;
    bool IsShaking() const { return m_tween != nullptr; }

    template <class V>
    void Reflect(V& v) {
        v("m_positionShake", m_positionShake);
        v("m_rotationShake", m_rotationShake);
        v("m_scaleShake", m_scaleShake);
    }

private:
    Platform::TweenPtr m_tween;
};

}  // namespace Tovasi::NPCs
