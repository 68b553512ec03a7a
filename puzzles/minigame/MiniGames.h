/*
 * Declares three drag puzzles built on PuzzleDragHandler, and a lid that stands apart from them as
 * a plain Behaviour with its own pointer handling. Each puzzle's Reflect runs the base's version
 * first and then adds its own fields under string names, so data stored under those names depends
 * on the exact strings. The bound methods are single steps that can be reached by name; in the
 * feeding puzzle two of them go straight to SwitchState, and m_state holds the current step.
 * Progress fields such as m_pointer and m_state stay out of Reflect, so they start from the
 * defaults written here.
 */
#pragma once

// Small drag-and-drop story puzzles: cleaning a place group by group, feeding with a can whose
// lid is first dragged open, and watering.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/render/Sprite.h"
#include "platform/routines/Routine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "puzzles/drag/PuzzleDragHandler.h"
#include "puzzles/drag/PuzzleDragTypes.h"
#include "puzzles/drag/PuzzleDragableGroup.h"
#include "services/util/TweenParam.h"

namespace Platform {
class Animator;
class Transform;
}  // namespace Platform

namespace Tovasi::Audio {
class ZEBAudioTrack;
}

namespace Tovasi::Puzzles {

// Target groups opened one after another; after the last the view zooms in. The item getters
// behind them end the puzzle.
class PuzzleCleaning : public PuzzleDragHandler {
public:
    void CurrentPuzzle() override;
    // The empty override replaces the base's completion step, so nothing happens at that point;
    // GetAllItemsCompleted is a separate hook with its own override.
    void OnCompleted() override {}
    void GetAllItemsCompleted() override;

    void Next();
    void DelayZoomIn();
    void TriggerAmberBoxOS();
    // Can be -1, so check the range before using it as an index into Targets().
    int Pointer() const { return m_pointer; }
    const std::vector<Platform::Ref<PuzzleDragableGroup>>& Targets() const { return m_targets; }

    template <class V>
    void Reflect(V& v) {
        PuzzleDragHandler::Reflect(v);
        v("m_targets", m_targets);
        v("m_amberBoxOS", m_amberBoxOS);
        v("m_offset", m_offset);
        v("m_storage", m_storage);
        v("m_param", m_param);
        v("m_delayZoomIn", m_delayZoomIn);
        v("m_openSound", m_openSound);
    }
    // The strings are the lookup keys, independent of the C++ names: renaming a method must leave
    // its string alone, or callers by name no longer find it.
    static void Bind(Platform::BindTable& b) {
        PuzzleDragHandler::Bind(b);
        b("Next", &PuzzleCleaning::Next);
        b("DelayZoomIn", &PuzzleCleaning::DelayZoomIn);
        b("TriggerAmberBoxOS", &PuzzleCleaning::TriggerAmberBoxOS);
    }

protected:
    void Awake() override;

private:
    Platform::Routine ZoomIn();

    std::vector<Platform::Ref<PuzzleDragableGroup>> m_targets;
    std::string m_amberBoxOS;
    Platform::Ref<Platform::Animator> m_offset;
    Platform::Ref<Platform::Animator> m_storage;
    std::string m_param;
    float m_delayZoomIn = 1;
    std::string m_openSound;
    // One before the first index, so that a single increment lands on m_targets[0].
    int m_pointer = -1;
};

// Unknown is numbered after End, so a test such as state >= End would also match a puzzle that has
// not entered its first state.
enum class FeedingState { ClickCan = 0, PopUpCan_Start = 1, PopUpCan_Moving = 2, DragCan = 3, End = 4, Unknown = 5 };
// Lists the enumerators a second time by hand; a state added to the enum has to be added here too.
PLATFORM_ENUM(FeedingState, ClickCan, PopUpCan_Start, PopUpCan_Moving, DragCan, End, Unknown)

class PuzzleFeeding : public PuzzleDragHandler {
public:
    void InitView() override;
    void SwitchState(FeedingState state);
    void TriggerPopUpCan_Start();
    // The end of the pop-up is the start of the moving step. It must not be confused with
    // FeedingState::End, which TriggerEnd asks for.
    void TriggerPopUpCan_End() { SwitchState(FeedingState::PopUpCan_Moving); }
    void TriggerEnd() { SwitchState(FeedingState::End); }
    void TriggerSFX_PickCan();
    FeedingState State() const { return m_state; }

    template <class V>
    void Reflect(V& v) {
        PuzzleDragHandler::Reflect(v);
        v("m_groupClick", m_groupClick);
        v("m_groupDrag", m_groupDrag);
        v("m_popUpCan", m_popUpCan);
        v("m_popUpCan_Mask", m_popUpCan_Mask);
        v("m_popUpCan_Root", m_popUpCan_Root);
        v("m_moving", m_moving);
        v("m_paramMove", m_paramMove);
        v("m_timeShake", m_timeShake);
        v("m_strength", m_strength);
        v("m_clickCan", m_clickCan);
        v("m_pickCan", m_pickCan);
        v("m_finishCan", m_finishCan);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzleDragHandler::Bind(b);
        b("TriggerPopUpCan_Start", &PuzzleFeeding::TriggerPopUpCan_Start);
        b("TriggerPopUpCan_End", &PuzzleFeeding::TriggerPopUpCan_End);
        b("TriggerEnd", &PuzzleFeeding::TriggerEnd);
        b("TriggerSFX_PickCan", &PuzzleFeeding::TriggerSFX_PickCan);
    }

private:
    void Shake(Platform::SceneObject* target, std::function<void()> onComplete);

    Platform::Ref<Platform::SceneObject> m_groupClick, m_groupDrag, m_popUpCan;
    Platform::Ref<Platform::Image> m_popUpCan_Mask;
    Platform::Ref<Platform::SceneObject> m_popUpCan_Root;
    Platform::Ref<Platform::Transform> m_moving;
    TweenParamNoDelay m_paramMove;
    float m_timeShake = 0.1f;
    float m_strength = 20;
    std::string m_clickCan, m_pickCan, m_finishCan;
    // Stays Unknown until the first SwitchState and is not reflected, so stored data cannot choose
    // the starting step.
    FeedingState m_state = FeedingState::Unknown;
};

// The can's lid, opened frame by frame by dragging it sideways.
class PuzzleFeedingCover : public Platform::Behaviour,
                           public Platform::IPointerDownHandler,
                           public Platform::IBeginDragHandler,
                           public Platform::IDragHandler,
                           public Platform::IEndDragHandler {
public:
    // Negative, so it can never equal an index into m_sprites, whose frames count from 0.
    static constexpr int FLAG_FINISHED = -1;

    Platform::Event<> EndEvent;

    void OnPointerDown(Platform::PointerEventData& e) override;
    void OnBeginDrag(Platform::PointerEventData& e) override;
    void OnDrag(Platform::PointerEventData& e) override;
    void OnEndDrag(Platform::PointerEventData& e) override;
    void ChangeImage(int frame);
    void SetImage(int frame);
    void CheckAchievementConditions(float moveOffset);
    void StopSFX();
    int Frame() const { return m_pointer; }
    float ReferenceX() const { return m_currentPosX; }

    template <class V>
    void Reflect(V& v) {
        // Only the authored settings and EndEvent are listed. The frame, the lock, the reference
        // position and the achievement count are left out and belong to the running instance.
        v("m_offset", m_offset);
        v("m_sprites", m_sprites);
        v("m_param", m_param);
        v("EndEvent", EndEvent);
        v("m_handleCan", m_handleCan);
        v("m_openCan", m_openCan);
        v("m_SeparateCan", m_SeparateCan);
        v("m_openCanVibration", m_openCanVibration);
        v("m_dragCanAcheivementKey", m_dragCanAcheivementKey);
        v("m_dragCanAcheivementTargetCount", m_dragCanAcheivementTargetCount);
    }

protected:
    void Awake() override;

private:
    Platform::Routine End();

    float m_offset = 20;
    // Frame pictures by sprite resource path; frame 0 is the closed can.
    std::vector<std::string> m_sprites;
    TweenParam m_param;
    std::string m_handleCan, m_openCan, m_SeparateCan, m_openCanVibration;
    std::string m_dragCanAcheivementKey;
    int m_dragCanAcheivementTargetCount = 3;
    // Runtime count, starting at 0 for each instance, while the target count beside it comes from
    // reflected data.
    int m_dragCanAcheivementCount = 0;
    float m_previousOffsetSign = 1;
    // Not reflected, so code has to fill it before a frame can be shown through it.
    Platform::Ref<Platform::Image> m_target;
    int m_pointer = 0;
    bool m_isLock = false;
    float m_currentPosX = 0;
    // A plain pointer, null while no track is held. Unlike a Ref it does not notice when the track
    // goes away, so whoever drops the track must also reset this.
    Audio::ZEBAudioTrack* m_audio = nullptr;
};

class PuzzleWatering : public PuzzleDragHandler {
public:
    // Shows the line that OS_FinalStep returns and does not call TriggerEnd itself; that step is
    // reached separately, for example through its bound name.
    void OnCompleted() override { ShowOS(OS_FinalStep()); }
    void ShakeItems();
    void TirggerAnimator();
    void TriggerEnd();

    template <class V>
    void Reflect(V& v) {
        PuzzleDragHandler::Reflect(v);
        v("m_positionShake", m_positionShake);
        v("m_rotationShake", m_rotationShake);
        v("m_shakeItems", m_shakeItems);
        v("m_animator", m_animator);
        v("m_param", m_param);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzleDragHandler::Bind(b);
        b("ShakeItems", &PuzzleWatering::ShakeItems);
        // The key has to be matched letter for letter, so data that binds this step must use
        // exactly this spelling.
        b("TirggerAnimator", &PuzzleWatering::TirggerAnimator);
        b("TriggerEnd", &PuzzleWatering::TriggerEnd);
    }

private:
    ShakeParameter m_positionShake, m_rotationShake;
    std::vector<Platform::Ref<Platform::Transform>> m_shakeItems;
    Platform::Ref<Platform::Animator> m_animator;
    std::string m_param = "Play";
};

}  // namespace Tovasi::Puzzles
