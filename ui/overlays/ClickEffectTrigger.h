/*
 * Declares a press effect and its optional settings component. ClickEffectTrigger uses the timing,
 * easing and factor from Param when it is set, and otherwise its own constants with linear easing;
 * either way release returns to DefaultScale.
 */
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/ui/EventSystem.h"
#include "services/util/HoverTypes.h"
#include "services/util/TweenParam.h"

namespace Tovasi::UI {

// Authored press and release timing of a press-effect button.
class ClickEffectParam : public Platform::Behaviour {
public:
    TweenParamNoDelay DownParam{0.1f};
    TweenParamNoDelay UpParam{0.1f};
    // Factor applied to the x and y of the resting scale, so 1 means no shrinking.
    float Scale = 0.9f;

    template <class V>
    void Reflect(V& v) {
        v("DownParam", DownParam);
        v("UpParam", UpParam);
        v("Scale", Scale);
    }
};

// Shrinks a pressed UI element a little and lets it spring back on release.
class ClickEffectTrigger : public Platform::Behaviour,
                           public Platform::IPointerClickHandler,
                           public Platform::IPointerDownHandler,
                           public Platform::IPointerUpHandler,
                           public ICursorHoverable {
public:
    // Used when Param is unset; these repeat the 0.9 and 0.1 defaults of ClickEffectParam.
    static constexpr float SCALE = 0.9f;
    static constexpr float TIME = 0.1f;

    Platform::Ref<ClickEffectParam> Param;
    // Overwritten in Awake with the element's own local scale, so it is not an authored value.
    Platform::Vector3 DefaultScale{1, 1, 1};
    Platform::Event<> PointerClickEvent;
    Platform::Event<> PointerDownEvent;
    Platform::Event<> PointerUpEvent;

    void OnPointerClick(Platform::PointerEventData& e) override;
    void OnPointerDown(Platform::PointerEventData& e) override;
    void OnPointerUp(Platform::PointerEventData& e) override;
    HoverObjectType GetHoverType(Platform::SceneObject*) override { return HoverObjectType::NotebookPointItem; }

    template <class V>
    void Reflect(V& v) {
        v("Param", Param);
        v("PointerClickEvent", PointerClickEvent);
        v("PointerDownEvent", PointerDownEvent);
        v("PointerUpEvent", PointerUpEvent);
    }

protected:
    void Awake() override;
};

}  // namespace Tovasi::UI
