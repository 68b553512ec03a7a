/*
 * Switches a tinted image and its animator on together and off again, each part being optional.
 */
#include "puzzles/paint/PrerenderFX.h"

#include "platform/serial/Register.h"

namespace Tovasi::Puzzles {

void PrerenderFX::Play(Platform::Color tint) {
    if (Platform::Graphic* image = FXImage.Get()) {
        // Alpha is forced to 1, so the tint's own transparency is ignored.
        image->SetColor(tint.WithAlpha(1));
        image->SetEnabled(true);
    }
    if (Platform::Animator* animator = Animator.Get()) {
        // Enabled before the trigger is set, because ResetFX leaves it disabled.
        animator->SetEnabled(true);
        if (!TriggerName.empty()) animator->SetTrigger(TriggerName);
    }
}

void PrerenderFX::ResetFX() {
    if (Platform::Animator* animator = Animator.Get()) animator->SetEnabled(false);
    if (Platform::Graphic* image = FXImage.Get()) image->SetEnabled(false);
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PrerenderFX)
