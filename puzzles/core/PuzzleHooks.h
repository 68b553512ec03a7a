#pragma once

#include <functional>
#include <string>
#include <vector>

#include "storydata/records/StoryTypes.h"

namespace Tovasi::Puzzles {

// What the puzzles reach in the layers above them (the story driver) and in the UI beside them
// (in-game masks, back button, notebook). Each owner installs its part at start-up; until then
// the defaults below hold, so a puzzle runs headless without them.
struct PuzzleHooks {
    // The story driver: one of the current steps is this puzzle (default: none is).
    static inline std::function<bool(const std::string& key)> IsCurrentPuzzle;
    // The story driver's return-to-menu dialog (default: cancelled at once).
    static inline std::function<void(std::function<void()> onConfirm, std::function<void()> onCancel)> GoHome;

    // The in-game block mask over the puzzle; it holds click and zoom input while shown. A click
    // on it runs `onClick` when one is given.
    static inline std::function<void(std::function<void()> onClick)> ShowBlockMask;
    static inline std::function<void()> HiddenBlockMask;
    // The in-game upper mask fading to or from black.
    static inline std::function<void(bool isShow, float time, std::function<void()> onCompleted)> EaseBlackMask;
    // The on-screen back button.
    static inline std::function<void(std::function<void()> onClick)> ShowBackButton;
    static inline std::function<void()> HideBackButton;

    // The notebook: hand items over (the close callback runs once their presentation is done),
    // whether it can open now, whether it holds an item.
    static inline std::function<void(const std::vector<std::string>& keys, std::function<void()> onClose)> AddItem;
    static inline std::function<bool()> IsNotebookTriggerOpen;
    static inline std::function<bool(const std::string& key)> HasItem;

    // The painting colour picked last.
    static inline std::function<void(PigmentColor color)> SetCurrentColor;

    static void Clear();
};

}  // namespace Tovasi::Puzzles
