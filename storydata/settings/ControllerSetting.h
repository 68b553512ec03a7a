#pragma once

#include <memory>
#include <string>

#include "platform/animation/AnimationCurve.h"
#include "platform/math/Vector.h"
#include "platform/resources/Resources.h"
#include "platform/tween/Ease.h"
#include "storydata/settings/WalkPatternSaveFile.h"

namespace Tovasi::Controllers {

// The look-around camera's settings ("Settings/ControllerSettings").
class ControllerSetting : public Platform::Asset {
public:
    float MinFOV = 30;
    float MaxFOV = 60;
    float FocusAngleSpeed = 40;
    Platform::Ease FocusEase = Platform::Ease::InOutSine;
    float MinFocusTime = 0.5f;
    float MaxFocusTime = 10;
    float PuzzleZoomSpeed = 28.5f;
    float PuzzleZoomTargetFOV = 20;
    float PuzzleFadeOutTime = 1;
    float PuzzleZoomMinTime = 1;
    Platform::Vector2 PuzzleShowDuration;
    Platform::AnimationCurve PuzzleFocusEase;
    Platform::AnimationCurve PuzzleZoomEase;
    float PanoramicEnterZoomTargetFOV = 20;
    // Resource path of the walk pattern replayed when a street scene is entered.
    std::string DefaultWalkPatternPath;
    float NPCLoopFadeIn = 1;
    float NPCLoopFadeOut = 1;
    float NPCLoopStay = 3;
    float PanoramicPuzzle_FocusSpeed = 40;

    template <class V>
    void Reflect(V& v) {
        v("MinFOV", MinFOV);
        v("MaxFOV", MaxFOV);
        v("FocusAngleSpeed", FocusAngleSpeed);
        v("FocusEase", FocusEase);
        v("MinFocusTime", MinFocusTime);
        v("MaxFocusTime", MaxFocusTime);
        v("PuzzleZoomSpeed", PuzzleZoomSpeed);
        v("PuzzleZoomTargetFOV", PuzzleZoomTargetFOV);
        v("PuzzleFadeOutTime", PuzzleFadeOutTime);
        v("PuzzleZoomMinTime", PuzzleZoomMinTime);
        v("PuzzleShowDuration", PuzzleShowDuration);
        v("PuzzleFocusEase", PuzzleFocusEase);
        v("PuzzleZoomEase", PuzzleZoomEase);
        v("PanoramicEnterZoomTargetFOV", PanoramicEnterZoomTargetFOV);
        v("DefaultWalkPattern", DefaultWalkPatternPath);
        v("NPCLoopFadeIn", NPCLoopFadeIn);
        v("NPCLoopFadeOut", NPCLoopFadeOut);
        v("NPCLoopStay", NPCLoopStay);
        v("PanoramicPuzzle_FocusSpeed", PanoramicPuzzle_FocusSpeed);
    }

    // The authored walk pattern (none when unset or unreadable).
    std::shared_ptr<WalkPatternSaveFile> DefaultWalkPattern() const;

    // The shared asset (class defaults, with a log line, when it cannot be read).
    static ControllerSetting* Get();
};

}  // namespace Tovasi::Controllers
