/*
 * Shows and hides a notebook tab and moves its two-layer mark between an outer and an inner
 * position, either at once or with a slide and fade. Show and Hidden switch the tab's object and
 * pass through SetMark, which places or animates the layers and updates IsMark. In an animated
 * change the front layer's move reports the end; the back layer only switches itself off. Init
 * stores the timings and then puts the tab in its hidden state.
 */
#include "ui/notebook/NotebookTab.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/UITweens.h"

namespace Tovasi::UI {

PLATFORM_REGISTER_COMPONENT(NotebookTab)

namespace {
// Changes only the alpha, so the tint set on the image stays. The image must not be null.
void SetAlpha(Platform::Image* image, float alpha) {
    Platform::Color c = image->GetColor();
    c.a = alpha;
    image->SetColor(c);
}
}  // namespace

void NotebookTab::Init(const TweenParam& openAndClose, const TweenParam& moveIn, const TweenParam& moveOut,
                       const TweenParam& fadeIn, const TweenParam& fadeOut) {
    m_tweenOpenAndClose = openAndClose;
    m_tweenMoveIn = moveIn;
    m_tweenMoveOut = moveOut;
    m_tweenFadeIn = fadeIn;
    m_tweenFadeOut = fadeOut;
    Hidden(false);
}

void NotebookTab::Show(bool isMark, bool isTween, bool isMove, std::function<void()> fnCompleteEvent) {
    Owner()->SetActive(true);
    SetMark(isMark, isTween, isMove, std::move(fnCompleteEvent));
}

void NotebookTab::Hidden(bool isMove, std::function<void()> fnCompleteEvent) {
    // Unmarks without a tween, so the layers are already at m_posOut and inactive when the tab
    // goes off, and the callback runs before this method returns.
    SetMark(false, false, isMove);
    Owner()->SetActive(false);
    if (fnCompleteEvent) fnCompleteEvent();
}

void NotebookTab::SetMark(bool isMark, bool isTween, bool isMove, std::function<void()> fnCompleteEvent) {
    // With the default positions, marking runs from (70, 190, 0) to (0, 0, 0) and unmarking the
    // other way.
    const Platform::Vector3 start = isMark ? m_posOut : m_posIn;
    const Platform::Vector3 end = isMark ? m_posIn : m_posOut;
    Platform::Image* images[] = {m_markBack.Get(), m_markFront.Get()};
    if (!isTween) {
        for (Platform::Image* image : images) {
            if (!image) continue;
            image->GetTransform()->SetLocalPosition(end);
            image->Owner()->SetActive(isMark);
        }
        IsMark = isMark;
        if (fnCompleteEvent) fnCompleteEvent();
        return;
    }
    const TweenParam& fade = isMark ? m_tweenFadeIn : m_tweenFadeOut;
    const TweenParam& move = isMove ? (isMark ? m_tweenMoveIn : m_tweenMoveOut) : m_tweenOpenAndClose;
    Platform::Ref<NotebookTab> self(this);
    // IsMark changes only when the front layer's move ends, so it keeps its old value during the
    // slide. The front object stays active until then, or the fade-out would not be seen.
    auto finish = [self, isMark, fnCompleteEvent] {
        if (!self) return;
        if (Platform::Image* front = self->m_markFront.Get(); front && !isMark) front->Owner()->SetActive(false);
        self->IsMark = isMark;
        if (fnCompleteEvent) fnCompleteEvent();
    };
    if (!images[1]) {
        // Without a front layer the mark completes at once.
        if (images[0]) {
            images[0]->GetTransform()->SetLocalPosition(end);
            images[0]->Owner()->SetActive(isMark);
        }
        finish();
        return;
    }
    for (int i = 0; i < 2; ++i) {
        Platform::Image* image = images[i];
        if (!image) continue;
        image->Owner()->SetActive(true);
        SetAlpha(image, isMark ? 0.0f : 1.0f);
        image->GetTransform()->SetLocalPosition(start);
        Platform::DOFade(image, isMark ? 1.0f : 0.0f, fade.Time)
            ->SetEase(fade.Curve.AsEase())
            ->SetDelay(fade.Delay)
            ->SetLink(this);
        auto moveTween = Platform::DOLocalMove(image->GetTransform(), end, move.Time);
        moveTween->SetEase(move.Curve.AsEase())->SetDelay(move.Delay)->SetLink(this);
        if (i == 0) {
            Platform::Ref<Platform::Image> back(image);
            moveTween->OnComplete([back, isMark] {
                if (back && !isMark) back->Owner()->SetActive(false);
            });
        } else {
            moveTween->OnComplete(finish);
        }
    }
}

void NotebookTab::TriggerClick() {
    if (ClickEvent) ClickEvent(m_pageNumber);
}

}  // namespace Tovasi::UI
