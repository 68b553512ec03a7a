#pragma once

#include <functional>

#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "services/input/InputEvents.h"

namespace Tovasi::UI {

// The look-around hint: ends on the first drag or the first real turn of the device.
class TutorialDrag360 : public Platform::Behaviour {
public:
    // The least squared rotation change that counts as turning the device.
    static constexpr float kEplision = 0.01f;

    std::function<void()> DragEvent;

    bool IsListening() const { return m_isListening; }
    void Show(std::function<void()> fnClickEvent);
    void Hidden();
    void InvokeDragEvent();

    template <class V>
    void Reflect(V&) {}
    static void Bind(Platform::BindTable& b) { b("InvokeDragEvent", &TutorialDrag360::InvokeDragEvent); }

protected:
    void OnDestroy() override;

private:
    void OnDrag(const Inputs::DragEvent& e);
    void OnMotion(const Inputs::MotionEvent& e);
    void Listen(bool isOn);
    bool m_isListening = false;
};

}  // namespace Tovasi::UI
