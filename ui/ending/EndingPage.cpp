/*
 * Plays one page as several tweens started together in Show: the background, the picture and the
 * text each get their own fade sequence, while two zooms run over the full length of the page.
 * Init stores the timing that Show reads and leaves the page hidden, so Show has to activate every
 * part again. The background does not wait for delayContent. Only the text sequence carries
 * nextEvent, so it is built even when there is no text.
 */
#include "ui/ending/EndingPage.h"

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/UITweens.h"
#include "services/util/UIHepler.h"

namespace Tovasi::UI {

using namespace Platform;

PLATFORM_REGISTER_COMPONENT(EndingPage)

int EndingPage::BgIndex() const {
    const Platform::Image* bg = m_bg.Get();
    return bg ? bg->GetTransform()->GetSiblingIndex() : -1;
}

void EndingPage::Init(const EndingPageParam& param) {
    m_param = param;
    Owner()->SetActive(false);
    // The background sits outside this page's object, so deactivating the owner does not cover it.
    SetActiveBg(false);
}

void EndingPage::SetActiveBg(bool isShow) { UIHepler::SetImageAlpha(m_bg.Get(), isShow ? 1.0f : 0.0f, true); }

void EndingPage::Show(bool isFadeBg, float delayContent, std::function<void()> nextEvent) {
    const EndingPageParam& p = m_param;
    Platform::Image* image = m_image.Get();
    CanvasGroup* content = m_content.Get();
    Platform::Image* bg = m_bg.Get();
    // Alpha drops to 0 before the objects are activated, so nothing left over from an earlier run
    // is drawn.
    if (image) image->SetColor(image->GetColor().WithAlpha(0));
    if (content) content->SetAlpha(0);
    Owner()->SetActive(true);
    if (image) image->Owner()->SetActive(true);
    if (content) content->Owner()->SetActive(true);

    // Background: in (or shown at once, holding for the same time), hold, out.
    if (bg) {
        // Without a fade the first tween runs from 1 to 1 and only takes up TimeFadeIn. With the
        // default times the background then stays opaque for 1 + 7.05 = 8.05 s.
        UIHepler::SetImageAlpha(bg, isFadeBg ? 0.0f : 1.0f, false);
        bg->Owner()->SetActive(true);
        Ref<Platform::Image> target(bg);
        SequencePtr seq = Sequence::Create();
        seq->Append(DOFade(bg, 1.0f, p.TimeFadeIn)->SetEase(p.CurveFadeIn.AsEase()));
        seq->AppendInterval(TimeWaiting);
        seq->Append(DOFade(bg, 0.0f, p.TimeFadeOut)->SetEase(p.CurveFadeOut.AsEase()));
        seq->AppendCallback([target] { UIHepler::SetImageAlpha(target.Get(), 0, true); });
        seq->SetLink(this);
    }
    if (image) {
        Ref<Platform::Image> target(image);
        SequencePtr seq = Sequence::Create();
        seq->AppendInterval(delayContent);
        seq->Append(DOFade(image, 1.0f, p.TimeFadeIn)->SetEase(p.CurveFadeIn.AsEase()));
        seq->AppendInterval(TimeWaiting);
        seq->Append(DOFade(image, 0.0f, p.TimeFadeOut)->SetEase(p.CurveFadeOut.AsEase()));
        seq->AppendCallback([target] { UIHepler::SetImageAlpha(target.Get(), 0, true); });
        seq->SetLink(this);
    }
    // The text leads: the next page begins as it starts to fade out.
    {
        Ref<CanvasGroup> target(content);
        SequencePtr seq = Sequence::Create();
        seq->AppendInterval(delayContent);
        if (content)
            seq->Append(DOFade(content, 1.0f, p.TimeFadeIn)->SetEase(p.CurveFadeIn.AsEase()));
        else
            seq->AppendInterval(p.TimeFadeIn);
        seq->AppendInterval(TimeWaiting);
        // With the defaults and a delayContent of 0.2, nextEvent runs 0.2 + 1 + 7.05 = 8.25 s
        // after Show, while this page still has its 1 s fade-out to go.
        seq->AppendCallback([nextEvent] {
            if (nextEvent) nextEvent();
        });
        if (content) seq->Append(DOFade(content, 0.0f, p.TimeFadeOut)->SetEase(p.CurveFadeOut.AsEase()));
        // The Ref is tested when the callback runs, which covers a page without text and a text
        // destroyed meanwhile.
        seq->AppendCallback([target] {
            if (!target) return;
            target->SetAlpha(0);
            target->Owner()->SetActive(false);
        });
        seq->SetLink(this);
    }
    // Length of the delayed picture and text sequences, so the zoom does not stop before they have
    // faded out.
    float total = p.TimeFadeIn + TimeWaiting + p.TimeFadeOut + delayContent;
    if (bg) {
        bg->GetTransform()->SetLocalScale(Vector3{p.ScaleBgFrom, p.ScaleBgFrom, 1});
        DOScale(bg->GetTransform(), p.ScaleBgTo, total)->SetEase(p.CurveScale.AsEase());
    }
    GetTransform()->SetLocalScale(Vector3{p.ScaleContentFrom, p.ScaleContentFrom, 1});
    DOScale(GetTransform(), p.ScaleContentTo, total)->SetEase(p.CurveScale.AsEase())->SetLink(this);
}

}  // namespace Tovasi::UI
