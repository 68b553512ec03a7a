#pragma once

#include <functional>
#include <string>

#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/EventSystem.h"
#include "ui/menu/MenuItemParamater.h"

namespace Tovasi::UI {

// A tappable item of a menu page: a press scale and sound, then its authored ClickEvent.
class MenuPageItemBase : public Platform::Behaviour,
                         public Platform::IPointerClickHandler,
                         public Platform::IPointerDownHandler,
                         public Platform::IPointerUpHandler {
public:
    std::string m_soundMouseDown;
    std::string m_soundMouseUp;
    bool IsScale = true;
    Platform::Vector3 DefaultScale{1, 1, 1};
    int m_index = -1;  // sound channel of the last press sound
    MenuItemParamater m_param;
    Platform::Event<> ClickEvent;

    void OnPointerClick(Platform::PointerEventData& e) override;
    void OnPointerUp(Platform::PointerEventData& e) override;
    void OnPointerDown(Platform::PointerEventData& e) override;
    // Takes the page's timings and the resting scale; no press scaling when the item already
    // rests at the press scale.
    virtual void Init(const MenuItemParamater& param);

    template <class V>
    void Reflect(V& v) {
        v("m_soundMouseDown", m_soundMouseDown);
        v("m_soundMouseUp", m_soundMouseUp);
        v("IsScale", IsScale);
        v("DefaultScale", DefaultScale);
        v("m_param", m_param);
        v("ClickEvent", ClickEvent);
    }
};

// A page item that slides from its move-in place to its home place and on to its move-out place.
class MenuPageTweenItem : public MenuPageItemBase {
public:
    Platform::Vector3 m_posMove;
    Platform::Vector3 m_posMoveIn;
    Platform::Vector3 m_posMoveOut;
    Platform::Ref<Platform::Collider2D> m_collider;

    void Init(const MenuItemParamater& param) override;
    // Slides in (isShow) or out; untweened it jumps and fnCompleted is not called.
    void Show(bool isShow, bool isTween, float delayIndex, std::function<void()> fnCompleted = {});
    float TimeMoveIn() const { return m_param.MoveIn.Time; }
    float TimeMoveOut() const { return m_param.MoveOut.Time; }

    template <class V>
    void Reflect(V& v) {
        MenuPageItemBase::Reflect(v);
        v("m_posMove", m_posMove);
        v("m_posMoveIn", m_posMoveIn);
        v("m_posMoveOut", m_posMoveOut);
        v("m_collider", m_collider);
    }

private:
    void SetCollider(bool enabled);
};

}  // namespace Tovasi::UI
