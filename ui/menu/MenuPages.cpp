/*
 * Adds to the common page behaviour what single title-menu pages need: the start page's art
 * trigger, the language choice and the chapter title. The language page wires every item's click
 * to its own OnClick, which moves the selected look from the old item to the new and then raises
 * the change event. Items show their state through animator bools whose names the page passes down
 * in Init, so an item's own Init must come before its looks can work. The chapter and second-story
 * parts keep little more than a value or an active state.
 */
#include "ui/menu/MenuPages.h"

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"

namespace Tovasi::UI {

using namespace Platform;

PLATFORM_REGISTER_COMPONENT(MenuPressToStartHandler)
PLATFORM_REGISTER_COMPONENT(MenuLanguageItem)
PLATFORM_REGISTER_COMPONENT(MenuLanguageHandler)
PLATFORM_REGISTER_COMPONENT(MenuChapterHandler)
PLATFORM_REGISTER_COMPONENT(MenuSettingHandler)
PLATFORM_REGISTER_COMPONENT(MenuDLCOptionHandler)

void MenuPressToStartHandler::Init() {
    MenuPageTweener::Init();
    if (Animator* animator = m_animator.Get()) animator->Owner()->SetActive(true);
}

void MenuPressToStartHandler::FadeEffect() {
    Animator* animator = m_animator.Get();
    if (!animator) return;
    // An empty trigger name means the art has no tap look, and the animator is left alone.
    if (!m_keyTrigger.empty()) animator->SetTrigger(m_keyTrigger);
}

void MenuLanguageItem::Init(const std::string& paramSelect, const std::string& paramPress) {
    PARAM_SELECT = paramSelect;
    PARAM_PRESS = paramPress;
    // Authored references win; the item's own components are looked up only where none was set.
    if (!m_animator) m_animator = GetComponent<Animator>();
    if (!m_collider) m_collider = GetComponent<Collider2D>();
}

void MenuLanguageItem::SetBool(const std::string& name, bool value) {
    // Before Init both parameter names are empty, and the call then does nothing.
    if (Animator* animator = m_animator.Get(); animator && !name.empty()) animator->SetBool(name, value);
}

void MenuLanguageItem::Enter() {
    SetBool(PARAM_PRESS, false);
    SetBool(PARAM_SELECT, true);
    // The selected language can't be tapped again until Leave turns its collider back on.
    if (Collider2D* c = m_collider.Get()) c->SetEnabled(false);
}

void MenuLanguageItem::Leave() {
    SetBool(PARAM_PRESS, false);
    SetBool(PARAM_SELECT, false);
    if (Collider2D* c = m_collider.Get()) c->SetEnabled(true);
}

void MenuLanguageItem::OnPointerDown(PointerEventData&) {
    SetBool(PARAM_PRESS, true);
    SetBool(PARAM_SELECT, false);
}

void MenuLanguageItem::OnPointerUp(PointerEventData&) {
    SetBool(PARAM_PRESS, false);
    SetBool(PARAM_SELECT, false);
}

void MenuLanguageItem::OnPointerClick(PointerEventData&) {
    // The item takes its selected look before the page hears of the click; the page's OnClick may
    // call Enter again, which sets the same values.
    Enter();
    if (ClickEvent) ClickEvent(m_key);
}

void MenuLanguageHandler::Init() {
    MenuPageTweener::Init();
    Ref<MenuLanguageHandler> self(this);
    for (MenuLanguageItem* item : Owner()->GetComponentsInChildren<MenuLanguageItem>(true)) {
        item->Init(PARAM_SELECT, PARAM_PRESS);
        // The item keeps this callback for as long as it lives, so the page is held by Ref and
        // checked at each click.
        item->ClickEvent = [self](const std::string& key) {
            if (MenuLanguageHandler* page = self.Get()) page->OnClick(key);
        };
        // The map keeps the first item of a key. A second one is reported and gets no selected
        // look from the page, yet its clicks still arrive with the same key.
        if (!m_items.emplace(item->Key(), Ref<MenuLanguageItem>(item)).second)
            Log::Error("[MenuLanguageHandler] language '" + item->Key() + "' has a second item");
    }
}

void MenuLanguageHandler::Show(bool isShow, const std::string& key) {
    EnsureInit();
    if (!isShow) return;
    auto it = m_items.find(key);
    if (it == m_items.end()) return;
    // Marks the language already in use, so no change event is raised here.
    if (MenuLanguageItem* item = it->second.Get()) item->Enter();
    m_current = key;
}

void MenuLanguageHandler::OnClick(const std::string& key) {
    if (key == m_current) return;
    // Before the first choice m_current is empty and there is no item to leave.
    if (auto it = m_items.find(m_current); it != m_items.end() && !m_current.empty())
        if (MenuLanguageItem* item = it->second.Get()) item->Leave();
    if (auto it = m_items.find(key); it != m_items.end())
        if (MenuLanguageItem* item = it->second.Get()) item->Enter();
    // m_current changes only after the event, so a listener that reads it still sees the previous
    // key.
    if (ChangeLanguageEvent) ChangeLanguageEvent(key);
    m_current = key;
}

void MenuChapterHandler::ShowTitle(GameFlow::Chapter chapter, const TweenParam&) { m_title = chapter; }

// Unknown stands for no title being shown.
void MenuChapterHandler::HideTitle(const TweenParam&) { m_title = GameFlow::Chapter::Unknown; }

void MenuChapterHandler::ShowEffect(GameFlow::Chapter, std::function<void()> fnCompleted) {
    // Completion is reported within the call itself, so a caller must be ready for fnCompleted
    // before ShowEffect returns.
    if (fnCompleted) fnCompleted();
}

void MenuDLCOptionHandler::Show(GameFlow::Chapter) { Owner()->SetActive(true); }

void MenuDLCOptionHandler::Hidden(bool) { Owner()->SetActive(false); }

}  // namespace Tovasi::UI
