/*
 * Builds one sequence that plays every card in list order and counts the finished ones in
 * m_pointer. Show resets that count, and End runs at the end of each card and calls back when the
 * count reaches the number of cards.
 */
#include "ui/ending/OpeningHandler.h"

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "platform/ui/UITweens.h"
#include "services/util/UIHepler.h"
#include "ui/root/UIManager.h"

namespace Tovasi::UI {

using namespace Platform;

PLATFORM_REGISTER_COMPONENT(OpeningHandler)

void OpeningHandler::Init() {
    for (const Ref<CanvasGroup>& group : m_groups)
        if (CanvasGroup* g = group.Get()) UIHepler::SetCanvasGroupAlpha(g, 0, true);
}

void OpeningHandler::Show(std::function<void()> fnCompleted) {
    if (m_groups.empty()) {
        if (fnCompleted) fnCompleted();
        return;
    }
    m_pointer = 0;
    // A sequence still running is stopped first, as its cards would also raise m_pointer.
    if (m_sequence && m_sequence->IsActive()) m_sequence->Kill();
    Ref<OpeningHandler> self(this);
    SequencePtr seq = Sequence::Create();
    seq->AppendCallback([] {
        UIManager* ui = UIManager::I();
        if (OutgameUI* outgame = ui ? ui->Outgame.Get() : nullptr)
            if (MaskHandler* mask = outgame->Mask()) mask->OnBlack(true);
    });
    for (const Ref<CanvasGroup>& group : m_groups) {
        Ref<CanvasGroup> card = group;
        seq->AppendCallback([card] {
            if (card) card->Owner()->SetActive(true);
        });
        // When no fade tween is returned the step is left out, but the TimeWaiting interval still
        // passes.
        if (auto in = DOFade(card.Get(), 1.0f, m_param.TimeIn)) seq->Append(in->SetEase(m_param.CurveIn.AsEase()));
        seq->AppendInterval(m_param.TimeWaiting);
        if (auto out = DOFade(card.Get(), 0.0f, m_param.TimeOut)) seq->Append(out->SetEase(m_param.CurveOut.AsEase()));
        // A missing card still counts, so the opening always ends.
        seq->AppendCallback([self, card, fnCompleted] {
            if (card) card->Owner()->SetActive(false);
            if (self) self->End(fnCompleted);
        });
    }
    seq->SetLink(this);
    m_sequence = seq;
}

void OpeningHandler::End(const std::function<void()>& fnCompleted) {
    ++m_pointer;
    // With three cards the count goes 1, 2, 3 and only the third call runs fnCompleted.
    if (m_pointer == static_cast<int>(m_groups.size()) && fnCompleted) fnCompleted();
}

}  // namespace Tovasi::UI
