#pragma once

#include <functional>

#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/ui/EventSystem.h"

namespace Tovasi::UI {

// A tutorial tap target: shown with a callback that its first tap calls once.
class TutorialTarget : public Platform::Behaviour, public Platform::IPointerClickHandler {
public:
    std::function<void()> ClickEvent;

    void Show(std::function<void()> fnClickEvent);
    void Hidden();
    void InvokeClickEvent();
    void OnPointerClick(Platform::PointerEventData&) override { InvokeClickEvent(); }

    template <class V>
    void Reflect(V&) {}
    static void Bind(Platform::BindTable& b) { b("InvokeClickEvent", &TutorialTarget::InvokeClickEvent); }
};

}  // namespace Tovasi::UI
