/*
 * Turns a book to a target paper by starting single flips from Update, spaced by a countdown.
 * StartFlipping records direction and paper count and blocks the book's own interaction; Update
 * then starts the flips and, once the target is reached and no flip is running, restores
 * interaction and calls CompleteEvent. FinalPageEvent comes earlier, as the last paper starts to
 * turn. FlipRightPage and FlipLeftPage bypass this sequence and turn one paper directly.
 */
#include "ui/notebook/AutoFlip_Tovasi.h"

#include <cstdlib>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/serial/Register.h"

namespace Tovasi::UI {

PLATFORM_REGISTER_COMPONENT(AutoFlip_Tovasi)

void AutoFlip_Tovasi::Awake() {
    if (!ControledBook) ControledBook = Owner()->GetComponent<Platform::Book>();
}

void AutoFlip_Tovasi::StartFlipping(int target, std::function<void()> fnFinalPageEvent,
                                    std::function<void()> fnCompleteEvent) {
    // A turn can be asked for before Awake has run, so the book is looked up here too.
    if (!ControledBook) ControledBook = Owner()->GetComponent<Platform::Book>();
    Platform::Book* book = ControledBook.Get();
    FinalPageEvent = std::move(fnFinalPageEvent);
    CompleteEvent = std::move(fnCompleteEvent);
    if (!book) {
        flippingStarted = false;
        return;
    }
    // The book's setting is remembered rather than assumed, so a book that was not interactable
    // stays so after the turn.
    isBookInteractable = book->interactable;
    book->interactable = false;
    elapsedTime = 0;
    nextPageCountDown = 0;
    targetPaper = target;
    // The sign gives the direction and the size the number of flips: from paper 2 to 5, d is -3,
    // which means three papers right to left.
    const int d = book->CurrentPaper() - target;
    if (d < 0) Mode = Platform::Book::FlipMode::RightToLeft;
    if (d > 0) Mode = Platform::Book::FlipMode::LeftToRight;
    m_filpCurrentPapers = 0;
    m_filpTotalPapers = std::abs(d);
    flippingStarted = d != 0;
    if (flippingStarted) return;
    // Nothing to flip: the turn is over at once, so whoever waits on it (the notebook's lock)
    // is never left waiting.
    book->interactable = isBookInteractable;
    // Both callbacks are moved out and the members cleared before either runs, so a callback may
    // start another turn without its new callbacks being wiped.
    std::function<void()> final = std::move(FinalPageEvent);
    std::function<void()> complete = std::move(CompleteEvent);
    FinalPageEvent = nullptr;
    CompleteEvent = nullptr;
    if (final) final();
    if (complete) complete();
}

void AutoFlip_Tovasi::FlipOne(float time) {
    Platform::Ref<AutoFlip_Tovasi> self(this);
    // Set before the flip starts, so that a flip finishing within the call still leaves the flag
    // false.
    isPageFlipping = true;
    ControledBook->Flip(Mode, time, [self] {
        if (self) self->isPageFlipping = false;
    });
}

void AutoFlip_Tovasi::Update() {
    if (!flippingStarted) return;
    Platform::Book* book = ControledBook.Get();
    if (!book) {
        flippingStarted = false;
        return;
    }
    const float dt = Platform::Time::DeltaTime();
    elapsedTime += dt;
    // The countdown starts at 0, which is not below 0, so the first Update with a positive time
    // step merely lowers it and the first paper turns on the next.
    if (nextPageCountDown < 0) {
        const bool rightToLeft = Mode == Platform::Book::FlipMode::RightToLeft;
        const bool reached = rightToLeft ? book->CurrentPaper() >= targetPaper : book->CurrentPaper() <= targetPaper;
        if (!reached && m_filpCurrentPapers < m_filpTotalPapers) {
            // The curve is sampled evenly from 0 to 1 over the turn: four papers read it at 0,
            // 1/3, 2/3 and 1. A single paper would divide by zero, so it takes the plain flip
            // time.
            const float time = m_filpTotalPapers == 1
                                   ? PageFilpTime
                                   : PageFilpTime * m_curve.Evaluate(static_cast<float>(m_filpCurrentPapers) /
                                                                     static_cast<float>(m_filpTotalPapers - 1));
            FlipOne(time);
            // The dt added here is taken off again at the end of this same Update, leaving exactly
            // the flip time to wait.
            nextPageCountDown = time + dt;
            ++m_filpCurrentPapers;
            if (m_filpCurrentPapers == m_filpTotalPapers && FinalPageEvent) {
                // Cleared before the call, so the event fires once per turn and the callback may
                // set a new one.
                std::function<void()> fn = std::move(FinalPageEvent);
                FinalPageEvent = nullptr;
                fn();
            }
        } else if (reached && !isPageFlipping) {
            // Reaching the target paper isn't enough; the flip in progress must have landed too,
            // or the book would become interactable in mid-turn.
            flippingStarted = false;
            book->interactable = isBookInteractable;
            SetEnabled(false);
            // A copy is called, so the callback may replace CompleteEvent while it runs.
            std::function<void()> fn = CompleteEvent;
            if (fn) fn();
            return;
        }
    }
    nextPageCountDown -= dt;
}

void AutoFlip_Tovasi::FlipRightPage() {
    if (isPageFlipping || !ControledBook) return;
    // At the last paper there is nothing further to turn, and the call does nothing.
    if (ControledBook->CurrentPaper() < ControledBook->PaperCount()) {
        Mode = Platform::Book::FlipMode::RightToLeft;
        FlipOne(PageFilpTime);
    }
}

void AutoFlip_Tovasi::FlipLeftPage() {
    if (isPageFlipping || !ControledBook) return;
    // Turning back needs at least one paper already turned, so paper 0 is the lower end.
    if (ControledBook->CurrentPaper() >= 1) {
        Mode = Platform::Book::FlipMode::LeftToRight;
        FlipOne(PageFilpTime);
    }
}

}  // namespace Tovasi::UI
