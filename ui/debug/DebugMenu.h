/*
 * Declares a tabbed menu whose parts are joined by references and loaded through Reflect. Each
 * DebugTab holds its page and colours and reports taps through ClickEvent, which DebugUI sets in
 * Init to reach ClickTab. DebugUI keeps the current tab and the open state, two independent
 * things: closing the menu does not deselect the tab.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/BoundOperation.h"
#include "platform/core/Object.h"
#include "platform/render/Color.h"
#include "platform/ui/EventSystem.h"
#include "storydata/records/StoryTypes.h"
#include "ui/root/UIBase.h"

namespace Platform {
// These types appear here only as Ref arguments, so their full headers are left to the source
// file.
class Button;
class Collider2D;
class Image;
class Text;
}  // namespace Platform

namespace Tovasi::UI {

// A marker in the debug template.
class DebugButton_GameFlow : public Platform::Behaviour {};

// One tab of the debug menu; a selected tab takes no taps and shows its page.
class DebugTab : public Platform::Behaviour, public Platform::IPointerClickHandler {
public:
    Platform::Ref<Platform::SceneObject> m_page;
    Platform::Color m_selectImg{1, 1, 1, 1};
    Platform::Color m_selectText{0, 0, 0, 1};
    // Authored as 0..255 components; kept here on the 0..1 scale of the other colours.
    Platform::Color m_normalImg{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};
    // Dividing by 255 gives the 0..1 scale: 150 / 255 is about 0.59.
    Platform::Color m_normalText{150 / 255.0f, 150 / 255.0f, 150 / 255.0f, 1};
    Platform::Ref<Platform::Image> m_image;
    Platform::Ref<Platform::Text> m_text;
    // Starts as a lambda that does nothing, because calling an empty std::function throws; a tap
    // before DebugUI::Init is thus ignored.
    std::function<void(DebugTab*)> ClickEvent = [](DebugTab*) {};

    void OnPointerClick(Platform::PointerEventData& e) override;
    // Despite its name this sets the state and updates the visuals; Selected is the query.
    void IsSelected(bool value);
    bool Selected() const { return m_selected; }

    template <class V>
    void Reflect(V& v) {
        // The collider, the selected flag and ClickEvent are left out, as they are set at run
        // time.
        v("m_page", m_page);
        v("m_selectImg", m_selectImg);
        v("m_selectText", m_selectText);
        v("m_normalImg", m_normalImg);
        v("m_normalText", m_normalText);
        v("m_image", m_image);
        v("m_text", m_text);
    }

protected:
    void Awake() override;

private:
    Platform::Ref<Platform::Collider2D> m_collider;
    bool m_selected = false;
};

// A chapter page of the debug menu.
class DebugPage_Chapter : public Platform::Behaviour {
public:
    GameFlow::Chapter m_chapter = GameFlow::Chapter::Ch1;
    void Init() {}
    template <class V>
    void Reflect(V& v) {
        v("m_chapter", m_chapter);
    }
};

// The tabbed debug menu, opened and closed by its button.
class DebugUI : public UIBase {
public:
    Platform::Ref<Platform::SceneObject> m_mask;
    Platform::Ref<Platform::Button> m_button;
    Platform::Ref<Platform::SceneObject> m_panel;
    Platform::Ref<Platform::Transform> m_rootTab, m_rootPage;
    // Init clears and refills this list, so loaded entries do not outlast it.
    std::vector<Platform::Ref<DebugTab>> m_tabs;
    bool m_isOpen = false;
    std::vector<GameFlow::Chapter> m_chapters{GameFlow::Chapter::Ch1, GameFlow::Chapter::Ch2, GameFlow::Chapter::Ch3,
                                              GameFlow::Chapter::Ch4, GameFlow::Chapter::Ch5, GameFlow::Chapter::Ch6};

    void Init();
    void ClickTab(DebugTab* tab);
    void ChangeView();
    void TriggerOpenPage();
    DebugTab* Current() const { return m_current.Get(); }
    bool IsOpen() const { return m_isOpen; }

    template <class V>
    void Reflect(V& v) {
        v("m_mask", m_mask);
        v("m_button", m_button);
        v("m_panel", m_panel);
        v("m_rootTab", m_rootTab);
        v("m_rootPage", m_rootPage);
        v("m_tabs", m_tabs);
        v("m_isOpen", m_isOpen);
    }
    // Makes the method reachable by name; the string must match the one used by the data that
    // binds it.
    static void Bind(Platform::BindTable& b) { b("TriggerOpenPage", &DebugUI::TriggerOpenPage); }

private:
    // Empty until Init selects the first tab, and still empty afterwards if there are no tabs.
    Platform::Ref<DebugTab> m_current;
};

}  // namespace Tovasi::UI
