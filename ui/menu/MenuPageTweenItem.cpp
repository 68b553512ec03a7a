/*
 * Gives a menu item its press feedback and its slide between three places worked out from where it
 * was authored. Init has to run before anything else, since it captures the resting scale and
 * position that the pointer handlers and Show build on. The collider is switched off for the
 * length of a slide and comes back on only once a slide in has ended.
 */
#include "ui/menu/MenuPageTweenItem.h"

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "services/audio/ZEBAudioManager.h"

namespace Tovasi::UI {

using namespace Platform;

PLATFORM_REGISTER_COMPONENT(MenuPageItemBase)
PLATFORM_REGISTER_COMPONENT(MenuPageTweenItem)

void MenuPageItemBase::Init(const MenuItemParamater& param) {
    m_param = param;
    DefaultScale = GetTransform()->LocalScale();
    IsScale = DefaultScale.x != m_param.PressScale && DefaultScale.y != m_param.PressScale;
}

void MenuPageItemBase::OnPointerDown(PointerEventData&) {
    if (IsScale) {
        Vector3 pressed{m_param.PressScale * DefaultScale.x, m_param.PressScale * DefaultScale.y, DefaultScale.z};
        if (auto t = DOScale(GetTransform(), pressed, m_param.MouseDown.Time))
            t->SetEase(m_param.MouseDown.Curve.AsEase());
    }
    if (!m_soundMouseDown.empty())
        if (auto* audio = Audio::ZEBAudioManager::I()) m_index = audio->PlaySoundOneShot(m_soundMouseDown);
}

void MenuPageItemBase::OnPointerUp(PointerEventData&) {
    if (IsScale) {
        if (auto t = DOScale(GetTransform(), DefaultScale, m_param.MouseUp.Time))
            t->SetEase(m_param.MouseUp.Curve.AsEase())->SetDelay(m_param.MouseUp.Delay);
    }
    if (!m_soundMouseUp.empty())
        if (auto* audio = Audio::ZEBAudioManager::I()) m_index = audio->PlaySoundOneShot(m_soundMouseUp, m_index);
}

void MenuPageItemBase::OnPointerClick(PointerEventData&) { ClickEvent.Invoke(); }

void MenuPageTweenItem::Init(const MenuItemParamater& param) {
    MenuPageItemBase::Init(param);
    m_posMove = GetTransform()->LocalPosition();
    // The in offset is added and the out offset subtracted, so equal offsets carry the item
    // through in one direction: with home x 100 and both offsets 30, it enters from 130 and leaves
    // to 70.
    m_posMoveIn = m_posMove + Vector3{m_param.MoveInOffsetX, m_param.MoveInOffsetY, 0};
    m_posMoveOut = m_posMove - Vector3{m_param.MoveOutOffsetX, m_param.MoveOutOffsetY, 0};
    m_collider = GetComponent<Collider2D>();
}

void MenuPageTweenItem::SetCollider(bool enabled) {
    if (Collider2D* c = m_collider.Get()) c->SetEnabled(enabled);
}

void MenuPageTweenItem::Show(bool isShow, bool isTween, float delayIndex, std::function<void()> fnCompleted) {
    Transform* t = GetTransform();
    t->SetLocalScale(Vector3{1, 1, 1});
    if (!isTween) {
        t->SetLocalPosition(isShow ? m_posMove : m_posMoveIn);
        SetCollider(isShow);
        return;
    }
    SetCollider(false);
    // The tween is given only an end point, so the item must already stand at the start of its
    // slide.
    t->SetLocalPosition(isShow ? m_posMoveIn : m_posMove);
    const TweenParam& p = isShow ? m_param.MoveIn : m_param.MoveOut;
    Ref<MenuPageTweenItem> self(this);
    auto move = DOLocalMove(t, isShow ? m_posMove : m_posMoveOut, p.Time);
    // The stagger adds to the slide's own delay: with Delay 0.2 and DelayItem 0.1, index 3 waits
    // 0.5.
    move->SetEase(p.Curve.AsEase())->SetDelay(p.Delay + m_param.DelayItem * delayIndex);
    move->OnComplete([self, isShow, fnCompleted] {
        // The item may be gone by the time the slide ends, so it is reached through a Ref;
        // fnCompleted runs either way.
        if (MenuPageTweenItem* item = self.Get(); item && isShow) item->SetCollider(true);
        if (fnCompleted) fnCompleted();
    });
}

}  // namespace Tovasi::UI
