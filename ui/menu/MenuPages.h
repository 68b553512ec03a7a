#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/EventSystem.h"
#include "services/util/TweenParam.h"
#include "storydata/records/StoryTypes.h"
#include "ui/menu/MenuPageTweener.h"

namespace Tovasi::UI {

// The tap-to-start page: its art animates when the player taps.
class MenuPressToStartHandler : public MenuPageTweener {
public:
    std::string m_keyJP;
    Platform::Ref<Platform::Animator> m_animator;
    std::string m_keyTrigger;

    void Init() override;
    // The tap look: fires the art's trigger (nothing without an animator).
    void FadeEffect();

    template <class V>
    void Reflect(V& v) {
        MenuPageTweener::Reflect(v);
        v("m_keyJP", m_keyJP);
        v("m_animator", m_animator);
        v("m_keyTrigger", m_keyTrigger);
    }
};

// One language of the language page.
class MenuLanguageItem : public Platform::Behaviour,
                         public Platform::IPointerClickHandler,
                         public Platform::IPointerDownHandler,
                         public Platform::IPointerUpHandler {
public:
    std::string m_key;
    std::function<void(const std::string&)> ClickEvent;
    Platform::Ref<Platform::Animator> m_animator;
    Platform::Ref<Platform::Collider2D> m_collider;
    std::string PARAM_SELECT;
    std::string PARAM_PRESS;

    const std::string& Key() const { return m_key; }
    void Init(const std::string& paramSelect, const std::string& paramPress);
    // Selected: no press, select on, no more taps; left: both off, tappable again.
    void Enter();
    void Leave();

    void OnPointerClick(Platform::PointerEventData& e) override;
    void OnPointerUp(Platform::PointerEventData& e) override;
    void OnPointerDown(Platform::PointerEventData& e) override;

    template <class V>
    void Reflect(V& v) {
        v("m_key", m_key);
        v("m_animator", m_animator);
        v("m_collider", m_collider);
    }

private:
    void SetBool(const std::string& name, bool value);
};

// The language page: one item per language; picking one raises ChangeLanguageEvent.
class MenuLanguageHandler : public MenuPageTweener {
public:
    std::string PARAM_SELECT = "IsSelect";
    std::string PARAM_PRESS = "IsPress";
    std::function<void(const std::string&)> ChangeLanguageEvent = [](const std::string&) {};
    std::map<std::string, Platform::Ref<MenuLanguageItem>> m_items;
    std::string m_current;

    void Init() override;
    void Show(bool isShow, const std::string& key);
    void OnClick(const std::string& key);

    template <class V>
    void Reflect(V& v) {
        MenuPageTweener::Reflect(v);
        v("PARAM_SELECT", PARAM_SELECT);
        v("PARAM_PRESS", PARAM_PRESS);
    }
};

// The chapter page as the menu sees it: the chapter picked on it, its selection event and its
// title. The chapter items and art are laid out by the page itself.
class MenuChapterHandler : public MenuPageTweener {
public:
    std::function<void(GameFlow::Chapter)> ChangeChapterEvent = [](GameFlow::Chapter) {};

    GameFlow::Chapter Current() const { return m_current; }
    // Marks the chapter selected.
    void SwitchChapter(GameFlow::Chapter chapter) { m_current = chapter; }
    // Lays the chapter items out (their open and passed looks).
    void ShowItem() {}
    void ShowTitle(GameFlow::Chapter chapter, const TweenParam& param);
    void HideTitle(const TweenParam& param);
    // The click look of the chapter's item, then fnCompleted.
    void ShowEffect(GameFlow::Chapter chapter, std::function<void()> fnCompleted);
    // Raised by a tap on an open chapter's item.
    void SelectChapter(GameFlow::Chapter chapter) {
        if (ChangeChapterEvent) ChangeChapterEvent(chapter);
    }
    GameFlow::Chapter TitleChapter() const { return m_title; }

private:
    GameFlow::Chapter m_current = GameFlow::Chapter::Unknown;
    GameFlow::Chapter m_title = GameFlow::Chapter::Unknown;
};

// The settings page as the menu sees it: saving and the analytics of changed settings.
class MenuSettingHandler : public MenuPageTweener {
public:
    std::function<void()> SaveEvent;
    void SaveSettings() {
        if (SaveEvent) SaveEvent();
    }
    void SendDirtyAnalytics() {}
    void RefrashSizeFitter() {}
};

// The option that starts the second story.
class MenuDLCOptionHandler : public Platform::Behaviour {
public:
    void Show(GameFlow::Chapter chapter);
    void Hidden(bool isTween);
};

}  // namespace Tovasi::UI
