/*
 * Splits a lock into reels that know just their own pictures and a puzzle that holds the rules. A
 * reel reports a tap and an arrival at its answer through two events; the lock subscribes to both
 * and starts or stops the reels in return. The amber box and the storeroom door reuse that logic
 * and add what happens between the solved reels and the end of the puzzle. Reflect and Bind are
 * chained by hand from each derived lock to its base.
 */
#pragma once

// Combination locks of reels the player rolls one picture at a time: the plain slot lock, the
// amber storage box (one template for several puzzle keys) and the storeroom door.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/math/Vector.h"
#include "platform/physics/Physics2D.h"
#include "platform/tween/EaseCurve.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "puzzles/core/PuzzleBase.h"

namespace Platform {
class Animator;
class Transform;
}  // namespace Platform

namespace Tovasi::Puzzles {

class PuzzleTweenGroup;

// One reel: a column of pictures moved down one picture height per tap, endless.
class SlotHandler : public Platform::Behaviour {
public:
    Platform::Event<> OnClickEvent;
    // Raised when a roll ends on the answer picture; other rolls end without it.
    Platform::Event<> CheckAnswerEvent;

    void OnClick();
    void OnRollCompleted();
    void ResetImagePosition(Platform::Image* image);
    void SlotStart();
    void SlotStop();
    bool IsCorrect() const;
    bool IsTweening() const { return m_isTweening; }
    int Pointer() const { return m_pointer; }
    Platform::Vector2 Offset() const { return m_offset; }

    template <class V>
    void Reflect(V& v) {
        v("m_mask", m_mask);
        v("m_root", m_root);
        v("m_collider", m_collider);
        v("m_images", m_images);
        v("m_default", m_default);
        v("m_answer", m_answer);
        v("m_curve", m_curve);
        v("m_time", m_time);
    }
    static void Bind(Platform::BindTable& b) { b("OnClick", &SlotHandler::OnClick); }

protected:
    void Start() override;

private:
    float PictureHeight() const;

    Platform::Ref<Platform::Button> m_mask;
    Platform::Ref<Platform::Transform> m_root;
    Platform::Ref<Platform::Collider2D> m_collider;
    std::vector<Platform::Ref<Platform::Image>> m_images;
    Platform::Ref<Platform::Image> m_default;
    Platform::Ref<Platform::Image> m_answer;
    Platform::EaseCurve m_curve;
    float m_time = 0.5f;
    // Shift of the root for one roll, worked out in Start as (0, -picture height).
    Platform::Vector2 m_offset;
    // Blocks taps. It is true during a roll and also for as long as the reel is stopped, so it
    // covers more than m_isRolling.
    bool m_isTweening = false;
    // A roll's move is running; a stopped reel stays blocked when it ends.
    bool m_isRolling = false;
    bool m_isStopped = false;
    // Stays false for a reel without pictures, which therefore ignores taps.
    bool m_started = false;
    // Index of the picture in front, from 0 to the picture count minus 1. It moves when a roll has
    // ended, so during a roll it still names the old picture.
    int m_pointer = 0;
};

class SlotLockHandler : public PuzzleBase {
public:
    void BeforePuzzle() override;
    void CurrentPuzzle() override;
    void AfterPuzzle() override;
    void OnInteractableClick() override;
    // Item getters end the puzzle this way; a lock without them needs TriggerPuzzleEnd from
    // elsewhere.
    void GetAllItemsCompleted() override { TriggerPuzzleEnd(); }

    void CheckAnswer();
    void OnClick();
    void SlotEnd();
    void SwitchGettings(bool isShow);
    void TriggerPuzzleEnd();
    void TriggerZoomOut() { m_zoomOutEvent.Invoke(); }
    const std::vector<SlotHandler*>& Slots() const { return m_slots; }
    bool IsSolved() const { return m_isSolved; }

    template <class V>
    void Reflect(V& v) {
        // A member template cannot be virtual, so each derived class has to call its base here, or
        // the base fields are not visited.
        PuzzleBase::Reflect(v);
        v("m_slotStartEvent", m_slotStartEvent);
        v("m_slotEndEvent", m_slotEndEvent);
        v("m_zoomOutEvent", m_zoomOutEvent);
        v("m_afterPuzzleEvent", m_afterPuzzleEvent);
        v("m_onPreviewBoxClicked", m_onPreviewBoxClicked);
        v("m_delayOSFinalStep", m_delayOSFinalStep);
        v("m_rotateSound", m_rotateSound);
        v("m_unlockSound", m_unlockSound);
        v("m_gettings", m_gettings);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzleBase::Bind(b);
        b("TriggerPuzzleEnd", &SlotLockHandler::TriggerPuzzleEnd);
        b("TriggerZoomOut", &SlotLockHandler::TriggerZoomOut);
        b("SwitchGettings", &SlotLockHandler::SwitchGettings);
    }

protected:
    void Awake() override;
    void StopAll();

    // The getters that SwitchGettings shows or hides. They are a separate list from
    // AmberBoxInfo::Gettings, which goes to SetGetters.
    std::vector<Platform::Ref<PuzzleItemGetter>> m_gettings;

private:
    Platform::Event<> m_slotStartEvent, m_slotEndEvent, m_zoomOutEvent, m_afterPuzzleEvent, m_onPreviewBoxClicked;
    float m_delayOSFinalStep = 0;
    std::string m_rotateSound, m_unlockSound;
    // Not owned: collected from the children in Awake, inactive ones included.
    std::vector<SlotHandler*> m_slots;
    // Solved: the reels stay stopped, also when a kept lock is entered again.
    bool m_isSolved = false;
};

// Which storage opens for one puzzle key, and the items it holds.
struct AmberBoxInfo {
    std::string PuzzleKey;
    // Name of the animator trigger set on the storage when it opens.
    std::string Parameter;
    std::vector<Platform::Ref<PuzzleItemGetter>> Gettings;

    template <class V>
    void Reflect(V& v) {
        v("PuzzleKey", PuzzleKey);
        v("Parameter", Parameter);
        v("Gettings", Gettings);
    }
};

class AmberBoxLock : public SlotLockHandler {
public:
    void InitView() override;
    void OnCompleted() override;
    void PlayStorageAnimation();
    void TriggerOpenStorage();
    const AmberBoxInfo* BoxInfo() const { return m_boxInfo; }

    template <class V>
    void Reflect(V& v) {
        SlotLockHandler::Reflect(v);
        v("m_zoomOutHandler", m_zoomOutHandler);
        v("m_storage", m_storage);
        v("m_params", m_params);
        v("m_openSound", m_openSound);
        v("m_closeSound", m_closeSound);
    }
    static void Bind(Platform::BindTable& b) {
        SlotLockHandler::Bind(b);
        b("TriggerOpenStorage", &AmberBoxLock::TriggerOpenStorage);
    }

protected:
    void Awake() override;

private:
    Platform::Ref<PuzzleTweenGroup> m_zoomOutHandler;
    Platform::Ref<Platform::Animator> m_storage;
    std::vector<AmberBoxInfo> m_params;
    std::string m_openSound, m_closeSound;
    // Null until InitView finds an entry for the key; points into m_params and owns nothing.
    const AmberBoxInfo* m_boxInfo = nullptr;
};

class StoreroomDoorLock : public SlotLockHandler {
public:
    // With isTween false both pictures switch at once and fnCompleted runs before the call
    // returns. Otherwise it runs when the fade ends, or at once if there is no open picture.
    // fnCompleted may be empty.
    void Display(bool isOpen, bool isTween, std::function<void()> fnCompleted);
    void TriggerBlackMask();

    template <class V>
    void Reflect(V& v) {
        SlotLockHandler::Reflect(v);
        v("m_close", m_close);
        v("m_open", m_open);
        v("m_time", m_time);
        v("m_delay", m_delay);
        v("m_openSound", m_openSound);
    }
    static void Bind(Platform::BindTable& b) {
        SlotLockHandler::Bind(b);
        b("TriggerBlackMask", &StoreroomDoorLock::TriggerBlackMask);
    }

protected:
    void Awake() override;

private:
    Platform::Ref<Platform::CanvasGroup> m_close, m_open;
    float m_time = 0.5f;
    // Passes before the fade of length m_time begins; when opening, the sound plays as the fade
    // starts, not at the call.
    float m_delay = 1;
    std::string m_openSound;
};

}  // namespace Tovasi::Puzzles
