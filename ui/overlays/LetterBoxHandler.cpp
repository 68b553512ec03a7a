/*
 * Slides a pair of bars in and out by tweening their anchored Y. Show and Hide both stop the slide
 * held in m_playingTween, build a new sequence through Move and store it there for the next call
 * to stop. Show enables the images before moving; Hide disables them after.
 */
#include "ui/overlays/LetterBoxHandler.h"

#include "platform/serial/Register.h"
#include "platform/ui/UITweens.h"

namespace Tovasi::UI {

using namespace Platform;

PLATFORM_REGISTER_COMPONENT(LetterBoxHandler)

void LetterBoxHandler::SetBarsEnabled(bool enabled) {
    if (Image* upper = m_upper.Get()) upper->SetEnabled(enabled);
    if (Image* lower = m_lower.Get()) lower->SetEnabled(enabled);
}

void LetterBoxHandler::KillPlayingTween() {
    if (m_playingTween && m_playingTween->IsActive()) m_playingTween->Kill();
    m_playingTween.reset();
}

SequencePtr LetterBoxHandler::Move(float upperY, float lowerY) {
    SequencePtr seq = Sequence::Create();
    bool first = true;
    for (auto [bar, y] : {std::pair{m_upper.Get(), upperY}, std::pair{m_lower.Get(), lowerY}}) {
        if (!bar) continue;
        RectTransform* rt = bar->GetRectTransform();
        if (!rt) continue;
        auto move = DOAnchorPos(rt, {rt->AnchoredPosition().x, y}, m_moveTime);
        move->SetEase(m_easing);
        // The first bar found is appended and the other joined to it, so they move together; with
        // the upper bar missing, the lower one is appended instead.
        if (first)
            seq->Append(move);
        else
            seq->Join(move);
        first = false;
    }
    seq->SetLink(this);
    return seq;
}

SequencePtr LetterBoxHandler::Show() {
    KillPlayingTween();
    Ref<LetterBoxHandler> self(this);
    SequencePtr seq = Sequence::Create();
    seq->AppendCallback([self] {
        if (self) self->SetBarsEnabled(true);
    });
    seq->Append(Move(0, 0));
    seq->SetLink(this);
    m_playingTween = seq;
    return seq;
}

SequencePtr LetterBoxHandler::Hide() {
    KillPlayingTween();
    Ref<LetterBoxHandler> self(this);
    // With the default offset of 30 the upper bar goes to Y 30 and the lower to -30.
    SequencePtr seq = Move(m_moveOutOffset, -m_moveOutOffset);
    seq->AppendCallback([self] {
        if (self) self->SetBarsEnabled(false);
    });
    m_playingTween = seq;
    return seq;
}

}  // namespace Tovasi::UI
