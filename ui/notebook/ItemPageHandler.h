#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "services/util/TweenParam.h"
#include "storydata/settings/ItemSetting.h"

namespace Tovasi::UI {

// Timing shared by both item page layouts.
struct ItemPageParam {
    TweenParamNoDelay Fade{1};
    TweenParamNoDelay Move{1};
    float DelayOffset = 0.1f;
    Platform::Vector3 ScaleMove{0.2f, 0.2f, 1};

    template <class V>
    void Reflect(V& v) {
        v("Fade", Fade);
        v("Move", Move);
        v("DelayOffset", DelayOffset);
        v("ScaleMove", ScaleMove);
    }
};

// One item page layout: the item's picture over a dimmed background, optionally with its title
// and description; a gained item flies from it into the notebook.
class ItemPageGroup : public Platform::Behaviour {
public:
    using FnVoid = std::function<void()>;

    // Asks for the notebook's effect, with a completion.
    std::function<void(FnVoid)> PlayEffectEvent;

    void Init(const ItemPageParam& param);
    void Show(const ItemInfo& info, bool isGetting, bool isCountdown, FnVoid fnClose, FnVoid fnMoveStart = {},
              FnVoid fnMoveEnd = {});
    void Hidden(bool isFade, bool isMove, FnVoid fnCallback);
    void SetTargetPosition(Platform::Vector3 position);
    void TriggerClose();
    void SetBlur(bool isShow, float time, FnVoid fnCallback = {});

    bool IsLock() const { return m_isLock; }
    Platform::CanvasGroup* ImageRoot() const { return m_imageRoot.Get(); }
    Platform::Vector3 Target() const { return m_target; }

    template <class V>
    void Reflect(V& v) {
        v("m_bg", m_bg);
        v("m_group", m_group);
        v("m_title", m_title);
        v("m_desc", m_desc);
        v("m_imageRoot", m_imageRoot);
        v("m_mainImage", m_mainImage);
        v("m_subImage", m_subImage);
        v("m_target", m_target);
    }

private:
    void MoveImage(FnVoid fnMoveStart, FnVoid fnMoveEnd);
    Platform::Routine CloseCountdown();
    Platform::Routine EffectAfter(float seconds);
    Platform::Image* BgImage() const;

    Platform::Ref<Platform::Button> m_bg;
    Platform::Ref<Platform::CanvasGroup> m_group;
    Platform::Ref<Platform::Text> m_title, m_desc;
    Platform::Ref<Platform::CanvasGroup> m_imageRoot;
    Platform::Ref<Platform::Image> m_mainImage, m_subImage;
    Platform::Vector3 m_target;
    ItemPageParam m_param;
    Platform::Vector3 m_defPosition;
    Platform::Vector3 m_defScale{1, 1, 1};
    float m_alphaBg = 1;
    ItemInfo m_info;
    bool m_isLock = false;
    FnVoid CloseEvent;
    Platform::Event<>::Listener m_bgListener;
    // The one-second countdown has run out while the page was still fading in.
    bool m_countdownDue = false;
};

// Presents gained items and the description pages of owned items.
class ItemPageHandler : public Platform::Behaviour {
public:
    using FnVoid = std::function<void()>;

    // The notebook's book effect (isShine, completion).
    std::function<void(bool, FnVoid)> PlayEffectEvent;
    // Hides any inner-monologue line; installed by the in-game UI.
    FnVoid HiddenOS;

    void Init();
    void SetTargetPosition(Platform::Vector3 position);
    void Get(const ItemInfo& info, FnVoid fnClose, FnVoid fnMoveStart = {}, FnVoid fnMoveEnd = {});
    void Click(const ItemInfo& info, FnVoid fnCloseEvent);
    void PlayEffect(FnVoid completion);
    bool IsRunning() const { return m_isRunning; }

    ItemPageGroup* Chip() const { return m_chip.Get(); }
    ItemPageGroup* Desc() const { return m_descGroup.Get(); }

    template <class V>
    void Reflect(V& v) {
        v("m_chip", m_chip);
        v("m_desc", m_descGroup);
        v("m_param", m_param);
    }

private:
    Platform::Ref<ItemPageGroup> m_chip, m_descGroup;
    ItemPageParam m_param;
    bool m_isRunning = false;
};

}  // namespace Tovasi::UI
