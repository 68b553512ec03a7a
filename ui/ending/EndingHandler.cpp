/*
 * Plays an ending as a chain of callbacks and routines. Init prepares the hidden state and must
 * come before Show, which starts the music, lifts the mask and calls Next; each page then calls
 * Next again until none is left and Credits begins. TriggerRollStop ends the scrolling and starts
 * a countdown to TriggerEnd, which a confirmed skip can reach sooner. The m_isEnd flag is shared
 * by all these paths, so late callbacks and routines stop once the ending is over.
 */
#include "ui/ending/EndingHandler.h"

#include "online/achievements/AchievementManager.h"
#include "platform/core/Time.h"
#include "platform/serial/Register.h"
#include "platform/ui/UITweens.h"
#include "services/audio/BGMManager.h"
#include "services/localisation/LanguageManager.h"
#include "services/util/UIHepler.h"
#include "storydata/events/UpdateManager.h"
#include "ui/root/UIManager.h"

namespace Tovasi::UI {

using namespace Platform;

PLATFORM_REGISTER_COMPONENT(EndingHandler)

void EndingHandler::Init(std::function<void()> fnCompleted) {
    m_pointer = 0;
    // Also drops an update registration left from an earlier run.
    SetRolling(false);
    m_isFirstPage = true;
    if (MaskHandler* mask = m_mask.Get()) mask->OnBlack(true);
    SetSkipArea(false);
    UIHepler::SetImageAlpha(m_skipImage.Get(), 0, true);
    if (m_thank) UIHepler::SetCanvasGroupAlpha(m_thank.Get(), 0, true);

    for (const Ref<EndingPage>& page : m_pages)
        if (EndingPage* p = page.Get()) p->Init(m_param);
    // The first background is switched on here because Next shows the first page without a
    // background fade.
    if (!m_pages.empty())
        if (EndingPage* first = m_pages.front().Get()) first->SetActiveBg(true);

    if (Transform* roll = m_rollRoot.Get()) roll->Owner()->SetActive(false);
    UIHepler::SetImageAlpha(m_rollBg.Get(), 0, true);
    // Turns a percentage of the screen height into units per second: 10 percent of 1080 gives 108.
    m_offset = ReferenceHeight() * m_param.PercentRollPerSecond / 100.0f;
    if (SceneObject* trigger = m_trigger.Get()) trigger->SetActive(false);
    if (fnCompleted) fnCompleted();
}

// If the background, its canvas or the scaler is missing, the default height is used.
float EndingHandler::ReferenceHeight() const {
    const Platform::Image* bg = m_rollBg.Get();
    const Canvas* canvas = bg ? bg->GetComponentInParent<Canvas>() : nullptr;
    const CanvasScaler* scaler = canvas ? canvas->GetComponent<CanvasScaler>() : nullptr;
    return scaler ? scaler->referenceResolution.y : s_defaultHeight;
}

void EndingHandler::Show(std::function<void()> fnCompleted) {
    Audio::BGMManager::I()->PlayBGM(m_audioTheme, m_audioIn.FadeTime, m_audioIn.Volume);
    // Kept until TriggerEnd finishes; it does not report the end of this opening fade.
    CompletedEvent = std::move(fnCompleted);
    Ref<EndingHandler> self(this);
    auto start = [self] {
        if (self) self->Next();
    };
    if (MaskHandler* mask = m_mask.Get())
        mask->OnCurveBlack(false, m_param.TimeFadeStart, 0, std::nullopt, start);
    else
        start();
}

void EndingHandler::Next() {
    // A confirmed skip ends everything: pages still fading out start nothing more.
    if (m_isEnd) return;
    // With three pages, the first three calls show them and the fourth starts the credits; an
    // empty list goes straight there.
    if (m_pointer >= static_cast<int>(m_pages.size())) {
        StartRoutine(Credits());
        return;
    }
    m_current = m_next;
    m_next = m_pages[static_cast<size_t>(m_pointer)];
    ++m_pointer;
    EndingPage* next = m_next.Get();
    // An empty slot is skipped after the references have shifted. The page after it therefore
    // finds no current page and fades its background in, unless no page has been shown yet, when
    // it counts as the first.
    if (!next) {
        Next();
        return;
    }
    bool isFadeBg = false;
    float delay = 0;
    if (m_isFirstPage) {
        m_isFirstPage = false;
        delay = m_param.DelayPageStart;
    } else {
        EndingPage* current = m_current.Get();
        // A background drawn above the old one fades in; one drawn below is revealed by the old fading.
        isFadeBg = !current || next->BgIndex() >= current->BgIndex();
    }
    Ref<EndingHandler> self(this);
    next->Show(isFadeBg, delay, [self] {
        if (self) self->Next();
    });
}

Routine EndingHandler::Credits() {
    if (Platform::Image* bg = m_rollBg.Get()) {
        // Alpha is zeroed before the object is activated, so the background does not appear at
        // full strength before its fade.
        UIHepler::SetImageAlpha(bg, 0, false);
        bg->Owner()->SetActive(true);
        DOFade(bg, 1.0f, m_param.TimeFadeIn)->SetEase(m_param.CurveFadeIn.AsEase());
    }
    co_await WaitForSeconds{m_param.DelayRollStart};
    // TriggerEnd may have run during the wait; going on would start the scrolling again after the
    // end.
    if (m_isEnd) co_return;
    if (Transform* roll = m_rollRoot.Get()) roll->Owner()->SetActive(true);
    if (SceneObject* trigger = m_trigger.Get()) trigger->SetActive(true);
    SetRolling(true);
    if (Platform::Image* skip = m_skipImage.Get()) {
        UIHepler::SetImageAlpha(skip, 0, false);
        skip->Owner()->SetActive(true);
        Ref<EndingHandler> self(this);
        // Kept so that TriggerRollStop can cancel a fade still in progress.
        m_skipFade = DOFade(skip, 1.0f, m_param.TimeFade_Skip);
        m_skipFade->SetEase(Ease::Linear)->OnComplete([self] {
            // The button answers only once it is fully shown and while the credits roll.
            if (self && self->m_isRolling && !self->m_isEnd) self->SetSkipArea(true);
        });
    }
}

void EndingHandler::SetRolling(bool isRolling) {
    m_isRolling = isRolling;
    // The flag pairs each registration with one removal, so repeated calls with the same value do
    // not register Roll twice.
    if (isRolling && !m_isRegistered) {
        UpdateManager::RegisterUpdate({this, &EndingHandler::Roll});
        m_isRegistered = true;
    } else if (!isRolling && m_isRegistered) {
        UpdateManager::UnregisterUpdate({this, &EndingHandler::Roll});
        m_isRegistered = false;
    }
}

void EndingHandler::Roll() {
    if (!m_isRolling) return;
    if (Transform* roll = m_rollRoot.Get()) {
        Vector3 p = roll->LocalPosition();
        // Scaling by frame time keeps the speed independent of frame rate: at 108 units per
        // second, a 0.02 second frame moves the list 2.16 units.
        p.y += m_offset * Time::DeltaTime();
        roll->SetLocalPosition(p);
    }
}

void EndingHandler::SetSkipArea(bool enabled) {
    if (Behaviour* area = m_skipCollider.Get()) area->SetEnabled(enabled);
}

void EndingHandler::TriggerRollStop() {
    // Only the first stop during scrolling counts, so a second countdown cannot start.
    if (m_isEnd || !m_isRolling) return;
    SetRolling(false);
    // The handle lets TriggerEnd cancel the countdown when a skip ends things first.
    m_countDown = StartRoutine(CountDown());
    SetSkipArea(false);
    // The fade-in must be stopped before the fade-out starts, or both would drive the same alpha.
    if (m_skipFade && m_skipFade->IsActive()) m_skipFade->Kill();
    if (Platform::Image* skip = m_skipImage.Get()) DOFade(skip, 0.0f, m_param.TimeFade_Skip)->SetEase(Ease::Linear);
    if (CanvasGroup* thank = m_thank.Get()) {
        thank->Owner()->SetActive(true);
        DOFade(thank, 1.0f, m_tweenThank.Time)->SetEase(m_tweenThank.Curve.AsEase());
    }
}

Routine EndingHandler::CountDown() {
    co_await WaitForSeconds{m_timeCountDown};
    TriggerEnd();
}

void EndingHandler::TriggerSkip() {
    if (m_isEnd) return;
    UIManager* ui = UIManager::I();
    DialogHandler* dialog = ui ? ui->Dialog() : nullptr;
    // Without a dialog to ask the question, the request is dropped and the ending goes on.
    if (!dialog) return;
    Ref<EndingHandler> self(this);
    Ref<DialogHandler> box(dialog);
    std::string message = Languages::LanguageManager::I()->GetMessage(m_keySkip);
    dialog->All(
        message,
        [self, box] {
            if (!box) return;
            box->Hidden(false);
            // Handed to TriggerEnd as its completion, this keeps the dialog's mask up until the
            // ending's own fade is done; if there is nothing left to end, it runs at once.
            auto backdropOff = [box] {
                if (box) box->Mask(false);
            };
            // The countdown may have ended the ending while the question was open.
            if (self && !self->m_isEnd)
                self->TriggerEnd(backdropOff);
            else
                backdropOff();
        },
        [box] {
            if (box) box->Hidden(true);
        });
}

void EndingHandler::TriggerEnd(std::function<void()> fnCompleted) {
    if (m_isEnd) {
        // Ended already: the fade to black and the completion belong to the first end.
        if (fnCompleted) fnCompleted();
        return;
    }
    if (m_countDown) StopRoutine(m_countDown);
    Audio::BGMManager::I()->StopBGM(m_audioOut);
    // Set before the fade starts, so another call during the fade takes the early return above.
    m_isEnd = true;
    SetRolling(false);
    if (SceneObject* trigger = m_trigger.Get()) trigger->SetActive(false);
    Ref<EndingHandler> self(this);
    // The caller's completion runs first, even if the handler is gone; CompletedEvent follows only
    // while the handler exists.
    auto finish = [self, fnCompleted] {
        if (fnCompleted) fnCompleted();
        if (!self) return;
        // Moved out and cleared before the call, so it runs once and the callback may safely
        // replace the member.
        std::function<void()> completed = std::move(self->CompletedEvent);
        self->CompletedEvent = nullptr;
        if (completed) completed();
    };
    // Set before the fade, so it does not depend on the fade finishing; an empty name means no
    // achievement.
    if (!m_triggerEndAchievement.empty()) Achievement::AchievementManager::I()->Set(m_triggerEndAchievement);
    if (MaskHandler* mask = m_mask.Get())
        mask->OnCurveBlack(true, m_param.TimeFadeEnd, 0, std::nullopt, finish);
    else
        finish();
}

void EndingHandler::OnDestroy() {
    // The registration holds a plain pointer to this object, so it must be removed before the
    // object goes away.
    SetRolling(false);
    Behaviour::OnDestroy();
}

}  // namespace Tovasi::UI
