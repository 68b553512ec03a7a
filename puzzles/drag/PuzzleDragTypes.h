#pragma once

#include <string>

#include "platform/core/Delegate.h"
#include "platform/math/Vector.h"
#include "platform/serial/Reflect.h"
#include "platform/tween/Ease.h"
#include "services/common/Parameter.h"

namespace Tovasi::Puzzles {

// Puzzle events carrying a payload record, and the one-string events of click items.
using PuzzleEvent = Platform::Event<Parameter>;
using PuzzleClickEvent = Platform::Event<std::string>;
using MsgEvent = Platform::Event<std::string>;

// How a released item jumps back home.
struct MoveBackParameter {
    float Speed = 200;  // world units per second
    Platform::Ease Curve = Platform::Ease::InSine;
    float MinCurvature = 0.2f;
    float MaxCurvature = 1.5f;

    template <class V>
    void Reflect(V& v) {
        v("Speed", Speed);
        v("Curve", Curve);
        v("MinCurvature", MinCurvature);
        v("MaxCurvature", MaxCurvature);
    }
};

enum class DragSFXType { Tap = 0, Correct = 1, InCorrect = 2, InCorrectBack = 3 };
PLATFORM_ENUM(DragSFXType, Tap, Correct, InCorrect, InCorrectBack)

// The sound set of the items of one item tag.
struct PuzzleDragSFXInfo {
    std::string ItemTag;
    std::string TapSound;
    std::string UseCorrectSound;
    std::string UseIncorrectSound;
    std::string UseIncorrectBackSound;

    template <class V>
    void Reflect(V& v) {
        v("ItemTag", ItemTag);
        v("TapSound", TapSound);
        v("UseCorrectSound", UseCorrectSound);
        v("UseIncorrectSound", UseIncorrectSound);
        v("UseIncorrectBackSound", UseIncorrectBackSound);
    }
};

// A remembered sorting place of a renderer or canvas.
struct LayerData {
    int sortingOrder = 0;
    int layerID = 0;
    std::string layerName = "Default";
};

// One shake channel (position, rotation or scale).
struct ShakeParameter {
    float duration = 1;
    Platform::Vector3 strength;
    int vibito = 10;
    float randomness = 90;

    template <class V>
    void Reflect(V& v) {
        v("duration", duration);
        v("strength", strength);
        v("vibito", vibito);
        v("randomness", randomness);
    }
};

}  // namespace Tovasi::Puzzles
