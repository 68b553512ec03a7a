#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/serial/Reflect.h"
#include "storydata/records/ActionEvent.h"

namespace Tovasi::UI {

// Where a notebook puzzle page stands.
enum class MemoryState {
    Empty = 0,
    OS = 1,
    GetAllItems = 2,
    PuzzleStart = 3,
    PuzzleEnd = 4,
    FXCombine = 5,
    ColorfulImage = 6,
    PuzzleClose = 7,
    PuzzlePending = 8,
    Completed = 9,
    Unknown = 99,
};
PLATFORM_ENUM(MemoryState, Empty, OS, GetAllItems, PuzzleStart, PuzzleEnd, FXCombine, ColorfulImage, PuzzleClose,
              PuzzlePending, Completed, Unknown)

// A notebook page that holds a puzzle of its own. The notebook starts it, waits for it while
// opening, and the page hears the story's actions while its listener is registered.
class NotebookPuzzlePageBase : public Platform::Behaviour {
public:
    // Asks the notebook to start this page's puzzle (the notebook checks its lock first).
    std::function<void(NotebookPuzzlePageBase*)> PuzzleStartEvent;

    virtual void Display(MemoryState state) { m_state = state; }
    virtual void PlayFXAppear() {}
    virtual void TriggerFXAppearEnd() {}
    virtual void LoadRecord() {}
    // Sets the page up inside the notebook (its puzzle, shown empty).
    virtual void InitPage() {}

    // Shows the page in its puzzle-start state, whatever the notebook's lock.
    void PuzzleStart() { Display(MemoryState::PuzzleStart); }
    MemoryState State() const { return m_state; }
    const std::string& PuzzleKey() const { return m_puzzleKey; }

    void AddEventListener();
    void RemoveEventListener();

    template <class V>
    void Reflect(V& v) {
        v("m_puzzleKey", m_puzzleKey);
    }

protected:
    // A story action while the listener is registered.
    virtual void OnAction(const GameFlow::ActionEvent& e) { (void)e; }
    void OnDestroy() override { RemoveEventListener(); }

    MemoryState m_state = MemoryState::Unknown;
    std::string m_puzzleKey;

private:
    void HandleAction(const GameFlow::ActionEvent& e) { OnAction(e); }
    bool m_listening = false;
};

}  // namespace Tovasi::UI
