#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/analytics/AnalyticRecords.h"
#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/routines/Routine.h"
#include "platform/tween/Tween.h"
#include "puzzles/core/PuzzleParts.h"
#include "puzzles/core/PuzzleState.h"
#include "storydata/settings/PuzzleSetting.h"

namespace Tovasi {
class View;
}

namespace Tovasi::Puzzles {

using Analytics::PuzzleTimeData;

// The root component of every puzzle template: identity, what a visit does in each entry state,
// the puzzle's lines, the back key and button, the timed exits and the solved end, the time
// report, item getters, preview taps and the fades of the puzzle view. Reports back to the story
// only through action events.
class PuzzleBase : public Platform::Behaviour {
public:
    static constexpr float TIME_DELAYOS_SHOW = 1;

    std::string Key;
    PuzzleState State = PuzzleState::Unknown;
    GameFlow::Chapter Chapter = GameFlow::Chapter::Unknown;
    // The view whose alpha fades the puzzle.
    View* RenderView = nullptr;
    Platform::Event<> OnPuzzleShow;
    Platform::Event<> OnPuzzleHide;

    // ---- the overridable steps, in the order a life runs through them ----
    virtual void Init(GameFlow::Chapter chapter);
    virtual void InitView();
    virtual void BeforePuzzle() {}
    virtual void CurrentPuzzle() {}
    virtual void AfterPuzzle() {}
    virtual void Unload() {}
    virtual void OnInteractableClick() { ShowOSByEnterState(); }
    virtual void OnBackgroundClick() { TriggerBackgroundByState(); }
    virtual void OnCompleted() { OnExit(); }
    virtual void OnBackClick();
    virtual void GetAllItemsCompleted() {}
    virtual void SetBlur(bool isShow);

    // ---- fades ----
    Platform::TweenPtr Fade(bool isShow, float duration, float delay, Platform::Ease easing,
                            std::function<void()> onComplete);
    Platform::TweenPtr Show(float duration, float delay, Platform::Ease easing, std::function<void()> onComplete);
    Platform::TweenPtr Hidden(float duration, float delay, Platform::Ease easing, std::function<void()> onComplete);

    // ---- a visit ----
    void OnEnter();
    void OnAction(PuzzleEnterType enterType, const std::string& lineKey);
    void ShowOS(const std::string& lineKey);
    void RegisterAndroidBack(bool isShowBackBtn);
    void RegisterAndShowBackBtn();
    void UnregisterAndHideBackBtn();
    void OnPending(float delay);
    void OnExit();
    void OnClickToExit();
    void OnCountDownToExit();
    void OnDelayOSAndCountDown(const std::string& lineKey);
    void PreloadNextStep();
    void DelayCall(float delay, std::function<void()> callback);

    // ---- items and previews ----
    void GetItem(const std::vector<std::string>& keys, std::function<void()> completion);
    void GetItemCompleted();
    void TriggerPreview(PuzzlePreviewType type);
    bool IsPreviewInteractableEnabled(PuzzleState state, std::string& lineKey) const;
    bool IsPreviewBackgroundEnabled(PuzzleState state, bool& isBlockMask) const;
    bool IsPreviewClickableEnabled(PuzzlePreviewType type) const;
    static bool GetPreviewBackgroundIsBlockByEnterType(PuzzleEnterType type) {
        return type == PuzzleEnterType::BackButtonAndPreviewBack;
    }
    void ShowOSByEnterState();
    void TriggerBackgroundByState();

    // ---- masks ----
    void TriggerBlackMask(bool isShow, std::function<void()> onCompleted, float time);
    void TriggerBlackMaskDefault() { TriggerBlackMask(true, nullptr, 3); }
    void HideBlackMaskDefault() { TriggerBlackMask(false, nullptr, 3); }

    // ---- lines of the current chapter ("" without a line record) ----
    std::string OS_Before() { return Lines().Before; }
    std::string OS_Start() { return Lines().Start; }
    std::string OS_FinalStep() { return Lines().FinalStep; }
    std::string OS_End() { return Lines().End; }
    std::string OS_After() { return Lines().After; }
    std::string OS_Pending() { return Lines().Pending; }

    bool IsBackButtonEnabled() const { return m_isBackBtnEnabled; }
    void SetBackButtonEnabled(bool enabled) { m_isBackBtnEnabled = enabled; }
    PuzzleState EnterState() const { return m_enterState; }
    const PuzzleInfo* Info() const { return m_info; }
    int ItemCount() const { return m_itemCount; }
    const std::vector<PuzzleItemGetter*>& Getters() const { return m_getters; }

    template <class V>
    void Reflect(V& v) {
        v("OnPuzzleShow", OnPuzzleShow);
        v("OnPuzzleHide", OnPuzzleHide);
        v("m_previewClickables", m_previewClickables);
    }
    static void Bind(Platform::BindTable& b) {
        b("OnCompleted", &PuzzleBase::OnCompleted);
        b("OnExit", &PuzzleBase::OnExit);
        b("OnPending", &PuzzleBase::OnPending);
        b("OnClickToExit", &PuzzleBase::OnClickToExit);
        b("OnCountDownToExit", &PuzzleBase::OnCountDownToExit);
        b("ShowOS", &PuzzleBase::ShowOS);
        b("TriggerBlackMaskDefault", &PuzzleBase::TriggerBlackMaskDefault);
        b("HideBlackMaskDefault", &PuzzleBase::HideBlackMaskDefault);
    }

protected:
    // The creation step: finds the chapter switches and item getters under the puzzle.
    void Awake() override;
    void CollectParts();
    // A callback that does nothing once this puzzle is gone.
    std::function<void()> Guarded(std::function<void()> fn);
    // Replaces the puzzle's lines (variants that change them with the story's progress).
    void SetLines(PuzzleOSInfo lines) { m_OS = std::move(lines); }
    // Replaces the getters whose use ends the puzzle (one template serving several keys).
    void SetGetters(std::vector<PuzzleItemGetter*> getters) { m_getters = std::move(getters); }

private:
    PuzzleChapterOS Lines();
    Platform::TweenPtr FadeTo(float alpha, float duration);
    Platform::Routine RaiseAfter(float delay, GameFlow::ActionType type);
    void ShowBlockMask(std::function<void()> onClick);
    void HiddenBlockMask();

    PuzzleOSInfo m_OS;
    const PuzzleInfo* m_info = nullptr;
    PuzzleTimeInfo m_time;
    std::vector<PuzzleStateChanger*> m_changers;
    std::vector<PuzzleItemGetter*> m_getters;
    bool m_partsCollected = false;
    int m_itemCount = 0;
    PuzzleState m_enterState = PuzzleState::Unknown;
    bool m_isBackBtnEnabled = false;
    bool m_isTriggerClick = false;
    // This visit has already been left unsolved: a second pending request is dropped, so the
    // story never hides (and unloads) the puzzle twice for one visit.
    bool m_isPending = false;
    std::unique_ptr<PuzzleTimeData> m_timeData;
    float m_puzzleStartTime = 0;
    std::vector<Platform::Ref<PuzzlePreviewClickable>> m_previewClickables;
    // The alpha faded when the puzzle has no view to fade (headless runs without views).
    float m_standInAlpha = 0;
};

}  // namespace Tovasi::Puzzles
