#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/serial/Reflect.h"
#include "services/localisation/LanguageEvent.h"
#include "storydata/records/ActionEvent.h"

namespace Platform {
class Image;
}

namespace Tovasi::UI {

class NotebookManager;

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
    // Whether the notebook holds an item; installed by the notebook for the puzzles' pieces.
    static inline std::function<bool(const std::string&)> HasItem;
    static bool Holds(const std::string& key) { return HasItem && HasItem(key); }
    // Whether a story puzzle is passed; installed by the story driver.
    static inline std::function<bool(const std::string&)> IsPassPuzzle;
    static bool IsPassed(const std::string& key) { return IsPassPuzzle && IsPassPuzzle(key); }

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
    int ItemCount() const { return m_itemCount; }

    // Authored: the coloured picture shown when finished, the page's tap target, and the lines.
    std::vector<Platform::Ref<Platform::Image>> m_colorfulImages;
    Platform::Ref<Platform::SceneObject> m_trigger;
    Languages::LanguagePair OSPair_NoEnter;
    std::string OS_Start, OS_Undone, OS_PuzzleEnd, OS_FXEnd;
    bool m_isAutoEnterPuzzle = false;

    template <class V>
    void Reflect(V& v) {
        v("m_puzzleKey", m_puzzleKey);
        v("m_colorfulImages", m_colorfulImages);
        v("m_trigger", m_trigger);
        v("OSPair_NoEnter", OSPair_NoEnter);
        v("OS_Start", OS_Start);
        v("OS_Undone", OS_Undone);
        v("OS_PuzzleEnd", OS_PuzzleEnd);
        v("OS_FXEnd", OS_FXEnd);
        v("m_isAutoEnterPuzzle", m_isAutoEnterPuzzle);
    }

protected:
    // A story action while the listener is registered.
    virtual void OnAction(const GameFlow::ActionEvent& e) { (void)e; }
    void OnDestroy() override { RemoveEventListener(); }
    // Shows a line at the bottom of the screen; an empty key shows nothing.
    static void ShowOS(const std::string& key);
    void ShowColorfulImages(bool show);
    // The tap target (active while the puzzle can be asked for) and the coloured picture.
    void ShowStateParts(bool colourful);
    // Every piece is held: a passed puzzle shows finished, else it may open by itself.
    void AllItemsHeld(NotebookManager* notebook);
    void DelayInvoke(float seconds, std::function<void()> fn);

    MemoryState m_state = MemoryState::Unknown;
    std::string m_puzzleKey;
    int m_itemCount = 0;

private:
    void HandleAction(const GameFlow::ActionEvent& e) { OnAction(e); }
    bool m_listening = false;
};

}  // namespace Tovasi::UI
