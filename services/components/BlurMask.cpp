/*
 * Drives one material float between 0 and m_blurSize and shows or hides the mask object around it.
 * OnBlur clones the material on first use, stops a running tween, then either finishes at once or
 * starts a new tween that ends in Finish. Finish sets the object's final active state before it
 * calls the completion.
 */
#include "services/components/BlurMask.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/serial/Register.h"
#include "platform/ui/Graphic.h"

namespace Tovasi {

PLATFORM_REGISTER_COMPONENT(BlurMask)

void BlurMask::Finish(bool isBlur, const std::function<void()>& fnCompleted) {
    if (Platform::Image* mask = m_mask.Get()) mask->Owner()->SetActive(isBlur);
    if (fnCompleted) fnCompleted();
}

void BlurMask::OnBlur(bool isBlur, float time, float delay, std::optional<Platform::EaseFunction> ease,
                      std::function<void()> fnCompleted) {
    Platform::Image* mask = m_mask.Get();
    if (!mask) {
        if (fnCompleted) fnCompleted();
        return;
    }
    if (m_hasToInit) {
        m_hasToInit = false;
        if (mask->GetMaterial()) {
            m_materialCloned = std::make_shared<Platform::Material>(*mask->GetMaterial());
            mask->SetMaterial(m_materialCloned);
        }
    }
    // The old tween must go first, or two of them would write the same property.
    if (m_tween) m_tween->Kill();
    m_tween.reset();
    Platform::Material* mat = m_materialCloned.get();
    float target = isBlur ? m_blurSize : 0;
    // Without a duration the delay is ignored too, and the value is set directly.
    if (time <= 0) {
        if (mat) mat->SetFloat(m_blurProp, target);
        Finish(isBlur, fnCompleted);
        return;
    }
    Platform::EaseFunction curve = ease && *ease ? *ease : Platform::EaseFunction([](float t) { return t; });
    // The mask has to be visible while it clears as well; Finish hides it afterwards.
    mask->Owner()->SetActive(true);
    if (!mat || mat->GetFloat(m_blurProp) == target) {
        Finish(isBlur, fnCompleted);
        return;
    }
    // Each tween starts from the opposite end, even after an interrupted one: with size 3,
    // blurring runs 0 to 3 and clearing 3 to 0.
    mat->SetFloat(m_blurProp, isBlur ? 0 : m_blurSize);
    std::shared_ptr<Platform::Material> keep = m_materialCloned;
    std::string prop = m_blurProp;
    // The tween's closures share ownership of the material, but the component is only referenced,
    // so completion is skipped once it is gone.
    Platform::Ref<BlurMask> self(this);
    m_tween = Platform::Tweens::To([keep, prop] { return keep->GetFloat(prop); },
                                   [keep, prop](const float& v) { keep->SetFloat(prop, v); }, target, time);
    m_tween->SetEase(curve)->SetDelay(delay)->SetLink(this);
    m_tween->OnComplete([self, isBlur, fnCompleted] {
        if (self) self->Finish(isBlur, fnCompleted);
    });
}

}  // namespace Tovasi
