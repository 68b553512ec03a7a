/*
 * Declares a drag puzzle that can load another puzzle by key, and a radio version of it with an
 * open and a closed state. Authored data fills the fields through Reflect and authored events
 * reach the methods named in Bind. Both classes call their base's version first, so inherited
 * entries stay available.
 */
#pragma once

// Night puzzles with a pointing arrow that can hand the player over to another puzzle.

#include <string>

#include "platform/core/Delegate.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "puzzles/drag/PuzzleDragHandler.h"
#include "puzzles/drag/PuzzleTrigger.h"

namespace Tovasi::Puzzles {

class PuzzleNightArrow : public PuzzleDragHandler {
public:
    void InitView() override;
    void OnCompleted() override;
    // Goes through the virtual OnCompleted, so an authored event also reaches an override in a
    // derived class.
    void CompletePuzzle() { OnCompleted(); }
    void TriggerKitchenLockPuzzle();
    void LoadLockPuzzle();
    bool IsComplete() const { return m_isComplete; }

    template <class V>
    void Reflect(V& v) {
        PuzzleDragHandler::Reflect(v);
        v("m_puzzleKey", m_puzzleKey);
        v("m_crossFadeTime", m_crossFadeTime);
        v("m_before", m_before);
        v("m_after", m_after);
        v("m_clickedSound", m_clickedSound);
        v("OnPuzzleEnter", OnPuzzleEnter);
        v("OnCompleteEnter", OnCompleteEnter);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzleDragHandler::Bind(b);
        b("CompletePuzzle", &PuzzleNightArrow::CompletePuzzle);
        b("TriggerKitchenLockPuzzle", &PuzzleNightArrow::TriggerKitchenLockPuzzle);
    }

    Platform::Event<> OnPuzzleEnter, OnCompleteEnter;

private:
    // When empty, LoadLockPuzzle does nothing and InitView leaves m_before and m_after alone.
    std::string m_puzzleKey;
    float m_crossFadeTime = 1;
    // InitView shows m_before while the linked puzzle is Current and m_after once it is After; in
    // other states both are hidden.
    Platform::Ref<Platform::SceneObject> m_before, m_after;
    std::string m_clickedSound;
    // Not reflected, so a new instance starts false even if the puzzle was passed earlier.
    bool m_isComplete = false;
};

class PuzzleNightRadioArrow : public PuzzleNightArrow {
public:
    void Init(GameFlow::Chapter chapter) override;
    void OnBackClick() override;
    void TriggerOpen(bool setOpen);
    void OnOpenButtonClick() { TriggerOpen(true); }
    void OnNotchClick() { TriggerOpen(false); }
    bool IsOpen() const { return m_isOpen; }

    template <class V>
    void Reflect(V& v) {
        PuzzleNightArrow::Reflect(v);
        v("m_openBtn", m_openBtn);
        v("m_notch", m_notch);
        v("m_open", m_open);
        v("m_close", m_close);
        v("m_openNotchSound", m_openNotchSound);
        v("m_closeNotchSound", m_closeNotchSound);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzleNightArrow::Bind(b);
        b("OnOpenButtonClick", &PuzzleNightRadioArrow::OnOpenButtonClick);
        b("OnNotchClick", &PuzzleNightRadioArrow::OnNotchClick);
    }

private:
    Platform::Ref<Platform::Button> m_openBtn, m_notch;
    Platform::Ref<Platform::Image> m_open, m_close;
    std::string m_openNotchSound, m_closeNotchSound;
    // The authored images should start closed to match: TriggerOpen(false) on a fresh radio
    // returns early and does not touch them.
    bool m_isOpen = false;
};

}  // namespace Tovasi::Puzzles
