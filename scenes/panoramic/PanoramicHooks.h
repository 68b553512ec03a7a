#pragma once

#include <functional>

#include "storydata/records/StoryTypes.h"

namespace Tovasi::Panoramics {

// What the panoramic scenes ask of the layers above them (the story driver and the in-game UI).
// Those install the calls at start-up; each unset call has the stated stand-in, so the scenes
// also play on their own (a scene opened alone, the tests, the player).
struct PanoramicHooks {
    // Runs the action after that many seconds, at once when seconds <= 0 (the driver's delayed
    // call). Unset: a delayed call of the panoramic manager.
    std::function<void(float, std::function<void()>)> DelayCall;
    // The story mode being played. Unset: the main story.
    std::function<GameFlow::FlowMode()> CurrentMode;
    // The chapter of the story's current step. Unset: the saved chapter of the running mode.
    std::function<GameFlow::Chapter()> CurrentFlowChapter;
    // Whether the story driver still exists. Unset: it is taken to exist.
    std::function<bool()> IsDriverAlive;
    // Asks whether to return to the title menu and calls one of the two. Unset: cancelled at once.
    std::function<void(std::function<void()> onConfirm, std::function<void()> onCancel)> GoHome;
    // Makes sure the main scene with the driver is present when a scene is opened on its own.
    // Unset: nothing (there is no driver to bring in yet).
    std::function<void()> EnsureMainScene;
    // Shows or hides the in-game notebook. Unset: nothing.
    std::function<void(bool)> ShowUI;
    // Hands a scene load's progress (0..1) to the loading overlay when there is one. Unset: nothing.
    std::function<void(float)> SetLoadingRatio;

    // The calls of this run (cleared by a platform reset).
    static PanoramicHooks& Get();

    // Helpers that apply the stand-ins.
    static GameFlow::FlowMode Mode();
    static GameFlow::Chapter SavedChapter();
    static GameFlow::Chapter FlowChapter();
    static bool DriverAlive();
};

}  // namespace Tovasi::Panoramics
