/*
 * Holds the camera's tuning values in one asset that callers share through Get(). Reflect passes
 * each field to a visitor under its own name, and the initial values here are what remains when
 * the asset cannot be read.
 */
#pragma once

#include "platform/math/Vector.h"
#include "platform/resources/Resources.h"
#include "platform/tween/Ease.h"

namespace Tovasi::Controllers {

// The look-around camera's settings ("Settings/ControllerSettings").
class ControllerSetting : public Platform::Asset {
public:
    float MinFOV = 30;
    // Also the zoom target of GeneratePanoramicPuzzleClick.
    float MaxFOV = 60;
    // In degrees per second; an NPC's camera override can replace it for its own move.
    float FocusAngleSpeed = 40;
    Platform::Ease FocusEase = Platform::Ease::InOutSine;
    float MinFocusTime = 0.5f;
    float MaxFocusTime = 10;
    float PuzzleZoomSpeed = 28.5f;
    float PuzzleZoomTargetFOV = 20;
    float PuzzleFadeOutTime = 1;
    // Lower bound in seconds for the zoom of an NPC move, and its whole length when there is no
    // camera controller.
    float PuzzleZoomMinTime = 1;
    // Fractions of the move's time: x is where the move end starts and y where it stops, so y
    // should not be below x.
    Platform::Vector2 PuzzleShowDuration;
    float PanoramicEnterZoomTargetFOV = 20;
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
        v("PanoramicEnterZoomTargetFOV", PanoramicEnterZoomTargetFOV);
        v("NPCLoopFadeIn", NPCLoopFadeIn);
        v("NPCLoopFadeOut", NPCLoopFadeOut);
        v("NPCLoopStay", NPCLoopStay);
        v("PanoramicPuzzle_FocusSpeed", PanoramicPuzzle_FocusSpeed);
    }

    // The shared asset (class defaults, with a log line, when it cannot be read).
    static ControllerSetting* Get();
};

}  // namespace Tovasi::Controllers
