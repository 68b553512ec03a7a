/*
 * Runs a puzzle's visits from creation to exit. Init loads the record for Key, and InitView reads
 * the entry state, which has to be known before Show completes and calls OnEnter. OnEnter branches
 * on that state to set up the line, the block mask, the back handling and the time measurement. An
 * unsolved visit leaves through OnPending and a solved one through OnExit; both invoke
 * OnPuzzleHide at once and raise their story event after a delay. Guarded wraps callbacks that may
 * outlive the puzzle, and optional hooks are tested before use.
 */
#include "puzzles/core/PuzzleBase.h"

#include <cmath>

#include "framework/core/InvokeManager.h"
#include "online/analytics/TovasiAnalyticsConstants.h"
#include "online/analytics/TovasiAnalyticsManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "puzzles/core/PuzzleHooks.h"
#include "puzzles/core/PuzzleManager.h"
#include "services/input/BackController.h"
#include "services/views/View.h"
#include "services/views/ViewManager.h"
#include "storydata/events/DomainEvents.h"

namespace Tovasi::Puzzles {

using GameFlow::ActionEvent;
using GameFlow::ActionType;
using Inputs::BackController;
using Inputs::BackPriority;

// ---- creation ----

void PuzzleBase::Awake() {
    Behaviour::Awake();
    CollectParts();
}

void PuzzleBase::CollectParts() {
    // Awake and Init both call this, in whichever order they run, and the flag keeps the click
    // handlers from being added twice.
    if (m_partsCollected) return;
    m_partsCollected = true;
    m_changers = GetComponentsInChildren<PuzzleStateChanger>(true);
    m_getters = GetComponentsInChildren<PuzzleItemGetter>(true);
    for (PuzzleItemGetter* getter : m_getters) {
        // The same life check as in Guarded, written out because this callback takes arguments.
        std::weak_ptr<Platform::LifeToken> life = Life();
        getter->AddClickEvent([this, life](const std::vector<std::string>& keys, std::function<void()> completion) {
            auto alive = life.lock();
            if (alive && alive->alive) GetItem(keys, std::move(completion));
        });
    }
}

// Holds only a weak reference to the life token, so a stored callback does not keep it alive. An
// empty function is accepted and does nothing when called.
std::function<void()> PuzzleBase::Guarded(std::function<void()> fn) {
    std::weak_ptr<Platform::LifeToken> life = Life();
    return [life, fn = std::move(fn)] {
        auto alive = life.lock();
        if (alive && alive->alive && fn) fn();
    };
}

// Key must be set before this call, since it selects the record. The object is left inactive until
// Show activates it.
void PuzzleBase::Init(GameFlow::Chapter chapter) {
    CollectParts();
    Chapter = chapter;
    Owner()->SetActive(false);
    PuzzleManager* manager = PuzzleManager::I();
    m_info = manager ? manager->GetInfo(Key) : nullptr;
    // The lines are copied, so SetLines can replace them without changing the shared record. Lines
    // set before Init are overwritten here.
    m_OS = m_info ? m_info->OS : PuzzleOSInfo{};
    if (manager) manager->CheckMask();
    // Chapter is assigned above, so the switches show the parts of the new chapter.
    for (PuzzleStateChanger* changer : m_changers) changer->Show(Chapter);
    if (ViewManager* views = ViewManager::I()) RenderView = &views->PuzzleView();
    for (auto& clickable : m_previewClickables)
        if (PuzzlePreviewClickable* c = clickable.Get())
            c->InitAction([life = std::weak_ptr<Platform::LifeToken>(Life()), this](PuzzlePreviewType type) {
                auto alive = life.lock();
                if (alive && alive->alive) TriggerPreview(type);
            });
}

void PuzzleBase::InitView() {
    // The state is kept for the whole visit: OnEnter and the preview checks use this value, not
    // the manager's current one. Without a manager it keeps its previous value.
    if (PuzzleManager* manager = PuzzleManager::I()) m_enterState = manager->GetState(Key);
}

PuzzleChapterOS PuzzleBase::Lines() { return m_OS.GetKey(Chapter); }

// ---- fades ----

Platform::TweenPtr PuzzleBase::FadeTo(float alpha, float duration) {
    // Falls back to animating m_standInAlpha when there is no view, no render target or no tween
    // from the view, so callers get a tween to attach their callbacks to in each case.
    Platform::TweenPtr t;
    if (RenderView && RenderView->RenderTarget()) t = RenderView->DoFade(alpha, duration);
    if (!t)
        t = Platform::Tweener<float>::Create([this] { return m_standInAlpha; }, [this](float a) { m_standInAlpha = a; },
                                             alpha, duration);
    t->SetLink(this);
    return t;
}

Platform::TweenPtr PuzzleBase::Fade(bool isShow, float duration, float delay, Platform::Ease easing,
                                    std::function<void()> onComplete) {
    return isShow ? Show(duration, delay, easing, std::move(onComplete))
                  : Hidden(duration, delay, easing, std::move(onComplete));
}

Platform::TweenPtr PuzzleBase::Show(float duration, float delay, Platform::Ease easing,
                                    std::function<void()> onComplete) {
    // Runs when the fade completes, so OnEnter and its lines start with the puzzle shown, and the
    // caller's callback comes after the visit has been set up.
    auto entered = [this, onComplete] {
        OnEnter();
        if (onComplete) onComplete();
    };
    if (duration > 0) {
        auto t = FadeTo(1, duration);
        t->SetDelay(delay)->SetEase(easing);
        t->OnStart([this] {
            // A mask without a click action covers the fade. OnEnter later replaces or hides it
            // according to the entry state.
            ShowBlockMask(nullptr);
            // Both alphas are zeroed before the object is activated, so it does not appear at its
            // old opacity first.
            if (RenderView) RenderView->SetAlpha(0);
            m_standInAlpha = 0;
            Owner()->SetActive(true);
            if (PuzzleManager* m = PuzzleManager::I()) m->CheckMask();
        });
        t->OnComplete(entered);
        return t;
    }
    auto t = FadeTo(1, 0);
    t->OnComplete(entered);
    // With no duration there is no OnStart step, so activation and the mask check happen here,
    // before the method returns.
    Owner()->SetActive(true);
    if (PuzzleManager* m = PuzzleManager::I()) m->CheckMask();
    return t;
}

Platform::TweenPtr PuzzleBase::Hidden(float duration, float delay, Platform::Ease, std::function<void()> onComplete) {
    if (duration > 0) {
        auto t = FadeTo(0, duration);
        t->SetDelay(delay)->SetEase(Platform::Ease::Linear);
        t->OnComplete([this, onComplete] {
            // The object stays active until the fade out is complete, then the mask goes and the
            // caller is told last.
            Owner()->SetActive(false);
            HiddenBlockMask();
            if (PuzzleManager* m = PuzzleManager::I()) m->CheckMask();
            if (onComplete) onComplete();
        });
        return t;
    }
    Owner()->SetActive(false);
    if (onComplete) onComplete();
    if (PuzzleManager* m = PuzzleManager::I()) m->CheckMask();
    return FadeTo(0, 0);
}

// ---- a visit ----

void PuzzleBase::OnEnter() {
    // Both flags belong to a single visit. If they stayed set, a second visit to the same puzzle
    // could not be left by click or by OnPending.
    m_isTriggerClick = false;
    m_isPending = false;
    // A puzzle without a record gets default times here and default settings below.
    m_time = m_info ? m_info->Time : PuzzleTimeInfo{};
    const PuzzleInfo info = m_info ? *m_info : PuzzleInfo{};
    // An Unknown state matches no case, so only OnPuzzleShow is invoked for it.
    switch (m_enterState) {
        case PuzzleState::After:
            // The exit handling and the line are set up first, so an override of AfterPuzzle runs
            // after them and can change them. The Before case keeps the same order.
            OnAction(info.IsEnterAfter, OS_After());
            AfterPuzzle();
            break;
        case PuzzleState::Current:
            HiddenBlockMask();
            ShowOS(OS_Start());
            CurrentPuzzle();
            // The setting picks what the back key does: with a visible back button it leaves the
            // puzzle, without one it asks about going to the menu.
            RegisterAndroidBack(info.IsShowBackBtn);
            if (info.IsShowBackBtn) RegisterAndShowBackBtn();
            if (info.IsAnalytic) {
                // The existence of this object marks the visit as timed; OnExit sends it and
                // clears it. OnPending does not, so leaving unsolved sends no time report.
                m_timeData = std::make_unique<PuzzleTimeData>();
                m_timeData->PuzzleKey = Key;
                m_puzzleStartTime = static_cast<float>(Platform::Time::GameTime());
            }
            break;
        case PuzzleState::Before:
            OnAction(info.IsEnterBefore, OS_Before());
            BeforePuzzle();
            break;
        default:
            break;
    }
    OnPuzzleShow.Invoke();
}

// Sets up how a visit that cannot be played is left: by timer, by a click on the mask, or by the
// back button. The back key follows the button: it leaves the puzzle where the button is shown and
// opens the menu prompt elsewhere.
void PuzzleBase::OnAction(PuzzleEnterType enterType, const std::string& lineKey) {
    switch (enterType) {
        case PuzzleEnterType::CountDownToExit:
            RegisterAndroidBack(false);
            ShowBlockMask(nullptr);
            ShowOS(lineKey);
            // The countdown starts at once and goes through OnPending, which unregisters the back
            // key handler set above.
            OnCountDownToExit();
            break;
        case PuzzleEnterType::ClickToExit:
            RegisterAndroidBack(false);
            ShowBlockMask(Guarded([this] { OnClickToExit(); }));
            ShowOS(lineKey);
            break;
        case PuzzleEnterType::BackButton:
            RegisterAndroidBack(true);
            RegisterAndShowBackBtn();
            ShowBlockMask(nullptr);
            ShowOS(lineKey);
            break;
        case PuzzleEnterType::DelayOSAndCountDown:
            RegisterAndroidBack(false);
            ShowBlockMask(nullptr);
            OnDelayOSAndCountDown(lineKey);
            break;
        case PuzzleEnterType::BackButtonAndPreviewBack:
            RegisterAndroidBack(true);
            RegisterAndShowBackBtn();
            // No mask here, unlike BackButton, so taps can reach the previews.
            // TriggerBackgroundByState puts the mask up once the background has been tapped.
            HiddenBlockMask();
            ShowOS(lineKey);
            break;
        default:
            break;
    }
}

void PuzzleBase::ShowOS(const std::string& lineKey) {
    // An empty key means the chapter has no line for this moment, and no event is raised.
    if (lineKey.empty()) return;
    DomainEvents::Raise(ActionEvent(ActionType::OS_Lower, lineKey));
}

void PuzzleBase::RegisterAndroidBack(bool isShowBackBtn) {
    if (isShowBackBtn) {
        BackController::I()->Register(BackPriority::Puzzle, Guarded([this] { OnBackClick(); }));
        return;
    }
    // The blur goes up before the prompt, and either answer takes it down. Both answers are
    // guarded because the puzzle may be gone by the time one arrives.
    BackController::I()->Register(BackPriority::Puzzle, Guarded([this] {
                                      SetBlur(true);
                                      auto onConfirm = Guarded([this] {
                                          // Swallows further presses while the game returns to the menu.
                                          BackController::I()->Register(BackPriority::Puzzle, [] {});
                                          SetBlur(false);
                                      });
                                      auto onCancel = Guarded([this] { SetBlur(false); });
                                      // Without a prompt to answer, cancelling at once removes the
                                      // blur that was just requested.
                                      if (PuzzleHooks::GoHome)
                                          PuzzleHooks::GoHome(onConfirm, onCancel);
                                      else
                                          onCancel();
                                  }));
}

void PuzzleBase::RegisterAndShowBackBtn() {
    // IsPreviewBackgroundEnabled reads this flag, so a background tap in the Current state works
    // only while the button is enabled.
    m_isBackBtnEnabled = true;
    if (PuzzleHooks::ShowBackButton) PuzzleHooks::ShowBackButton(Guarded([this] { OnBackClick(); }));
}

void PuzzleBase::UnregisterAndHideBackBtn() {
    m_isBackBtnEnabled = false;
    if (PuzzleHooks::HideBackButton) PuzzleHooks::HideBackButton();
}

void PuzzleBase::OnBackClick() {
    // The button goes first, so it cannot be pressed again during the delay before the pending
    // event.
    UnregisterAndHideBackBtn();
    OnPending(m_time.ClickToExit);
}

void PuzzleBase::SetBlur(bool isShow) {
    ViewManager* views = ViewManager::I();
    if (!views) return;
    if (isShow)
        views->FadeInDualBlur(ViewLayer::Puzzle, 0.5f);
    else
        views->FadeOutDualBlur(ViewLayer::Puzzle, 0.5f);
}

Platform::Routine PuzzleBase::RaiseAfter(float delay, ActionType type) {
    // Runs as a routine, so the caller goes on at once and Key is read only after the delay.
    co_await Platform::WaitForSeconds{delay};
    DomainEvents::Raise(ActionEvent(type, Key));
}

void PuzzleBase::OnPending(float delay) {
    // Done before the duplicate check, so a repeated request still clears a back handler that was
    // registered in between.
    BackController::I()->Unregister(BackPriority::Puzzle);
    if (m_isPending) return;
    m_isPending = true;
    StartRoutine(RaiseAfter(delay, ActionType::Puzzle_Pending));
    // Listeners hear of the hiding right away, while the story event follows only after the delay.
    OnPuzzleHide.Invoke();
    ShowOS(OS_Pending());
}

void PuzzleBase::OnExit() {
    BackController::I()->Unregister(BackPriority::Puzzle);
    // The next step is requested before the success delay starts, which leaves that time for
    // preloading.
    PreloadNextStep();
    UnregisterAndHideBackBtn();
    StartRoutine(RaiseAfter(m_time.Success, ActionType::Puzzle_End));
    OnPuzzleHide.Invoke();
    if (m_timeData) {
        double elapsed = Platform::Time::GameTime() - m_puzzleStartTime;
        // Rounds up to whole seconds, with a small tolerance so a tiny excess does not add one:
        // 12.3 gives 13, while 12.00005 gives 12.
        m_timeData->TimeInSecond = static_cast<int>(std::ceil(elapsed - 1e-4));
        if (auto* analytics = Analytics::TovasiAnalyticsManager::I())
            analytics->Send(Analytics::TovasiAnalyticsConstants::PUZZLE_ACTION, Analytics::PuzzleActionConst::SpentTime,
                            *m_timeData);
        // Clearing the record keeps a second call from sending the same visit again.
        m_timeData.reset();
    }
}

void PuzzleBase::OnClickToExit() {
    // Only the first click of a visit counts; OnEnter allows the next one.
    if (m_isTriggerClick) return;
    OnPending(m_time.ClickToExit);
    m_isTriggerClick = true;
}

void PuzzleBase::OnCountDownToExit() { OnPending(m_time.CountDownToExit); }

void PuzzleBase::OnDelayOSAndCountDown(const std::string& lineKey) {
    // The line appears one second in, and only then can the mask be clicked. The countdown below
    // has already made the visit pending, so that click ends the line without scheduling a second
    // exit event.
    DelayCall(TIME_DELAYOS_SHOW, [this, lineKey] {
        ShowOS(lineKey);
        ShowBlockMask(Guarded([this] {
            DomainEvents::Raise(ActionEvent(ActionType::OS_End, ""));
            OnClickToExit();
        }));
    });
    OnCountDownToExit();
}

void PuzzleBase::PreloadNextStep() { DomainEvents::Raise(ActionEvent(ActionType::Preload_NextStep)); }

void PuzzleBase::DelayCall(float delay, std::function<void()> callback) {
    // Tied to the puzzle: a puzzle destroyed first never calls back.
    Orvane::InvokeManager::I()->Invoke(this, Guarded(std::move(callback)), delay);
}

// ---- items and previews ----

void PuzzleBase::GetItem(const std::vector<std::string>& keys, std::function<void()> completion) {
    // Counted when the item is taken, but completion is tested only after the item display closes.
    // With three getters, the close after the third item calls GetAllItemsCompleted.
    ++m_itemCount;
    auto onClose = Guarded([this, completion] {
        GetItemCompleted();
        if (completion) completion();
    });
    // Without a hook to display the item, the closing step runs at once, so the puzzle can still
    // be completed.
    if (PuzzleHooks::AddItem)
        PuzzleHooks::AddItem(keys, onClose);
    else
        onClose();
}

void PuzzleBase::GetItemCompleted() {
    if (m_itemCount >= static_cast<int>(m_getters.size())) GetAllItemsCompleted();
}

void PuzzleBase::TriggerPreview(PuzzlePreviewType type) {
    bool hasView = RenderView && RenderView->RenderTarget();
    if (!(hasView ? RenderView->Opaque() : m_standInAlpha >= 1)) return;
    switch (type) {
        case PuzzlePreviewType::Interactable:
            OnInteractableClick();
            break;
        case PuzzlePreviewType::Background:
            OnBackgroundClick();
            break;
        default:
            break;
    }
}

// The state argument is ignored in favour of m_enterState. The key is filled only when the result
// is true, which excludes the Current state.
bool PuzzleBase::IsPreviewInteractableEnabled(PuzzleState, std::string& lineKey) const {
    // The line getters are not const, hence the cast.
    auto* self = const_cast<PuzzleBase*>(this);
    if (m_enterState == PuzzleState::Before) {
        lineKey = self->OS_Before();
        return true;
    }
    if (m_enterState == PuzzleState::After) {
        lineKey = self->OS_After();
        return true;
    }
    return false;
}

bool PuzzleBase::IsPreviewBackgroundEnabled(PuzzleState, bool& isBlockMask) const {
    const PuzzleInfo info = m_info ? *m_info : PuzzleInfo{};
    switch (m_enterState) {
        case PuzzleState::Before:
            // Only BackButtonAndPreviewBack yields true, the one entry type for which OnAction
            // hides the mask and shows the back button.
            isBlockMask = GetPreviewBackgroundIsBlockByEnterType(info.IsEnterBefore);
            return true;
        case PuzzleState::After:
            isBlockMask = GetPreviewBackgroundIsBlockByEnterType(info.IsEnterAfter);
            return true;
        case PuzzleState::Current:
            isBlockMask = false;
            // The setting alone is not enough: after OnBackClick has hidden the button, background
            // taps are refused too.
            return info.IsShowBackBtn && m_isBackBtnEnabled;
        default:
            return false;
    }
}

// Asks the same checks that the taps use and throws away the line and the mask flag, so it has no
// effect on the puzzle.
bool PuzzleBase::IsPreviewClickableEnabled(PuzzlePreviewType type) const {
    std::string line;
    bool mask = false;
    switch (type) {
        case PuzzlePreviewType::Interactable:
            return IsPreviewInteractableEnabled(m_enterState, line);
        case PuzzlePreviewType::Background:
            return IsPreviewBackgroundEnabled(m_enterState, mask);
        default:
            return false;
    }
}

void PuzzleBase::ShowOSByEnterState() {
    std::string line;
    if (IsPreviewInteractableEnabled(m_enterState, line)) ShowOS(line);
}

void PuzzleBase::TriggerBackgroundByState() {
    bool isBlockMask = false;
    if (!IsPreviewBackgroundEnabled(m_enterState, isBlockMask)) return;
    // A background tap acts as the back button. The mask then blocks further taps while the
    // pending delay runs.
    OnBackClick();
    if (isBlockMask) ShowBlockMask(nullptr);
}

// ---- masks ----

void PuzzleBase::ShowBlockMask(std::function<void()> onClick) {
    if (PuzzleHooks::ShowBlockMask) PuzzleHooks::ShowBlockMask(std::move(onClick));
}

void PuzzleBase::HiddenBlockMask() {
    if (PuzzleHooks::HiddenBlockMask) PuzzleHooks::HiddenBlockMask();
}

void PuzzleBase::TriggerBlackMask(bool isShow, std::function<void()> onCompleted, float time) {
    // Without a fade to wait for, the callback runs at once, so a sequence that depends on it goes
    // on.
    if (PuzzleHooks::EaseBlackMask)
        PuzzleHooks::EaseBlackMask(isShow, time, std::move(onCompleted));
    else if (onCompleted)
        onCompleted();
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleBase)
