/*
 * Moves a routine through its phases. Init registers a per-frame step, InitView takes the day's
 * definition and derives the first phase from it, and CurrentPuzzle schedules that phase. InitView
 * must come before CurrentPuzzle, because m_defaultState is Unknown until then.
 */
#include "puzzles/routine/PuzzleRoutineBase.h"

#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "puzzles/core/PuzzleManager.h"

namespace Tovasi::Puzzles {

void PuzzleRoutineBase::Init(GameFlow::Chapter chapter) {
    PuzzleDragHandler::Init(chapter);
    // The flag keeps a second Init from registering the step twice.
    if (!m_registered) UpdateManager::RegisterUpdate(Tick());
    m_registered = true;
    m_state.Transit(RoutineState::Init);
}

void PuzzleRoutineBase::Unregister() {
    if (m_registered) UpdateManager::UnregisterUpdate(Tick());
    m_registered = false;
}

void PuzzleRoutineBase::OnDestroy() {
    // Destroyed before its end: the registry must never call it again.
    Unregister();
    PuzzleDragHandler::OnDestroy();
}

void PuzzleRoutineBase::InitView() {
    PuzzleDragHandler::InitView();
    PuzzleManager* manager = PuzzleManager::I();
    // A missing manager, a missing definition and one of another type all end as null here.
    auto define = std::dynamic_pointer_cast<PuzzleRoutineDefine>(manager ? manager->GetDefine(Key) : nullptr);
    if (define) {
        m_define = std::move(define);
    } else {
        Platform::Log::Error("[PuzzleRoutine] No routine definition for '" + Key +
                             "': playing every phase (mess, action, pop-up)");
        m_define = std::make_shared<PuzzleRoutineDefine>();
    }
    m_defaultState = GetState_InitView();
    if (m_defaultState == RoutineState::Popup) ShowClosingPicture();
    if (m_defaultState == RoutineState::Messy) {
        m_onMessyInit.Invoke();
        OnMessyView();
        return;
    }
    m_onDefaultInit.Invoke();
    OnDefaultView();
    // Comes after the default event, and not on a messy day, which has returned above.
    if (m_define->IsRainy) m_onRainyInit.Invoke();
}

void PuzzleRoutineBase::CurrentPuzzle() { m_state.Transit(m_defaultState); }

void PuzzleRoutineBase::ShowMessyCompleteOS() {
    ShowOS(MessyOS_End);
    m_state.Transit(GetState_AfterMessy());
}

void PuzzleRoutineBase::ShowMessyLockOS() {
    if (m_isMessyLock) ShowOS(MessyOS_Lock);
}

RoutineState PuzzleRoutineBase::GetState(bool checkMessy, bool checkAction, bool checkPopUp) const {
    // The order sets precedence: with IsAction and IsPopUp set, GetState_InitView gives Action and
    // GetState_AfterAction gives Popup.
    const PuzzleRoutineDefine& d = *m_define;
    if (d.IsMessy && checkMessy) return RoutineState::Messy;
    if (d.IsAction && checkAction) return RoutineState::Action;
    if (d.IsPopUp && checkPopUp) return RoutineState::Popup;
    return RoutineState::Complete;
}

void PuzzleRoutineBase::Step() {
    RoutineState state = m_state.Tick();
    // The hooks run on the tick that enters a phase, not on each frame spent in it.
    if (!m_state.Entering()) return;
    if (state == RoutineState::Popup) {
        OnPopupEnter();
    } else if (state == RoutineState::Complete) {
        // Unregistered first, so no further step is due whatever the hook does.
        Unregister();
        OnCompleteEnter();
    }
}

}  // namespace Tovasi::Puzzles
