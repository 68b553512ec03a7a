/*
 * Holds the state and authored settings of a notebook tab: its page number, the two mark images,
 * their end positions and the timings of their tweens. Show, Hidden and SetMark share one path
 * that moves the mark, while TriggerClick hands the page number to ClickEvent.
 */
#pragma once

#include <functional>

#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/ui/Graphic.h"
#include "services/util/HoverTypes.h"
#include "services/util/TweenParam.h"

namespace Tovasi::UI {

// The numbered tab of a spread, with a two-layer mark that slides in when the spread is shown.
class NotebookTab : public Platform::Behaviour, public ICursorHoverable {
public:
    // Local positions of the mark when shown and when withdrawn; a tweened change starts at one
    // and ends at the other.
    Platform::Vector3 m_posIn{0, 0, 0};
    Platform::Vector3 m_posOut{70, 190, 0};
    // The move timing is m_tweenMoveIn or m_tweenMoveOut when isMove is set, otherwise
    // m_tweenOpenAndClose; the fade timing depends on isMark alone. Init replaces all five.
    TweenParam m_tweenOpenAndClose, m_tweenMoveIn, m_tweenMoveOut, m_tweenFadeIn, m_tweenFadeOut;
    // Called with the page number when the tab is tapped.
    std::function<void(int)> ClickEvent;
    bool IsMark = false;

    int PageNumber() const { return m_pageNumber; }
    void SetPageNumber(int page) { m_pageNumber = page; }

    void Init(const TweenParam& openAndClose, const TweenParam& moveIn, const TweenParam& moveOut,
              const TweenParam& fadeIn, const TweenParam& fadeOut);
    void Show(bool isMark, bool isTween, bool isMove, std::function<void()> fnCompleteEvent = {});
    void Hidden(bool isMove, std::function<void()> fnCompleteEvent = {});
    // Without isTween the callback runs before the call returns; with it, when the front layer's
    // move ends, or at once if there is no front image.
    void SetMark(bool isMark, bool isTween, bool isMove, std::function<void()> fnCompleteEvent = {});
    void TriggerClick();

    Platform::Image* MarkBack() const { return m_markBack.Get(); }
    Platform::Image* MarkFront() const { return m_markFront.Get(); }

    HoverObjectType GetHoverType(Platform::SceneObject*) override { return HoverObjectType::NotebookPointItem; }

    template <class V>
    void Reflect(V& v) {
        v("m_pageNumber", m_pageNumber);
        v("m_markBack", m_markBack);
        v("m_markFront", m_markFront);
        v("m_posIn", m_posIn);
        v("m_posOut", m_posOut);
        v("m_tweenOpenAndClose", m_tweenOpenAndClose);
        v("m_tweenMoveIn", m_tweenMoveIn);
        v("m_tweenMoveOut", m_tweenMoveOut);
        v("m_tweenFadeIn", m_tweenFadeIn);
        v("m_tweenFadeOut", m_tweenFadeOut);
    }
    static void Bind(Platform::BindTable& b) { b("TriggerClick", &NotebookTab::TriggerClick); }

private:
    int m_pageNumber = 0;
    Platform::Ref<Platform::Image> m_markBack, m_markFront;
};

}  // namespace Tovasi::UI
