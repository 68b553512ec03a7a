/*
 * Declares a back button with two tap outlets: ClickEvent, which stays set from tap to tap, and
 * ListenerEvent, which Show installs and the next accepted tap uses up. A tap is accepted only
 * when neither IsLock nor the shared puzzle lock is on.
 */
#pragma once

#include <functional>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/core/Object.h"
#include "platform/ui/EventSystem.h"

namespace Tovasi::UI {

// The on-screen back button of the in-game UI and the menu.
class BackHandler : public Platform::Behaviour,
                    public Platform::IPointerClickHandler,
                    public Platform::IPointerDownHandler,
                    public Platform::IPointerUpHandler {
public:
    Platform::Ref<Platform::Animator> m_animator;
    // Names of the animator's bool parameters; an empty name turns that flag's update off.
    std::string m_paramShow = "IsShow";
    std::string m_paramPress = "IsPress";
    std::string m_backBtnDown;
    std::string m_backBtnUp;
    Platform::Event<> ClickEvent;
    std::function<void()> ListenerEvent;
    // Runs once, from AnimationEnd, and is then cleared; Hidden clears it without running it.
    std::function<void()> AnimationEvent;
    // Blocks Tap alone; the press sounds and the press flag still follow the pointer.
    bool IsLock = false;

    // Whether the active puzzle has switched its back button off; installed by the puzzles at
    // start-up (none: no puzzle holds it).
    static inline std::function<bool()> PuzzleLockQuery;
    // One static query serves all instances, so a puzzle lock holds for each back button at once.
    bool IsPuzzleLock() const { return PuzzleLockQuery && PuzzleLockQuery(); }

    void Show(std::function<void()> fnClickEvent, std::function<void()> fnAnimationEnd = {});
    void Hidden();
    void AnimationEnd();
    void Tap();

    void OnPointerClick(Platform::PointerEventData& e) override;
    void OnPointerDown(Platform::PointerEventData& e) override;
    void OnPointerUp(Platform::PointerEventData& e) override;

    template <class V>
    void Reflect(V& v) {
        v("m_animator", m_animator);
        v("m_paramShow", m_paramShow);
        v("m_paramPress", m_paramPress);
        v("m_backBtnDown", m_backBtnDown);
        v("m_backBtnUp", m_backBtnUp);
        v("ClickEvent", ClickEvent);
    }
    static void Bind(Platform::BindTable& b) { b("AnimationEnd", &BackHandler::AnimationEnd); }

private:
    void SetBool(const std::string& name, bool value);
};

}  // namespace Tovasi::UI
