#pragma once

// The drawer locks opened by pressing the right buttons of a grid: the missing-cat lock, whose
// buttons fade between their looks, and the sunflower lock.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Sprite.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "puzzles/core/PuzzleBase.h"
#include "services/util/HoverTypes.h"
#include "storydata/records/MusicAction.h"
#include "storydata/events/UpdateManager.h"

namespace Platform {
class Animator;
class Transform;
}  // namespace Platform

namespace Tovasi::Puzzles {

class PuzzleTweenGroup;

// One button fade: engine time it was registered, its delay and length, and the two alphas.
struct LockBtnFadeData {
    float StartTime = 0;
    float Delay = 0;
    float Duration = 0;
    float StartValue = 0;
    float EndValue = 0;
};

struct LockBtnFadeAction {
    bool IsCompleted = false;
    LockBtnFadeData ButtonData;
    Platform::Ref<Platform::Image> TargetImage;
    std::function<void()> OnCompleted;
};

// The alphas of all running fades at one moment, one element per fade.
struct LockBtnFadeJob {
    const LockBtnFadeData* Datas = nullptr;
    float CurrentTime = 0;
    float* CurrentAlpha = nullptr;
    void Execute(int index) const;
};

// Drives the alpha fades of the lock buttons under it, computed each frame as one parallel job.
class PuzzleLockBtnFade : public Platform::Behaviour {
public:
    void AddFadeEvent(Platform::Image* targetImage, float start, float end, float duration, float delay,
                      std::function<void()> onCompleted);
    size_t Count() const { return m_lockFadeBtn.size(); }

    template <class V>
    void Reflect(V&) {}

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Step();
    UpdateManager::Callback Tick() { return UpdateManager::Callback(this, &PuzzleLockBtnFade::Step); }

    std::vector<LockBtnFadeAction> m_lockFadeBtn;
    bool m_registered = false;
};

// A button of the missing-cat lock: a coloured back picture and a white front overlay that
// fades in when pressed and out when released; not tappable while it fades.
class PuzzleDayMissingCatLockItem : public Platform::Behaviour,
                                    public Platform::IPointerClickHandler,
                                    public ICursorHoverable {
public:
    static constexpr float FADE_TIME = 0.4f;
    static constexpr float FADE_DELAY = 0.3f;

    Platform::Event<> ClickEvent;
    Platform::Event<> PressedEvent;
    Platform::Event<> PopedEvent;

    bool IsClick() const { return m_isClick; }
    bool IsCorrect() const { return m_isAnswer == m_isClick; }
    bool IsAnswer() const { return m_isAnswer; }
    void SetAnswer(bool answer) { m_isAnswer = answer; }
    void IsLock(bool isLock);
    // Whether a tap is taken now (not locked, no fade running).
    bool IsTappable() const { return m_clickable && !m_locked; }
    void Display(bool isClick, bool isTween);

    void OnPointerClick(Platform::PointerEventData&) override { Click(); }
    void Click();
    HoverObjectType GetHoverType(Platform::SceneObject*) override { return HoverObjectType::PuzzleClickItem; }

    template <class V>
    void Reflect(V& v) {
        v("m_back", m_back);
        v("m_front", m_front);
        Platform::ReflectAssetField(v, "m_whiteCommon", m_whiteCommon, m_whiteCommonPath);
        Platform::ReflectAssetField(v, "m_whiteShadow", m_whiteShadow, m_whiteShadowPath);
        Platform::ReflectAssetField(v, "m_colorShadow", m_colorShadow, m_colorShadowPath);
        v("m_isAnswer", m_isAnswer);
    }
    static void Bind(Platform::BindTable& b) { b("Click", &PuzzleDayMissingCatLockItem::Click); }

protected:
    void Awake() override;

private:
    void SetClickable(bool clickable);

    Platform::Ref<Platform::Image> m_back;
    Platform::Ref<Platform::Image> m_front;
    std::shared_ptr<Platform::Sprite> m_whiteCommon, m_whiteShadow, m_colorShadow, m_colorCommon;
    std::string m_whiteCommonPath, m_whiteShadowPath, m_colorShadowPath;
    bool m_isAnswer = false;
    Platform::Ref<Platform::Collider2D> m_collider;
    bool m_isClick = false;
    bool m_clickable = true;
    bool m_locked = false;
    Platform::Ref<PuzzleLockBtnFade> m_lockFadeBtnHandler;
};

// A button of the sunflower lock: a UI button whose picture shows while it is released.
class PuzzleLockItem : public Platform::Behaviour, public ICursorHoverable {
public:
    Platform::Event<> ClickEvent;
    Platform::Event<> PressedEvent;
    Platform::Event<> PopedEvent;

    bool IsClick() const { return m_isClick; }
    bool IsCorrect() const { return m_isAnswer == m_isClick; }
    void IsLock(bool isLock);
    void Display();
    void OnClick();
    HoverObjectType GetHoverType(Platform::SceneObject*) override { return HoverObjectType::PuzzleClickItem; }

    template <class V>
    void Reflect(V& v) {
        v("m_isAnswer", m_isAnswer);
        v("m_defaultClicked", m_defaultClicked);
    }
    static void Bind(Platform::BindTable& b) { b("OnClick", &PuzzleLockItem::OnClick); }

protected:
    void Awake() override;

private:
    bool m_isAnswer = false;
    bool m_defaultClicked = false;
    Platform::Ref<Platform::Button> m_target;
    Platform::Ref<Platform::Collider2D> m_collider;
    bool m_isClick = false;
};

// What the two grid locks share: the buttons and getters under the item root, the zoom-out
// that opens the drawer, the drawer sounds and the common end once every item is taken.
template <class Item>
class ButtonGridLock : public PuzzleBase {
public:
    void InitView() override;
    void OnInteractableClick() override;
    void GetAllItemsCompleted() override;

    void CheckAnswers();
    virtual void Finished();
    void LockItem(bool isLock);
    void SwitchGettings(bool isShow);
    void PlayPressSound();
    void PlayPopSound();
    const std::vector<Item*>& Items() const { return m_items; }

protected:
    void Awake() override;
    virtual void OnAllClicked() {}
    virtual bool CountsAllPressed() const { return false; }
    void ReflectGrid(auto& v) {
        PuzzleBase::Reflect(v);
        v("m_itemRoot", m_itemRoot);
        v("m_zoomOutHandler", m_zoomOutHandler);
        v("m_drawerUnlock", m_drawerUnlock);
        v("m_drawerPullOutStart", m_drawerPullOutStart);
        v("m_drawerPullOutEnd", m_drawerPullOutEnd);
        v("m_buttonPress", m_buttonPress);
        v("m_buttonPop", m_buttonPop);
        v("m_onPreviewClicked", m_onPreviewClicked);
    }
    // The drawer's animation state machine, opened with "Play" when the zoom-out ends.
    virtual Platform::Animator* Drawer() const = 0;

    Platform::Ref<Platform::Transform> m_itemRoot;
    std::vector<Item*> m_items;
    std::vector<PuzzleItemGetter*> m_gettings;
    Platform::Ref<PuzzleTweenGroup> m_zoomOutHandler;
    std::string m_drawerUnlock, m_drawerPullOutStart, m_drawerPullOutEnd, m_buttonPress, m_buttonPop;
    Platform::Event<> m_onPreviewClicked;
    // Opened: the buttons stay locked, also when a kept lock is entered again.
    bool m_isFinished = false;
};

class PuzzleDayMissingCatLock : public ButtonGridLock<PuzzleDayMissingCatLockItem> {
public:
    static inline const std::string ITEM_COLLECTED = "Item Collected";

    void Finished() override;
    void GetAllItemsCompleted() override;
    std::vector<std::string> GetMusicEvents() const { return {ITEM_COLLECTED}; }
    void PlayPullOutStartSound();
    void PlayPullOutEndSound();

    template <class V>
    void Reflect(V& v) {
        ReflectGrid(v);
        v("m_animator", m_animator);
        v("m_allClickedAchievement", m_allClickedAchievement);
        v("MusicAction", m_musicAction);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzleBase::Bind(b);
        b("PlayPullOutStartSound", &PuzzleDayMissingCatLock::PlayPullOutStartSound);
        b("PlayPullOutEndSound", &PuzzleDayMissingCatLock::PlayPullOutEndSound);
    }

protected:
    void OnAllClicked() override;
    bool CountsAllPressed() const override { return true; }
    Platform::Animator* Drawer() const override { return m_animator.Get(); }

private:
    Platform::Ref<Platform::Animator> m_animator;
    std::string m_allClickedAchievement;
    MusicAction m_musicAction;
};

class PuzzleDaySunFlowerLock : public ButtonGridLock<PuzzleLockItem> {
public:
    void OnDrawerOpenStart();
    void OnDrawerOpenEnd();

    template <class V>
    void Reflect(V& v) {
        ReflectGrid(v);
        v("m_box", m_box);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzleBase::Bind(b);
        b("OnDrawerOpenStart", &PuzzleDaySunFlowerLock::OnDrawerOpenStart);
        b("OnDrawerOpenEnd", &PuzzleDaySunFlowerLock::OnDrawerOpenEnd);
    }

protected:
    Platform::Animator* Drawer() const override { return m_box.Get(); }

private:
    Platform::Ref<Platform::Animator> m_box;
};

}  // namespace Tovasi::Puzzles
