/*
 * Small helpers that let puzzle code pass empty keys and null objects without checking them first.
 * Both sound starters look at PuzzleDragHandler::PlayOneShot before the audio manager, so one
 * replacement function receives one-shot and looping sounds alike.
 */
#include "puzzles/drag/PuzzleKitHelpers.h"

#include "online/achievements/AchievementManager.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Graphic.h"
#include "puzzles/core/PuzzleParts.h"
#include "puzzles/drag/PuzzleDragHandler.h"
#include "services/audio/ZEBAudioManager.h"
#include "services/audio/ZEBAudioTrack.h"

namespace Tovasi::Puzzles {

void PlayPuzzleSound(const std::string& key) {
    if (key.empty()) return;
    if (PuzzleDragHandler::PlayOneShot) {
        PuzzleDragHandler::PlayOneShot(key);
        return;
    }
    if (auto* audio = Audio::ZEBAudioManager::I()) audio->PlaySoundOneShot(key);
}

Audio::ZEBAudioTrack* PlayPuzzleLoop(const std::string& key) {
    if (key.empty()) return nullptr;
    if (PuzzleDragHandler::PlayOneShot) {
        // The prefix tells loops from one-shots: the key "rain" arrives as "loop:rain". No track
        // exists in this case, and StopPuzzleLoop accepts the null returned here.
        PuzzleDragHandler::PlayOneShot("loop:" + key);
        return nullptr;
    }
    auto* audio = Audio::ZEBAudioManager::I();
    return audio ? audio->PlaySoundLoop(key) : nullptr;
}

void StopPuzzleLoop(Audio::ZEBAudioTrack* track, float fade) {
    if (track) track->Stop(fade, nullptr);
}

void SetPuzzleAchievement(const std::string& key) {
    if (key.empty()) return;
    if (auto* achievements = Achievement::AchievementManager::I()) achievements->Set(key);
}

void SwitchGetter(PuzzleItemGetter* getter, bool isOn) {
    if (!getter) return;
    // A getter without a collider is still switched itself.
    if (auto* c = getter->Collider()) c->SetEnabled(isOn);
    getter->SetEnabled(isOn);
}

void SetAnimatorTrigger(Platform::Animator* animator, const std::string& name) {
    if (animator && !name.empty()) animator->SetTrigger(name);
}

void SetGraphicAlpha(Platform::Graphic* graphic, float alpha) {
    if (!graphic) return;
    // The colour is read and written back whole, so only its alpha changes.
    Platform::Color c = graphic->GetColor();
    c.a = alpha;
    graphic->SetColor(c);
}

}  // namespace Tovasi::Puzzles
