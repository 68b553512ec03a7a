/*
 * Looks up the picture of a chapter and plays it as one sequence of fade-in, hold and fade-out on
 * the Image of its own object. Awake hides that image, and Show makes it visible again for each
 * title.
 */
#include "ui/ingame/ChapterTitleHandler.h"

#include "platform/serial/Register.h"
#include "platform/ui/UITweens.h"
#include "services/util/UIHepler.h"

namespace Tovasi::UI {

using namespace Platform;

PLATFORM_REGISTER_COMPONENT(ChapterTitleHandler)

void ChapterTitleHandler::Awake() {
    Behaviour::Awake();
    m_image = GetComponent<Platform::Image>();
    UIHepler::SetImageAlpha(m_image.Get(), 0, true);
}

void ChapterTitleHandler::Show(GameFlow::Chapter chapter, std::function<void()> fnCompleted) {
    // Covers a Show that comes before Awake has looked up the image.
    if (!m_image) m_image = GetComponent<Platform::Image>();
    Platform::Image* image = m_image.Get();
    if (!image) {
        if (fnCompleted) fnCompleted();
        return;
    }
    UIHepler::SetImageAlpha(image, 0, false);
    image->Owner()->SetActive(true);
    std::shared_ptr<Sprite> sprite;
    // The first matching entry wins. Without a match the sprite is null, yet the sequence still
    // runs and fnCompleted still comes.
    for (const ChapterTitleInfo& info : m_sprites)
        if (info.Chapter == chapter) {
            sprite = info.Sprite;
            break;
        }
    image->SetSprite(sprite);
    // Stops an earlier title, so that two sequences do not fade the same image.
    if (m_playing && m_playing->IsActive()) m_playing->Kill();
    Ref<Platform::Image> target(image);
    SequencePtr seq = Sequence::Create();
    auto in = DOFade(image, 1.0f, m_tween.TimeIn);
    in->SetEase(m_tween.CurveIn.AsEase());
    auto out = DOFade(image, 0.0f, m_tween.TimeOut);
    out->SetEase(m_tween.CurveOut.AsEase());
    seq->Append(in)->AppendInterval(m_tween.TimeWaiting)->Append(out);
    seq->AppendCallback([target, fnCompleted] {
        UIHepler::SetImageAlpha(target.Get(), 0, true);
        if (fnCompleted) fnCompleted();
    });
    seq->SetLink(this);
    m_playing = seq;
}

}  // namespace Tovasi::UI
