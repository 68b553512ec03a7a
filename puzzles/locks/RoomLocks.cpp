/*
 * Runs two puzzles: one that waits for both a doorknob and a light to be tried, and a keypad that
 * checks a typed number. The first gathers flags in m_puzzleStatus and completes later, when the
 * key item's notebook closes. The keypad needs Enter twice, once to accept the right number and
 * once more to print and complete.
 */
#include "puzzles/locks/RoomLocks.h"

#include "platform/serial/Register.h"
#include "puzzles/drag/PuzzleKitHelpers.h"
#include "services/input/BackController.h"

namespace Tovasi::Puzzles {

// ---- light ----

void TurnOnLight::Init(GameFlow::Chapter chapter) {
    PuzzleBase::Init(chapter);
    if (PuzzleItemGetter* key = m_keyItem.Get())
        m_keyItemClosed = key->OnNotebookClose.AddLambda([this] { OnCompleted(); }, this);
}

void TurnOnLight::OnCompleted() {
    PuzzleBase::OnCompleted();
    // The listener goes after completion, so closing the notebook again does not complete the
    // puzzle twice.
    if (PuzzleItemGetter* key = m_keyItem.Get()) key->OnNotebookClose.Remove(m_keyItemClosed);
}

void TurnOnLight::TriggerDoorknob() {
    ShowOS(m_doorknobOS);
    PlayPuzzleSound(m_doorSound);
    m_puzzleStatus |= DOORKNOB;
    CheckComplete();
    ++m_doorKnobClickCount;
    CheckKnobAchievement();
}

void TurnOnLight::TriggerLight() {
    ShowOS(m_lightOS);
    PlayPuzzleSound(m_lightSound);
    m_puzzleStatus |= LIGHT;
    CheckComplete();
}

void TurnOnLight::CheckComplete() {
    if (m_puzzleStatus != m_puzzleComplete) return;
    m_onClickCompleted.Invoke();
    // With all bits set, later flags change nothing, so the status no longer matches
    // m_puzzleComplete and the event is not repeated.
    m_puzzleStatus = -1;
    PlayPuzzleSound(m_shockSound);
}

void TurnOnLight::CheckKnobAchievement() {
    // The count must exceed the limit: a limit of 5 gives the achievement on the sixth click.
    if (m_isTriggeredAchievement || m_doorKnobClickCount <= m_knobAchievemntTime) return;
    m_isTriggeredAchievement = true;
    SetPuzzleAchievement(m_knobAchievemnt);
}

// ---- keypad ----

void PuzzleNightComputer::Init(GameFlow::Chapter chapter) {
    PuzzleBase::Init(chapter);
    for (size_t i = 0; i < m_numbers.size(); ++i)
        if (Platform::Button* b = m_numbers[i].Get()) {
            // Button 0 types 1, which leaves 0 free to mean an empty slot.
            int value = static_cast<int>(i) + 1;
            b->onClick.AddLambda([this, value] { KeyboardInput(value); }, this);
        }
    if (Platform::Button* enter = m_enter.Get()) enter->onClick.AddLambda([this] { Enter(); }, this);
    UpdateDisplayContents();
}

void PuzzleNightComputer::KeyboardInput(int value) {
    // Once the slots are full, further digits are dropped, though the key still sounds.
    if (m_ptr < static_cast<int>(m_inputValue.size())) m_inputValue[m_ptr++] = value;
    PlayPuzzleSound(m_typingSound);
    UpdateDisplayContents();
}

void PuzzleNightComputer::UpdateDisplayContents() {
    for (size_t i = 0; i < m_inputContents.size(); ++i) {
        Platform::Text* text = m_inputContents[i].Get();
        if (!text) continue;
        int slot = i < m_inputValue.size() ? m_inputValue[i] : 0;
        text->SetText(slot < 1 ? "" : std::to_string(slot));
    }
}

void PuzzleNightComputer::ClearInput() {
    m_ptr = 0;
    std::fill(m_inputValue.begin(), m_inputValue.end(), 0);
}

void PuzzleNightComputer::Enter() {
    if (m_isPrinted) return;
    // The success flag survives OnBackClick, so a player who returns can print without typing the
    // number again.
    if (m_isSuccess) {
        m_isPrinted = true;
        m_onPrintEnter.Invoke();
        UnregisterAndHideBackBtn();
        Inputs::BackController::I()->Unregister(Inputs::BackPriority::Puzzle);
        OnCompleted();
        PlayPuzzleSound(m_printSound);
        return;
    }
    long long number = 0;
    // Empty slots count as zeros: with four slots, typing 3 and 7 gives 3700, not 37.
    for (int slot : m_inputValue) number = number * 10 + slot;
    if (number == m_answer) {
        ShowOS(OS_End());
        m_isSuccess = true;
        m_onCorrectAnswer.Invoke();
        PlayPuzzleSound(m_correctSound);
    } else {
        // Only a wrong number is wiped; the right one stays on the display.
        ClearInput();
        ShowOS(m_failOS);
        m_onWrongAnswer.Invoke();
        PlayPuzzleSound(m_incorrectSound);
    }
    UpdateDisplayContents();
}

void PuzzleNightComputer::OnBackClick() {
    PuzzleBase::OnBackClick();
    ClearInput();
    UpdateDisplayContents();
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::TurnOnLight)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleNightComputer)
