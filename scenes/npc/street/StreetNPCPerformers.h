#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/SpriteRenderer.h"
#include "services/common/OSShuffleGroup.h"
#include "services/util/TweenParam.h"

namespace Tovasi::Panoramics {

// A performance a street character's graph plays; the graph waits for the tween it returns.
class StreetNPCPerformBase : public Platform::Behaviour {
public:
    virtual Platform::TweenPtr Play() = 0;
};

// Turns the panoramic camera to a target.
class StreetNPCCameraFocus : public StreetNPCPerformBase {
public:
    Platform::Ref<Platform::Transform> Target;
    float Speed = 25;
    Platform::TweenPtr Play() override;
    template <class V>
    void Reflect(V& v) {
        v("Target", Target);
        v("Speed", Speed);
    }
};

// Fades sprites out.
class StreetNPCHide : public StreetNPCPerformBase {
public:
    std::vector<Platform::Ref<Platform::SpriteRenderer>> ToHideSprites;
    float SpriteHideTime = 1;
    Platform::TweenPtr Play() override;
    template <class V>
    void Reflect(V& v) {
        v("ToHideSprites", ToHideSprites);
        v("SpriteHideTime", SpriteHideTime);
    }
};

// Starts the particle systems of its active children.
class StreetNPCParticlePlayer : public StreetNPCPerformBase {
public:
    Platform::TweenPtr Play() override;
    template <class V>
    void Reflect(V&) {}

protected:
    void Awake() override;

private:
    std::vector<Platform::Ref<Platform::ParticleSystem>> m_particles;
};

// Starts an animator state and waits its time.
class StreetNPCPlayAnimator : public StreetNPCPerformBase {
public:
    Platform::Ref<Platform::Animator> Animator;
    std::string AnimationState;
    float AnimationTime = 0;
    Platform::TweenPtr Play() override;
    template <class V>
    void Reflect(V& v) {
        v("Animator", Animator);
        v("AnimationState", AnimationState);
        v("AnimationTime", AnimationTime);
    }
};

enum class StreetNPCOSType { Simple = 0, Group = 1 };
PLATFORM_ENUM(StreetNPCOSType, Simple, Group)
enum class StreetNPCFocusType { Focus_Next = 0, Focus_Current = 1 };
PLATFORM_ENUM(StreetNPCFocusType, Focus_Next, Focus_Current)

// One figure of a cross-fade, with its line and what it performs when it fades.
struct StreetNPCPair {
    StreetNPCOSType Type = StreetNPCOSType::Simple;
    std::string OS;
    std::shared_ptr<OSShuffleGroup> OSGroup;
    Platform::Ref<Platform::SpriteRenderer> Sprite;
    std::vector<Platform::Ref<Platform::Component>> ChangeTransformListeners;
    std::vector<Platform::Ref<StreetNPCPerformBase>> OnFadeInPerform;
    std::vector<Platform::Ref<StreetNPCPerformBase>> OnFadeOutPerform;
    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        v("OS", OS);
        v("OSGroup", OSGroup);
        v("Sprite", Sprite);
        v("ChangeTransformListeners", ChangeTransformListeners);
        v("OnFadeInPerform", OnFadeInPerform);
        v("OnFadeOutPerform", OnFadeOutPerform);
    }
};

// Shows one figure of its list at a time; each play turns the camera, cross-fades to the next
// figure and shows that figure's line.
class StreetNPCCrossFade : public StreetNPCPerformBase {
public:
    std::vector<StreetNPCPair> NPCs;
    TweenParam FadeIn, FadeOut;
    float FocusNPCSpeed = 25;
    StreetNPCFocusType FocusType = StreetNPCFocusType::Focus_Next;
    Platform::Event<> OnCrossNPC;

    Platform::TweenPtr Play() override;
    // The pair shown (-1 before the first frame).
    int CurrentIndex() const { return m_current; }

    template <class V>
    void Reflect(V& v) {
        v("NPCs", NPCs);
        v("FadeIn", FadeIn);
        v("FadeOut", FadeOut);
        v("FocusNPCSpeed", FocusNPCSpeed);
        v("FocusType", FocusType);
        v("OnCrossNPC", OnCrossNPC);
    }

protected:
    void Start() override;

private:
    void ShowFirst();
    int m_current = -1;
};

}  // namespace Tovasi::Panoramics
