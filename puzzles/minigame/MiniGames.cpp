/*
 * Drives three small puzzles. Cleaning opens drag groups one after another and ends with a delayed
 * animator trigger. Feeding is a state machine that leads from clicking a can, through a pop-up
 * that shrinks or grows into place, to a draggable group; its lid is a separate component that
 * turns horizontal drags into sprite frames and raises EndEvent when the last frame is reached.
 * Watering shakes its items and starts an animation. Much of the order comes from outside calls,
 * so the methods guard against repeated states and missing references.
 */
#include "puzzles/minigame/MiniGames.h"

#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/UITweens.h"
#include "puzzles/drag/PuzzleKitHelpers.h"
#include "puzzles/drag/PuzzleTrigger.h"
#include "services/util/UIHepler.h"
#include "ui/root/UIManager.h"

namespace Tovasi::Puzzles {

// ---- cleaning ----

void PuzzleCleaning::Awake() {
    PuzzleDragHandler::Awake();
    // Every group is prepared here, before Next opens the first of them with OnDrag.
    for (auto& group : m_targets)
        if (PuzzleDragableGroup* g = group.Get()) g->Init();
}

void PuzzleCleaning::CurrentPuzzle() {
    // A kept puzzle entered again goes on with the group it had open.
    if (m_pointer < 0) Next();
}

// With three groups, the calls open 0, 1 and 2, and the fourth starts the zoom. The test is for
// equality, so a fifth call doesn't start it again.
void PuzzleCleaning::Next() {
    ++m_pointer;
    if (m_pointer < static_cast<int>(m_targets.size())) {
        if (PuzzleDragableGroup* g = m_targets[m_pointer].Get()) g->OnDrag();
        return;
    }
    if (m_pointer == static_cast<int>(m_targets.size())) StartRoutine(ZoomIn());
}

void PuzzleCleaning::DelayZoomIn() { StartRoutine(ZoomIn()); }

// Waits as a routine, so the caller goes on at once and the animator is triggered m_delayZoomIn
// seconds later.
Platform::Routine PuzzleCleaning::ZoomIn() {
    co_await Platform::WaitForSeconds{m_delayZoomIn};
    SetAnimatorTrigger(m_offset.Get(), m_param);
}

void PuzzleCleaning::TriggerAmberBoxOS() {
    ShowOS(m_amberBoxOS);
    PlayPuzzleSound(m_openSound);
}

void PuzzleCleaning::GetAllItemsCompleted() {
    ShowOS(OS_End());
    OnExit();
}

// ---- feeding ----

void PuzzleFeeding::InitView() {
    PuzzleDragHandler::InitView();
    SwitchState(FeedingState::ClickCan);
}

void PuzzleFeeding::TriggerPopUpCan_Start() {
    PlayPuzzleSound(m_clickCan);
    SwitchState(FeedingState::PopUpCan_Start);
}

void PuzzleFeeding::TriggerSFX_PickCan() { PlayPuzzleSound(m_pickCan); }

// A missing target counts as a finished shake: the callback runs at once, so the chain that waits
// for it goes on.
void PuzzleFeeding::Shake(Platform::SceneObject* target, std::function<void()> onComplete) {
    if (!target) {
        if (onComplete) onComplete();
        return;
    }
    auto shake = Platform::DOShakePosition(target->GetTransform(), m_timeShake, m_strength, 10, 90, true);
    shake->SetLink(this);
    if (onComplete) shake->OnComplete(std::move(onComplete));
}

// Entering the current state again does nothing. DragCan has no case of its own; it is only
// recorded, and the work around it is done in the callback of PopUpCan_Moving.
void PuzzleFeeding::SwitchState(FeedingState state) {
    if (m_state == state) return;
    m_state = state;
    switch (state) {
        case FeedingState::ClickCan:
            UIHepler::SetActive(m_groupClick.Get(), true);
            UIHepler::SetActive(m_groupDrag.Get(), false);
            // The can is switched on inside a root that stays hidden, so showing the root in the
            // next state brings up both.
            UIHepler::SetActive(m_popUpCan.Get(), true);
            if (Platform::Image* mask = m_popUpCan_Mask.Get()) mask->Owner()->SetActive(false);
            UIHepler::SetActive(m_popUpCan_Root.Get(), false);
            break;
        case FeedingState::PopUpCan_Start:
            UIHepler::SetActive(m_popUpCan_Root.Get(), true);
            if (Platform::Image* mask = m_popUpCan_Mask.Get()) mask->Owner()->SetActive(true);
            UIHepler::SetActive(m_groupClick.Get(), false);
            break;
        case FeedingState::PopUpCan_Moving: {
            Platform::SceneObject* can = m_popUpCan.Get();
            Platform::Transform* to = m_moving.Get();
            // Mask fade, scale and move are joined and share one time and curve, so the can
            // arrives just as the mask is gone. Parts whose references are missing are left out of
            // the sequence.
            auto seq = Platform::Sequence::Create();
            if (Platform::Image* mask = m_popUpCan_Mask.Get()) {
                auto fade = Platform::DOFade(mask, 0, m_paramMove.Time);
                EaseBy(fade, m_paramMove.Curve);
                seq->Join(fade);
            }
            if (can && to) {
                auto scale = Platform::DOScale(can->GetTransform(), to->LocalScale(), m_paramMove.Time);
                auto move = Platform::DOMove(can->GetTransform(), to->Position(), m_paramMove.Time);
                EaseBy(scale, m_paramMove.Curve);
                EaseBy(move, m_paramMove.Curve);
                seq->Join(scale)->Join(move);
            }
            seq->SetLink(this);
            // The pop-up can shakes first, then the draggable group replaces it and shakes in
            // turn. With a move of 1 s and m_timeShake at 0.3, the swap comes at 1.3 s and the
            // last shake ends at 1.6 s. The new group is shown before the old root is hidden, so
            // there is no gap between them.
            seq->OnComplete([this, can] {
                SwitchState(FeedingState::DragCan);
                Shake(can, [this] {
                    UIHepler::SetActive(m_groupDrag.Get(), true);
                    UIHepler::SetActive(m_popUpCan_Root.Get(), false);
                    Shake(m_groupDrag.Get(), nullptr);
                });
            });
            break;
        }
        case FeedingState::End:
            ShowOS(OS_End());
            OnCompleted();
            if (auto* ui = UI::UIManager::HasCreated() ? UI::UIManager::I() : nullptr)
                if (auto* letterBox = ui->LetterBox()) letterBox->Hide();
            break;
        default:
            break;
    }
}

// ---- can lid ----

void PuzzleFeedingCover::Awake() {
    Behaviour::Awake();
    m_target = GetComponent<Platform::Image>();
}

// A frame outside the sprite list leaves the picture as it is.
void PuzzleFeedingCover::SetImage(int frame) {
    Platform::Image* image = m_target.Get();
    if (!image || frame < 0 || frame >= static_cast<int>(m_sprites.size())) return;
    image->SetSprite(UIHepler::GetSprite(m_sprites[frame]));
}

// Each press sets the point from which the drag is measured. The first one also moves the lid from
// frame 0 to 1, and ChangeImage never goes back to 0.
void PuzzleFeedingCover::OnPointerDown(Platform::PointerEventData& e) {
    m_currentPosX = e.position.x;
    if (m_pointer == 0) {
        m_pointer = 1;
        SetImage(1);
        PlayPuzzleSound(m_handleCan);
    }
}

void PuzzleFeedingCover::OnBeginDrag(Platform::PointerEventData&) { m_audio = PlayPuzzleLoop(m_openCan); }

void PuzzleFeedingCover::OnEndDrag(Platform::PointerEventData&) { StopSFX(); }

// Reached from the end of a drag and from the last frame. The handle is dropped so the same loop
// isn't stopped twice.
void PuzzleFeedingCover::StopSFX() {
    StopPuzzleLoop(m_audio, 0.3f);
    m_audio = nullptr;
}

// Moves one frame per event, however far the finger went. With m_offset 30 and a press at 100, x =
// 120 does nothing and x = 135 goes a frame forward. The measuring point is then 135, so the next
// step needs more than 165, or less than 105 to go back.
void PuzzleFeedingCover::OnDrag(Platform::PointerEventData& e) {
    if (m_isLock) return;
    float moveOffset = e.position.x - m_currentPosX;
    if (std::abs(moveOffset) <= m_offset) return;
    ChangeImage(moveOffset > 0 ? m_pointer + 1 : m_pointer - 1);
    m_currentPosX = e.position.x;
    CheckAchievementConditions(moveOffset);
}

// With five sprites, frames 1 to 4 are allowed and 4 opens the can. The lock stays set after that
// one, so no further drag can start End a second time.
void PuzzleFeedingCover::ChangeImage(int frame) {
    const int count = static_cast<int>(m_sprites.size());
    if (frame < 1 || frame > count - 1) return;
    m_isLock = true;
    m_pointer = frame;
    SetImage(frame);
    PlayPuzzleSound(m_openCanVibration);
    if (frame == count - 1) {
        StopSFX();
        StartRoutine(End());
        return;
    }
    m_isLock = false;
}

Platform::Routine PuzzleFeedingCover::End() {
    co_await Platform::WaitForSeconds{m_param.Delay};
    PlayPuzzleSound(m_SeparateCan);
    if (Platform::Image* image = m_target.Get()) {
        auto fade = Platform::DOFade(image, 0, m_param.Time);
        EaseBy(fade, m_param.Curve);
        fade->SetLink(this);
        // EndEvent fires when the fade begins, not when it is over, so listeners act while the lid
        // is still vanishing.
        fade->OnStart([this] { EndEvent.Invoke(); });
    } else {
        EndEvent.Invoke();
    }
}

// Counts changes of direction, not steps. After a step to the left, with the count at 0 and a
// target of 3, the steps right, right, left, right reach it on the fourth. FLAG_FINISHED then
// stops the counting, so the achievement is set once.
void PuzzleFeedingCover::CheckAchievementConditions(float moveOffset) {
    if (m_dragCanAcheivementCount == FLAG_FINISHED) return;
    float sign = moveOffset >= 0 ? 1.0f : -1.0f;
    if (sign == m_previousOffsetSign) return;
    m_previousOffsetSign = sign;
    if (++m_dragCanAcheivementCount < m_dragCanAcheivementTargetCount) return;
    m_dragCanAcheivementCount = FLAG_FINISHED;
    SetPuzzleAchievement(m_dragCanAcheivementKey);
}

// ---- watering ----

void PuzzleWatering::ShakeItems() {
    for (auto& ref : m_shakeItems) {
        Platform::Transform* t = ref.Get();
        if (!t) continue;
        // Position and rotation shake at the same time, each with its own settings.
        Platform::DOShakePosition(t, m_positionShake.duration, m_positionShake.strength, m_positionShake.vibito,
                                  m_positionShake.randomness, true)
            ->SetLink(this);
        Platform::DOShakeRotation(t, m_rotationShake.duration, m_rotationShake.strength, m_rotationShake.vibito,
                                  m_rotationShake.randomness, true)
            ->SetLink(this);
    }
}

void PuzzleWatering::TirggerAnimator() {
    Platform::Animator* animator = m_animator.Get();
    // Without an animator the puzzle goes straight to its end. With one, this only starts the
    // animation, and TriggerEnd has to be called separately.
    if (!animator) {
        TriggerEnd();
        return;
    }
    SetAnimatorTrigger(animator, m_param);
}

void PuzzleWatering::TriggerEnd() {
    ShowOS(OS_End());
    OnExit();
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleCleaning)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleFeeding)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleFeedingCover)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleWatering)
