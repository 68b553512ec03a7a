/*
 * Runs reel locks from the first tap to the end of the puzzle. A tap starts a relative move of the
 * reel's root; when it ends, the picture that left goes back to the top, the pointer moves on, and
 * a reel now showing its answer asks the lock to check them all. Once all are right the lock stops
 * the reels and raises its end event, but the puzzle completes later, through TriggerPuzzleEnd.
 * The amber box puts a zoom, an animation and item getters in between, the storeroom door a fade.
 */
#include "puzzles/locks/SlotLocks.h"

#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITweens.h"
#include "puzzles/drag/PuzzleKitHelpers.h"
#include "puzzles/drag/PuzzleTweenGroup.h"
#include "services/input/BackController.h"
#include "services/util/UIHepler.h"

namespace Tovasi::Puzzles {

// ---- reel ----

float SlotHandler::PictureHeight() const {
    // Gives 0 when there is no first picture or its transform is no RectTransform; the roll offset
    // is then 0 as well.
    Platform::Image* first = m_images.empty() ? nullptr : m_images.front().Get();
    auto* rect = first ? dynamic_cast<Platform::RectTransform*>(first->GetTransform()) : nullptr;
    return rect ? rect->GetRect().height : 0;
}

void SlotHandler::Start() {
    Behaviour::Start();
    if (m_images.empty()) return;
    m_started = true;
    float h = PictureHeight();
    m_offset = Platform::Vector2(0, -h);
    if (Platform::Button* mask = m_mask.Get()) mask->onClick.AddLambda([this] { OnClick(); }, this);
    Platform::Image* def = m_default.Get();
    if (!def) return;
    // Starts the reel at its default picture. With five pictures 100 high and the default at index
    // 2, the root goes down 200 and pictures 0 and 1 go up 500 each, as if two rolls had already
    // ended. A default that is not in the list leaves the pointer at 0 and the root where it is.
    for (size_t a = 0; a < m_images.size(); ++a) {
        if (m_images[a].Get() != def) continue;
        m_pointer = static_cast<int>(a);
        if (Platform::Transform* root = m_root.Get())
            root->SetLocalPosition(root->LocalPosition() +
                                   Platform::Vector3(m_offset.x, m_offset.y, 0) * static_cast<float>(a));
        for (size_t i = 0; i < a; ++i) ResetImagePosition(m_images[i].Get());
        return;
    }
}

void SlotHandler::ResetImagePosition(Platform::Image* image) {
    if (!image) return;
    Platform::Transform* t = image->GetTransform();
    // The height of the full column, 500 for five pictures of 100, which carries a picture past
    // all the others.
    float up = PictureHeight() * static_cast<float>(m_images.size());
    t->SetLocalPosition(t->LocalPosition() + Platform::Vector3(0, up, 0));
}

void SlotHandler::OnClick() {
    if (!m_started || m_isTweening) return;
    Platform::Transform* root = m_root.Get();
    if (!root) return;
    // Blocked from the tap itself: a second tap in the same frame starts no second roll.
    m_isTweening = true;
    m_isRolling = true;
    auto roll = Platform::DOLocalMove(root, Platform::Vector3(m_offset.x, m_offset.y, 0), m_time);
    roll->SetRelative(true)->SetLink(this);
    EaseBy(roll, m_curve);
    roll->OnComplete([this] { OnRollCompleted(); });
    OnClickEvent.Invoke();
}

void SlotHandler::OnRollCompleted() {
    m_isRolling = false;
    if (m_images.empty()) return;
    // The pointer still names the picture that has just rolled out, so the wrap must come before
    // the pointer moves on.
    ResetImagePosition(m_images[m_pointer].Get());
    // Unblocks the reel unless it was stopped during the roll. This has to precede
    // CheckAnswerEvent: the event can end in SlotStop, whose block would otherwise be lifted
    // again.
    m_isTweening = m_isStopped;
    m_pointer = (m_pointer + 1) % static_cast<int>(m_images.size());
    if (m_images[m_pointer].Get() == m_answer.Get()) CheckAnswerEvent.Invoke();
}

void SlotHandler::SlotStart() {
    m_isStopped = false;
    // A reel restarted in mid-roll stays blocked until that roll ends; OnRollCompleted then frees
    // it.
    m_isTweening = m_isRolling;
    if (auto* c = m_collider.Get()) c->SetEnabled(true);
}

void SlotHandler::SlotStop() {
    // A roll under way is not cut off. It runs to its end, and this flag tells OnRollCompleted to
    // keep the reel blocked.
    m_isStopped = true;
    m_isTweening = true;
    if (auto* c = m_collider.Get()) c->SetEnabled(false);
}

bool SlotHandler::IsCorrect() const {
    if (m_images.empty()) return false;
    return m_images[m_pointer].Get() == m_answer.Get();
}

// ---- slot lock ----

void SlotLockHandler::Awake() {
    PuzzleBase::Awake();
    m_slots = GetComponentsInChildren<SlotHandler>(true);
    for (SlotHandler* slot : m_slots) {
        slot->CheckAnswerEvent.AddLambda([this] { CheckAnswer(); }, this);
        slot->OnClickEvent.AddLambda([this] { OnClick(); }, this);
    }
}

void SlotLockHandler::StopAll() {
    for (SlotHandler* slot : m_slots) slot->SlotStop();
}

void SlotLockHandler::BeforePuzzle() { StopAll(); }

void SlotLockHandler::CurrentPuzzle() {
    // Skips the start event as well as the reels.
    if (m_isSolved) return;
    for (SlotHandler* slot : m_slots) slot->SlotStart();
    m_slotStartEvent.Invoke();
}

void SlotLockHandler::AfterPuzzle() {
    StopAll();
    m_afterPuzzleEvent.Invoke();
}

void SlotLockHandler::OnInteractableClick() {
    PuzzleBase::OnInteractableClick();
    if (EnterState() == PuzzleState::Before) m_onPreviewBoxClicked.Invoke();
}

void SlotLockHandler::CheckAnswer() {
    for (SlotHandler* slot : m_slots)
        if (!slot->IsCorrect()) return;
    SlotEnd();
}

void SlotLockHandler::OnClick() { PlayPuzzleSound(m_rotateSound); }

void SlotLockHandler::SlotEnd() {
    m_isSolved = true;
    DelayCall(m_delayOSFinalStep, [this] { ShowOS(OS_FinalStep()); });
    StopAll();
    m_slotEndEvent.Invoke();
    UnregisterAndHideBackBtn();
    Inputs::BackController::I()->Unregister(Inputs::BackPriority::Puzzle);
    PlayPuzzleSound(m_unlockSound);
}

void SlotLockHandler::SwitchGettings(bool isShow) {
    for (auto& ref : m_gettings) SwitchGetter(ref.Get(), isShow);
}

void SlotLockHandler::TriggerPuzzleEnd() {
    ShowOS(OS_End());
    OnCompleted();
}

// ---- amber box ----

void AmberBoxLock::Awake() {
    SlotLockHandler::Awake();
    SwitchGettings(false);
    // PlayStorageAnimation hangs on the end of the zoom, so TriggerOpenStorage has only to start
    // the zoom.
    if (PuzzleTweenGroup* zoom = m_zoomOutHandler.Get())
        zoom->SetTaget(GetTransform())->OnComplete([this] { PlayStorageAnimation(); });
}

void AmberBoxLock::InitView() {
    SlotLockHandler::InitView();
    m_boxInfo = nullptr;
    for (const AmberBoxInfo& info : m_params)
        if (info.PuzzleKey == Key) {
            // Points into m_params, so that list must not change while the pointer is in use. With
            // duplicate keys the first entry wins.
            m_boxInfo = &info;
            break;
        }
    // Without an entry for the key the getters under the puzzle stay the ones that end it.
    if (!m_boxInfo) return;
    std::vector<PuzzleItemGetter*> getters;
    for (const auto& ref : m_boxInfo->Gettings)
        if (PuzzleItemGetter* g = ref.Get()) getters.push_back(g);
    SetGetters(std::move(getters));
}

void AmberBoxLock::PlayStorageAnimation() {
    if (!m_boxInfo) return;
    SwitchGettings(true);
    SetAnimatorTrigger(m_storage.Get(), m_boxInfo->Parameter);
    PlayPuzzleSound(m_openSound);
    // With no items in the box no getter would report back, so the step is finished from here.
    if (m_boxInfo->Gettings.empty()) GetItemCompleted();
}

void AmberBoxLock::TriggerOpenStorage() {
    if (PuzzleTweenGroup* zoom = m_zoomOutHandler.Get()) zoom->PlayAll();
}

void AmberBoxLock::OnCompleted() {
    SlotLockHandler::OnCompleted();
    PlayPuzzleSound(m_closeSound);
}

// ---- storeroom door ----

void StoreroomDoorLock::Awake() {
    SlotLockHandler::Awake();
    Display(false, false, nullptr);
}

void StoreroomDoorLock::Display(bool isOpen, bool isTween, std::function<void()> fnCompleted) {
    Platform::CanvasGroup* open = m_open.Get();
    Platform::CanvasGroup* close = m_close.Get();
    auto set = [](Platform::CanvasGroup* g, float a) {
        if (g) UIHepler::SetCanvasGroupAlpha(g, a, true);
    };
    if (!isTween) {
        set(open, isOpen ? 1.0f : 0.0f);
        set(close, isOpen ? 0.0f : 1.0f);
        if (fnCompleted) fnCompleted();
        return;
    }
    auto done = [this, set, isOpen, fnCompleted] {
        // The fade runs on the open picture alone. When opening, the closed one stays until the
        // fade is over; when closing, it is put back first and the open one fades away.
        if (isOpen)
            set(m_close.Get(), 0);
        else
            set(m_open.Get(), 0);
        if (fnCompleted) fnCompleted();
    };
    if (!open) {
        done();
        return;
    }
    if (isOpen) {
        open->SetAlpha(0);
        open->Owner()->SetActive(true);
    } else {
        set(close, 1);
    }
    auto fade = Platform::DOFade(open, isOpen ? 1.0f : 0.0f, m_time);
    fade->SetDelay(m_delay)->SetLink(this);
    if (isOpen) fade->OnStart([this] { PlayPuzzleSound(m_openSound); });
    fade->OnComplete(done);
}

void StoreroomDoorLock::TriggerBlackMask() {
    // With the default delay of 1 and fade time of 0.5, the puzzle ends 1.5 after this call.
    Display(true, true, Guarded([this] { TriggerPuzzleEnd(); }));
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::SlotHandler)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::SlotLockHandler)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::AmberBoxLock)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::StoreroomDoorLock)
