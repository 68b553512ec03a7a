/*
 * Runs a night puzzle that can hand the player over to the puzzle named by m_puzzleKey, and a
 * radio variant that switches between an open and a closed look. InitView replays the authored
 * events that fit the puzzle's state and shows objects by the state of the linked puzzle.
 * TriggerKitchenLockPuzzle drops the back button, loads the linked puzzle and, once loaded, sets
 * up the fade out of this one and into the other. Completion is raised as a story event instead.
 */
#include "puzzles/routine/NightArrows.h"

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "puzzles/core/PuzzleManager.h"
#include "puzzles/drag/PuzzleKitHelpers.h"
#include "services/views/TransitionHandler.h"
#include "services/views/ViewManager.h"
#include "storydata/events/DomainEvents.h"

namespace Tovasi::Puzzles {

using GameFlow::ActionEvent;
using GameFlow::ActionType;

void PuzzleNightArrow::InitView() {
    PuzzleDragHandler::InitView();
    switch (EnterState()) {
        case PuzzleState::Before:
        case PuzzleState::Current:
            OnPuzzleEnter.Invoke();
            break;
        // A puzzle already passed fires both events, entry first, so the finished look is applied
        // on top of the entry look.
        case PuzzleState::After:
            OnPuzzleEnter.Invoke();
            OnCompleteEnter.Invoke();
            break;
        default:
            break;
    }
    // Without a linked puzzle, m_before and m_after keep the active state they already have.
    if (m_puzzleKey.empty()) return;
    PuzzleManager* manager = PuzzleManager::I();
    // With no manager the state is Unknown, which matches neither test below, so both objects are
    // hidden.
    PuzzleState other = manager ? manager->GetState(m_puzzleKey) : PuzzleState::Unknown;
    if (Platform::SceneObject* after = m_after.Get()) after->SetActive(other == PuzzleState::After);
    if (Platform::SceneObject* before = m_before.Get()) before->SetActive(other == PuzzleState::Current);
}

void PuzzleNightArrow::OnCompleted() {
    ShowOS(OS_End());
    // Set before the event is raised, so a handler that asks IsComplete() already gets true.
    m_isComplete = true;
    // The story passes the puzzle and moves on; the base exit does not run.
    DomainEvents::Raise(ActionEvent(ActionType::Puzzle_PassAndFlow, Key));
}

void PuzzleNightArrow::TriggerKitchenLockPuzzle() {
    UnregisterAndHideBackBtn();
    LoadLockPuzzle();
    PlayPuzzleSound(m_clickedSound);
}

void PuzzleNightArrow::LoadLockPuzzle() {
    PuzzleManager* manager = PuzzleManager::I();
    if (!manager || m_puzzleKey.empty()) return;
    auto onLoaded = Guarded([this] {
                      // Looked up again, as the load may end later than the call that began it.
                      PuzzleManager* m = PuzzleManager::I();
                      ViewManager* views = ViewManager::I();
                      Transitions::TransitionHandler* transition = views ? views->Transition() : nullptr;
                      if (!m) return;
                      m->SetFadeOutKey(Key);
                      m->SetFadeInKey(m_puzzleKey);
                      TransitionInfo info;
                      info.Duration = m_crossFadeTime;
                      // Captures nothing and finds the manager on each call, so it does not depend
                      // on this puzzle still existing. With no manager it runs onComplete
                      // directly, so whatever waits for the fade can go on.
                      auto fade = [](bool isShow, float duration, float delay, Platform::Ease ease,
                                     std::function<void()> onComplete) {
                          if (PuzzleManager* pm = PuzzleManager::I())
                              pm->Fade(isShow, duration, delay, ease, std::move(onComplete));
                          else if (onComplete)
                              onComplete();
                      };
                      // Without a transition handler the swap is immediate: out, then in, with
                      // zero duration and m_crossFadeTime left unused.
                      if (!transition) {
                          fade(false, 0, 0, Platform::Ease::Linear, nullptr);
                          fade(true, 0, 0, Platform::Ease::Linear, nullptr);
                          return;
                      }
                      // The fade out is tied to this puzzle's pending event and the fade in to the
                      // linked puzzle's start; both take their duration from the same info.
                      transition->SetFadeOut(ActionEvent(ActionType::Puzzle_Pending, Key), fade, info);
                      transition->SetFadeIn(ActionEvent(ActionType::Puzzle_Start, m_puzzleKey), fade, info);
                  });
    manager->Load(m_puzzleKey, true, [onLoaded](bool isLoaded) {
        if (isLoaded) onLoaded();
    });
}

void PuzzleNightRadioArrow::Init(GameFlow::Chapter chapter) {
    PuzzleNightArrow::Init(chapter);
    if (Platform::Button* open = m_openBtn.Get()) open->onClick.AddLambda([this] { TriggerOpen(true); }, this);
    if (Platform::Button* notch = m_notch.Get()) notch->onClick.AddLambda([this] { TriggerOpen(false); }, this);
}

void PuzzleNightRadioArrow::TriggerOpen(bool setOpen) {
    // Repeated calls stop here, so the sound plays only on a real change. OnBackClick relies on
    // this when it closes a radio that may already be closed.
    if (m_isOpen == setOpen) return;
    m_isOpen = setOpen;
    if (Platform::Image* open = m_open.Get()) open->SetEnabled(setOpen);
    if (Platform::Image* close = m_close.Get()) close->SetEnabled(!setOpen);
    if (Platform::Button* button = m_openBtn.Get()) button->Owner()->SetActive(!setOpen);
    PlayPuzzleSound(setOpen ? m_openNotchSound : m_closeNotchSound);
}

void PuzzleNightRadioArrow::OnBackClick() {
    PuzzleNightArrow::OnBackClick();
    TriggerOpen(false);
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleNightArrow)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleNightRadioArrow)
