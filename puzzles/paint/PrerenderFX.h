#pragma once

#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/ui/Graphic.h"

namespace Tovasi::Puzzles {

// The flash that plays over an overlay area as it is restored: an image tinted with the area's
// ink and an animator trigger.
class PrerenderFX : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Animator> Animator;
    std::string TriggerName;
    Platform::Ref<Platform::Graphic> FXImage;

    void Play(Platform::Color tint);
    void ResetFX();

    template <class V>
    void Reflect(V& v) {
        v("Animator", Animator);
        v("TriggerName", TriggerName);
        v("FXImage", FXImage);
    }
};

}  // namespace Tovasi::Puzzles
