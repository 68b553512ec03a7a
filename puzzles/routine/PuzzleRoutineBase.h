#pragma once

#include <memory>
#include <string>

#include "framework/core/FiniteState.h"
#include "platform/core/Delegate.h"
#include "platform/serial/Reflect.h"
#include "puzzles/drag/PuzzleDragHandler.h"
#include "puzzles/drag/PuzzleTrigger.h"
#include "storydata/events/UpdateManager.h"
#include "storydata/settings/PuzzleSetting.h"

namespace Tovasi::Puzzles {

enum class RoutineState { Unknown = -1, Init = 0, Enter = 1, Messy = 2, Action = 3, Popup = 4, Complete = 5 };
PLATFORM_ENUM(RoutineState, Unknown, Init, Enter, Messy, Action, Popup, Complete)

// A household routine: a phase machine (mess, hands-on action, closing pop-up) ticked once per
// frame, whose phases for one day come from the puzzle's definition record. Authored events of
// the template and the routine's own input move it from phase to phase.
class PuzzleRoutineBase : public PuzzleDragHandler {
public:
    void Init(GameFlow::Chapter chapter) override;
    void InitView() override;
    void CurrentPuzzle() override;

    void ShowMessyCompleteOS();
    void ShowMessyLockOS();
    void UnlockMessyLock() { m_isMessyLock = false; }

    RoutineState GetState(bool checkMessy, bool checkAction, bool checkPopUp) const;
    RoutineState GetState_InitView() const { return GetState(true, true, true); }
    RoutineState GetState_AfterMessy() const { return GetState(false, true, true); }
    RoutineState GetState_AfterAction() const { return GetState(false, false, true); }

    RoutineState State() { return m_state.Current(); }
    RoutineState DefaultState() const { return m_defaultState; }
    const PuzzleRoutineDefine& Define() const { return *m_define; }
    bool IsStepRegistered() const { return m_registered; }
    // Schedules a phase for the next tick.
    void Transit(RoutineState state) { m_state.Transit(state); }

    template <class V>
    void Reflect(V& v) {
        PuzzleDragHandler::Reflect(v);
        v("MessyOS_End", MessyOS_End);
        v("MessyOS_Lock", MessyOS_Lock);
        v("m_onDefaultInit", m_onDefaultInit);
        v("m_onMessyInit", m_onMessyInit);
        v("m_onRainyInit", m_onRainyInit);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzleDragHandler::Bind(b);
        b("ShowMessyCompleteOS", &PuzzleRoutineBase::ShowMessyCompleteOS);
        b("ShowMessyLockOS", &PuzzleRoutineBase::ShowMessyLockOS);
        b("UnlockMessyLock", &PuzzleRoutineBase::UnlockMessyLock);
    }

    std::string MessyOS_End;
    std::string MessyOS_Lock;

protected:
    void OnDestroy() override;

    // The routine's closing picture at once (a day with the pop-up phase).
    virtual void ShowClosingPicture() {}
    // The view of a messy day, and of any other day.
    virtual void OnMessyView() {}
    virtual void OnDefaultView() {}
    // Entering the pop-up phase, and the end (which ends the puzzle).
    virtual void OnPopupEnter() { Transit(RoutineState::Complete); }
    virtual void OnCompleteEnter() { OnCompleted(); }

private:
    void Step();
    UpdateManager::Callback Tick() { return UpdateManager::Callback(this, &PuzzleRoutineBase::Step); }
    void Unregister();

    Platform::Event<> m_onDefaultInit, m_onMessyInit, m_onRainyInit;
    bool m_isMessyLock = true;
    Orvane::FiniteState<RoutineState> m_state{RoutineState::Unknown};
    RoutineState m_defaultState = RoutineState::Unknown;
    std::shared_ptr<PuzzleRoutineDefine> m_define = std::make_shared<PuzzleRoutineDefine>();
    bool m_registered = false;
};

}  // namespace Tovasi::Puzzles
