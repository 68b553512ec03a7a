/*
 * Runs a menu of tabs in which selecting one tab shows its page and hides the previous one. Init
 * gathers the tabs and routes their taps to ClickTab, while the button's presses go to
 * TriggerOpenPage. Opening and closing only switches the surrounding objects, so the selected tab
 * survives it.
 */
#include "ui/debug/DebugMenu.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics2D.h"
#include "platform/serial/Register.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Tovasi::UI {

PLATFORM_REGISTER_COMPONENT(DebugButton_GameFlow)
PLATFORM_REGISTER_COMPONENT(DebugTab)
PLATFORM_REGISTER_COMPONENT(DebugPage_Chapter)
PLATFORM_REGISTER_COMPONENT(DebugUI)

// ---- tabbed menu ----

void DebugTab::Awake() {
    Behaviour::Awake();
    // IsSelected skips the collider until this lookup has run.
    m_collider = GetComponentInChildren<Platform::Collider2D>(true);
}

void DebugTab::OnPointerClick(Platform::PointerEventData&) { ClickEvent(this); }

void DebugTab::IsSelected(bool value) {
    m_selected = value;
    if (Platform::Image* image = m_image.Get()) image->SetColor(value ? m_selectImg : m_normalImg);
    if (Platform::Text* text = m_text.Get()) text->SetColor(value ? m_selectText : m_normalText);
    if (Platform::Collider2D* c = m_collider.Get()) c->SetEnabled(!value);
    if (Platform::SceneObject* page = m_page.Get()) page->SetActive(value);
}

void DebugUI::Init() {
    Platform::Ref<DebugUI> self(this);
    if (Platform::Button* button = m_button.Get())
        button->onClick.AddLambda([self] {
            if (self) self->TriggerOpenPage();
        });
    m_tabs.clear();
    // Tabs come from the objects under m_rootTab, replacing whatever list was loaded.
    if (Platform::Transform* root = m_rootTab.Get())
        for (DebugTab* tab : root->Owner()->GetComponentsInChildren<DebugTab>(true)) m_tabs.emplace_back(tab);
    for (const auto& tab : m_tabs) {
        tab->ClickEvent = [self](DebugTab* t) {
            if (self) self->ClickTab(t);
        };
        // ClickTab switches off only the current tab, so all must start switched off.
        tab->IsSelected(false);
    }
    if (!m_tabs.empty()) ClickTab(m_tabs.front().Get());
    // Applies the loaded m_isOpen, so the menu may start open.
    ChangeView();
}

void DebugUI::ClickTab(DebugTab* tab) {
    // Switching off comes first: choosing the current tab again must leave it on.
    if (DebugTab* current = m_current.Get()) current->IsSelected(false);
    m_current = tab;
    if (tab) tab->IsSelected(true);
}

void DebugUI::ChangeView() {
    if (Platform::Button* button = m_button.Get())
        if (auto* image = button->GetComponent<Platform::Image>()) {
            // Only alpha changes, from 1 when open to 0 when closed; the button's object stays
            // active.
            Platform::Color c = image->GetColor();
            c.a = m_isOpen ? 1.0f : 0.0f;
            image->SetColor(c);
        }
    if (Platform::SceneObject* mask = m_mask.Get()) mask->SetActive(m_isOpen);
    if (Platform::SceneObject* panel = m_panel.Get()) panel->SetActive(m_isOpen);
}

void DebugUI::TriggerOpenPage() {
    m_isOpen = !m_isOpen;
    ChangeView();
}

}  // namespace Tovasi::UI
