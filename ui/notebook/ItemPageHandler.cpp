/*
 * Shows an item's page and takes it away again, either by fading everything out or by flying the
 * picture to a target while the rest fades. The handler picks one of two groups by the item's
 * type, keeps m_isRunning set from Show until Hidden reports back, and ties the description page
 * to the back action. In a group, Show stores a CloseEvent, and TriggerClose, called by a tap, the
 * countdown or the back action, fires it and so runs MoveImage and Hidden. Init has to run first,
 * because it hands over the timings and records the picture's rest pose.
 */
#include "ui/notebook/ItemPageHandler.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/UITweens.h"
#include "services/audio/ZEBAudioManager.h"
#include "services/input/BackController.h"
#include "services/localisation/LanguageManager.h"
#include "services/util/TweenFadeHelper.h"
#include "ui/notebook/NotebookPage.h"

namespace Tovasi::UI {

PLATFORM_REGISTER_COMPONENT(ItemPageGroup)
PLATFORM_REGISTER_COMPONENT(ItemPageHandler)

// ---------------------------------------------------------------- page group

Platform::Image* ItemPageGroup::BgImage() const {
    return m_bg ? m_bg->Owner()->GetComponent<Platform::Image>() : nullptr;
}

// Records the rest position and scale that MoveImage restores after a flight, and the background's
// authored alpha that SetBlur fades up to. Both have to be read before Hidden, which takes the
// background's alpha to 0 with a zero-length fade.
void ItemPageGroup::Init(const ItemPageParam& param) {
    m_param = param;
    if (Platform::CanvasGroup* root = m_imageRoot.Get()) {
        m_defPosition = root->GetTransform()->Position();
        m_defScale = root->GetTransform()->LocalScale();
    }
    if (Platform::Image* bg = BgImage()) m_alphaBg = bg->GetColor().a;
    Hidden(false, false, {});
}

void ItemPageGroup::Show(const ItemInfo& info, bool isGetting, bool isCountdown, FnVoid fnClose, FnVoid fnMoveStart,
                         FnVoid fnMoveEnd) {
    m_info = info;
    // Held until the fade-in completes, so a tap, the back action or the countdown cannot start
    // closing a page that is still appearing.
    m_isLock = true;
    m_countdownDue = false;
    Owner()->SetActive(true);
    const float fade = m_param.Fade.Time;
    SetBlur(true, fade);

    if (Platform::Image* main = m_mainImage.Get()) {
        main->GetTransform()->SetLocalPosition({info.Offset.x, info.Offset.y, 0});
        main->SetSprite(info.MainSprite());
        main->SetNativeSize();
        main->GetTransform()->SetLocalScale({info.Scale, info.Scale, 1});
    }
    if (Platform::Image* sub = m_subImage.Get()) {
        std::shared_ptr<Platform::Sprite> sprite;
        if (!info.SubImages.empty() && NotebookItem::SubImageSource) sprite = NotebookItem::SubImageSource(info.Key);
        if (sprite) {
            sub->SetSprite(sprite);
            sub->SetNativeSize();
            sub->GetTransform()->SetLocalPosition({info.Offset.x, info.Offset.y, 0});
            sub->GetTransform()->SetLocalScale({info.Scale, info.Scale, 1});
        }
        // The object is switched off when the item has no second picture, so the one left from an
        // earlier item does not stay on screen.
        sub->Owner()->SetActive(sprite != nullptr && !info.SubImages.empty());
    }

    Platform::Ref<ItemPageGroup> self(this);
    if (Platform::CanvasGroup* root = m_imageRoot.Get()) {
        root->GetTransform()->SetLocalRotation(Platform::Quaternion::Euler({0, 0, info.Angle}));
        TweenFadeHelper::Fade(root, true, 0, 1, fade, [self] {
            if (!self) return;
            self->m_isLock = false;
            // A fade-in no longer than the countdown ends with it: the close the countdown asked
            // for in the same moment goes ahead.
            if (self->m_countdownDue && self->m_param.Fade.Time <= 1) self->TriggerClose();
        });
    } else {
        m_isLock = false;
    }
    if (m_title) m_title->SetText(Languages::LanguageManager::I()->GetItemTitleMessage(info.Key));
    if (m_desc) m_desc->SetText(Languages::LanguageManager::I()->GetItemDescMessage(info.Key));
    if (Platform::CanvasGroup* group = m_group.Get()) TweenFadeHelper::Fade(group, true, 0, 1, fade);

    // The close steps are stored now and run later by TriggerClose. A gained item starts its
    // flight first and then hides with isMove set, which leaves the picture to the flight; an item
    // that was merely looked at fades out together with its page.
    if (isGetting)
        CloseEvent = [self, fnClose, fnMoveStart, fnMoveEnd] {
            if (!self) return;
            self->MoveImage(fnMoveStart, fnMoveEnd);
            self->Hidden(true, true, fnClose);
        };
    else
        CloseEvent = [self, fnClose] {
            if (self) self->Hidden(true, false, fnClose);
        };

    if (isCountdown) StartRoutine(CloseCountdown());
    if (m_bg) {
        // The group is reused from one item to the next, so the old listener goes first; otherwise
        // one tap would call TriggerClose several times.
        if (m_bgListener) m_bg->onClick.Remove(m_bgListener);
        m_bgListener = m_bg->onClick.AddLambda(
            [self] {
                if (self) self->TriggerClose();
            },
            this);
    }
}

// With the default fade of 1 second, the countdown and the fade-in end together in either order.
// If the countdown is first, TriggerClose is refused by the lock, but m_countdownDue stays set and
// the fade's callback closes the page. With a fade of 2 seconds the refused close is not repeated,
// and the page waits for a tap.
Platform::Routine ItemPageGroup::CloseCountdown() {
    co_await Platform::WaitForSeconds{1};
    m_countdownDue = true;
    TriggerClose();
}

// Closes the page once per Show: the lock is taken again here and stays on until the next fade-in
// ends, so a second tap during the fade-out does nothing.
void ItemPageGroup::TriggerClose() {
    if (m_isLock) return;
    m_isLock = true;
    m_countdownDue = false;
    if (m_bg && m_bgListener) m_bg->onClick.Remove(m_bgListener);
    m_bgListener = {};
    // Taken out of the member before the call, so a callback that shows another item can store a
    // new CloseEvent without having it wiped afterwards.
    FnVoid fn = std::move(CloseEvent);
    CloseEvent = nullptr;
    if (fn) fn();
}

// The callback rides on the background's fade, and the other fades run beside it for the same
// time. Without a background it runs at once, so a caller waiting for the close still goes on.
void ItemPageGroup::Hidden(bool isFade, bool isMove, FnVoid fnCallback) {
    const float time = isFade ? m_param.Fade.Time : 0;
    if (Platform::Image* bg = BgImage())
        TweenFadeHelper::Fade(bg, false, bg->GetColor().a, 0, time, fnCallback);
    else if (fnCallback)
        fnCallback();
    if (Platform::CanvasGroup* group = m_group.Get()) TweenFadeHelper::Fade(group, false, 1, 0, time);
    // During a flight the picture has to stay visible; MoveImage sets its alpha to 0 on arrival
    // instead.
    if (!isMove)
        if (Platform::CanvasGroup* root = m_imageRoot.Get()) TweenFadeHelper::Fade(root, false, 1, 0, time);
}

// Keeps the picture's own depth, so the flight changes x and y and not z.
void ItemPageGroup::SetTargetPosition(Platform::Vector3 position) {
    if (Platform::CanvasGroup* root = m_imageRoot.Get()) position.z = root->GetTransform()->Position().z;
    m_target = position;
}

// Despite the name, this fades the dimmed background between 0 and the alpha recorded by Init; no
// blur is involved.
void ItemPageGroup::SetBlur(bool isShow, float time, FnVoid fnCallback) {
    Platform::Image* bg = BgImage();
    if (!bg) {
        if (fnCallback) fnCallback();
        return;
    }
    if (isShow)
        TweenFadeHelper::Fade(bg, true, 0, m_alphaBg, time, std::move(fnCallback));
    else
        TweenFadeHelper::Fade(bg, false, m_alphaBg, 0, time, std::move(fnCallback));
}

Platform::Routine ItemPageGroup::EffectAfter(float seconds) {
    co_await Platform::WaitForSeconds{seconds};
    if (PlayEffectEvent) PlayEffectEvent([] {});
}

void ItemPageGroup::MoveImage(FnVoid fnMoveStart, FnVoid fnMoveEnd) {
    const float time = m_param.Move.Time;
    // The notebook's effect starts shortly before the picture lands: with a move of 1 second and
    // an offset of 0.1, it starts after 0.9 seconds.
    StartRoutine(EffectAfter(time - m_param.DelayOffset));
    Platform::CanvasGroup* root = m_imageRoot.Get();
    if (!root) {
        // With no picture to fly, both callbacks still run, start before end, because close events
        // may be waiting on either of them.
        if (fnMoveStart) fnMoveStart();
        if (fnMoveEnd) fnMoveEnd();
    } else {
        Platform::Transform* t = root->GetTransform();
        Platform::DOScale(t, m_param.ScaleMove, time)->SetLink(this);
        auto move = Platform::DOMove(t, m_target, time);
        move->SetLink(this);
        Platform::Ref<ItemPageGroup> self(this);
        move->OnStart([fnMoveStart] {
            if (fnMoveStart) fnMoveStart();
        });
        // The picture is made invisible before it goes back to its rest pose, so the jump is not
        // seen and the next Show starts from the right place and size. fnMoveEnd runs even if the
        // page is gone by then.
        move->OnComplete([self, fnMoveEnd] {
            if (self) {
                if (Platform::CanvasGroup* r = self->m_imageRoot.Get()) {
                    r->SetAlpha(0);
                    r->GetTransform()->SetPosition(self->m_defPosition);
                    r->GetTransform()->SetLocalScale(self->m_defScale);
                }
            }
            if (fnMoveEnd) fnMoveEnd();
        });
    }
    if (!m_info.MoveItemSound.empty()) Audio::ZEBAudioManager::I()->PlaySoundOneShot(m_info.MoveItemSound);
}

// ---------------------------------------------------------------- handler

void ItemPageHandler::Init() {
    m_isRunning = false;
    Platform::Ref<ItemPageHandler> self(this);
    for (ItemPageGroup* group : {m_chip.Get(), m_descGroup.Get()}) {
        if (!group) continue;
        group->Init(m_param);
        // Both groups forward their effect request through the handler, held by a Ref that is
        // tested at call time, so a group that outlives the handler does not call into it.
        group->PlayEffectEvent = [self](FnVoid completion) {
            if (self) self->PlayEffect(std::move(completion));
        };
    }
}

void ItemPageHandler::SetTargetPosition(Platform::Vector3 position) {
    for (ItemPageGroup* group : {m_chip.Get(), m_descGroup.Get()})
        if (group) group->SetTargetPosition(position);
}

// Presents a newly gained item. The icon and close-up types share the chip layout and close by
// countdown; the description page has no countdown and waits for a tap or the back action. Other
// types show nothing and run none of the callbacks.
void ItemPageHandler::Get(const ItemInfo& info, FnVoid fnClose, FnVoid fnMoveStart, FnVoid fnMoveEnd) {
    if (HiddenOS) HiddenOS();
    Platform::Ref<ItemPageHandler> self(this);
    switch (info.GettingType) {
        case ItemGettingType::OnlyIcon:
        case ItemGettingType::CloseUp:
            if (!m_chip) return;
            m_isRunning = true;
            m_chip->Show(
                info, true, true,
                [self, fnClose] {
                    if (self) self->m_isRunning = false;
                    if (fnClose) fnClose();
                },
                fnMoveStart, fnMoveEnd);
            break;
        case ItemGettingType::DescPage: {
            if (!m_descGroup) return;
            Platform::Ref<ItemPageGroup> desc(m_descGroup.Get());
            // Registered before Show, but a back action during the fade-in has no effect, since
            // TriggerClose is refused while the group is locked. The close callback below
            // unregisters it.
            Inputs::BackController::I()->Register(Inputs::BackPriority::ItemPage, [desc] {
                if (desc) desc->TriggerClose();
            });
            m_isRunning = true;
            m_descGroup->Show(
                info, true, false,
                [self, fnClose] {
                    if (self) self->m_isRunning = false;
                    Inputs::BackController::I()->Unregister(Inputs::BackPriority::ItemPage);
                    if (fnClose) fnClose();
                },
                fnMoveStart, fnMoveEnd);
            break;
        }
        default:
            break;
    }
}

// Opens the description page of an item the player already has. It passes isGetting as false, so
// closing fades the picture with the page instead of flying it, and no move callbacks are needed.
void ItemPageHandler::Click(const ItemInfo& info, FnVoid fnCloseEvent) {
    if (HiddenOS) HiddenOS();
    if (info.ClickType != ItemClickType::DescPage || !m_descGroup) return;
    m_isRunning = true;
    Platform::Ref<ItemPageGroup> desc(m_descGroup.Get());
    Inputs::BackController::I()->Register(Inputs::BackPriority::ItemPage, [desc] {
        if (desc) desc->TriggerClose();
    });
    Platform::Ref<ItemPageHandler> self(this);
    m_descGroup->Show(info, false, false, [self, fnCloseEvent] {
        if (self) self->m_isRunning = false;
        Inputs::BackController::I()->Unregister(Inputs::BackPriority::ItemPage);
        if (fnCloseEvent) fnCloseEvent();
    });
}

void ItemPageHandler::PlayEffect(FnVoid completion) {
    if (PlayEffectEvent) PlayEffectEvent(true, std::move(completion));
}

}  // namespace Tovasi::UI
