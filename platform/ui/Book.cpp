/*
 * Turns the papers of a book, either by dragging a page with the pointer or by a timed flip. A
 * drag follows the pointer until ReleasePage turns it into a timed turn, which Update advances and
 * FinishTurn ends; Flip starts such a turn directly. Dragging and turning exclude each other, and
 * both share the mode and the progress from 0 to 1.
 */
#include "platform/ui/Book.h"

#include <algorithm>
#include <utility>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/serial/Register.h"
#include "platform/ui/PointerToRect.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

void Book::Awake() { SetCurrentPaper(m_currentPaper); }

// The value counts the papers already turned, so PaperCount() itself is valid and means the book
// is open at its very end.
void Book::SetCurrentPaper(int paper) {
    m_currentPaper = std::clamp(paper, 0, PaperCount());
    ShowPages();
}

// Collects the visible objects first and switches them afterwards, so an object used by several
// pages stays on if one of them shows. With paper 2 turning right to left, the backs of 1 and 2
// and the fronts of 2 and 3 are active.
void Book::ShowPages() {
    std::vector<SceneObject*> shown;
    auto show = [&](int paper, bool front) {
        if (paper < 0 || paper >= PaperCount()) return;
        const Paper& p = papers[static_cast<size_t>(paper)];
        if (SceneObject* o = (front ? p.Front : p.Back).Get()) shown.push_back(o);
    };
    show(m_currentPaper - 1, false);
    show(m_currentPaper, true);
    if (m_dragging || m_turning) {
        // The turning paper shows both sides, and the page it uncovers shows beneath.
        int t = m_mode == FlipMode::RightToLeft ? m_currentPaper : m_currentPaper - 1;
        show(t, true);
        show(t, false);
        if (m_mode == FlipMode::RightToLeft)
            show(t + 1, true);
        else
            show(t - 1, false);
    }
    for (const Paper& p : papers)
        for (SceneObject* o : {p.Front.Get(), p.Back.Get()})
            if (o) o->SetActive(std::find(shown.begin(), shown.end(), o) != shown.end());
}

void Book::DragLeftPageToPoint() {
    if (m_currentPaper <= 0) return;
    StartDrag(FlipMode::LeftToRight);
}

void Book::DragRightPageToPoint() {
    if (m_currentPaper >= PaperCount()) return;
    StartDrag(FlipMode::RightToLeft);
}

void Book::StartDrag(FlipMode mode) {
    if (!interactable || m_dragging || m_turning || !IsActiveAndEnabled()) return;
    // Set before PointerProgress, which reads the mode to know which way counts as forward.
    m_mode = mode;
    m_dragging = true;
    m_progress = PointerProgress();
    ShowPages();
}

// Keeps the last progress when the pointer can't be mapped or the rectangle has no width. A
// pointer a quarter of the way across gives 0.75 right to left and 0.25 left to right.
float Book::PointerProgress() const {
    RectTransform* rt = GetRectTransform();
    Vector3 mouse = Input::MousePosition();
    Vector2 local;
    if (!ScreenToRectLocal(rt, {mouse.x, mouse.y}, local)) return m_progress;
    Rect r = rt->GetRect();
    if (r.width <= 0) return m_progress;
    // The right page goes over as the pointer moves left; the left page comes back as it moves right.
    float across = (local.x - r.xMin()) / r.width;
    return std::clamp(m_mode == FlipMode::RightToLeft ? 1 - across : across, 0.0f, 1.0f);
}

void Book::ReleasePage(std::function<void()> fnFlipStart, std::function<void()> fnFlipEnd) {
    if (!m_dragging) return;
    m_dragging = false;
    m_progress = PointerProgress();
    m_turning = true;
    // Speed is for a whole turn, so a release at 0.75 with a releaseTime of 0.5 needs only 0.125 s
    // more.
    m_speed = releaseTime > 0 ? 1 / releaseTime : 0;
    // At exactly half the page falls back, and fnFlipEnd is then dropped uncalled.
    if (m_progress > 0.5f) {
        m_end = 1;
        m_fnEnd = std::move(fnFlipEnd);
        if (fnFlipStart) fnFlipStart();
    } else {
        m_end = 0;
        m_fnEnd = {};
    }
    // m_turning is tested again because fnFlipStart may have called Flip and ended this turn.
    if (m_turning && m_speed <= 0) FinishTurn();
}

void Book::Flip(FlipMode mode, float time, std::function<void()> fnComplete) {
    // A turn under way jumps to its end first, callbacks included, so its paper change isn't lost.
    if (m_turning) FinishTurn();
    m_dragging = false;
    bool canTurn = mode == FlipMode::RightToLeft ? m_currentPaper < PaperCount() : m_currentPaper > 0;
    // At either end of the book fnComplete still runs, but onFlip doesn't. ShowPages hides the
    // extra pages of a drag that was just cancelled.
    if (!canTurn) {
        ShowPages();
        if (fnComplete) fnComplete();
        return;
    }
    m_mode = mode;
    m_turning = true;
    m_progress = 0;
    m_end = 1;
    m_speed = time > 0 ? 1 / time : 0;
    m_fnEnd = std::move(fnComplete);
    if (m_speed <= 0)
        FinishTurn();
    else
        ShowPages();
}

// Paper, flags and pages are settled before onFlip and then the completion callback run; neither
// runs for a page that fell back.
void Book::FinishTurn() {
    bool turned = m_end >= 1;
    m_turning = false;
    m_progress = 0;
    if (turned)
        m_currentPaper = std::clamp(m_currentPaper + (m_mode == FlipMode::RightToLeft ? 1 : -1), 0, PaperCount());
    ShowPages();
    // The callbacks may start the next turn.
    auto fn = std::move(m_fnEnd);
    m_fnEnd = {};
    if (turned) {
        onFlip.Invoke();
        if (fn) fn();
    }
}

void Book::Update() {
    if (m_dragging) {
        m_progress = PointerProgress();
        return;
    }
    if (!m_turning) return;
    float step = m_speed * Time::DeltaTime();
    m_progress = m_end >= 1 ? std::min(1.0f, m_progress + step) : std::max(0.0f, m_progress - step);
    // Exact comparison works because min and max return the limit itself once the step reaches it.
    if (m_progress == m_end) FinishTurn();
}

PLATFORM_REGISTER_COMPONENT(Book)

}  // namespace Platform
