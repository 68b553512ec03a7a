#pragma once

#include <string>

#include "platform/tween/EaseCurve.h"
#include "platform/tween/Tween.h"

namespace Platform {
class Animator;
class Graphic;
}  // namespace Platform

namespace Tovasi::Audio {
class ZEBAudioTrack;
}

namespace Tovasi::Puzzles {

class PuzzleItemGetter;

// One-shot sound of a puzzle by catalogue key; an empty key is silent. Goes through
// `PuzzleDragHandler::PlayOneShot` when a test or tool replaces the audio manager.
void PlayPuzzleSound(const std::string& key);
// A looping puzzle sound (none when the key is empty or the audio manager is replaced) and its
// stop with a short fade.
Audio::ZEBAudioTrack* PlayPuzzleLoop(const std::string& key);
void StopPuzzleLoop(Audio::ZEBAudioTrack* track, float fade);

// Sets an achievement by key; an empty key sets nothing.
void SetPuzzleAchievement(const std::string& key);
// An item getter's click area and the getter itself on or off.
void SwitchGetter(PuzzleItemGetter* getter, bool isOn);

// Sets an animation trigger when the machine is there and the name is not empty.
void SetAnimatorTrigger(Platform::Animator* animator, const std::string& name);
// Alpha of a UI graphic, keeping its colour.
void SetGraphicAlpha(Platform::Graphic* graphic, float alpha);
// An authored easing curve applied to a tween.
inline void EaseBy(const Platform::TweenPtr& tween, const Platform::EaseCurve& curve) {
    if (tween) tween->SetEase(curve.AsEase());
}

}  // namespace Tovasi::Puzzles
