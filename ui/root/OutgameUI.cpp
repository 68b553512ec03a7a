/*
 * Prepares the title screen: clears the mask, keeps the start parameters, places the menu prefab
 * and initialises its handler with them.
 */
#include "ui/root/OutgameUI.h"

#include "framework/util/ExtensionMethods.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Register.h"
#include "ui/menu/MenuHandler.h"

namespace Tovasi::UI {

using namespace Platform;

PLATFORM_REGISTER_COMPONENT(OutgameUI)

void OutgameUI::Init(GameFlow::Chapter chapter, std::function<void(GameFlow::Chapter, float)> fnNewChapter,
                     std::function<void()> fnRecord, std::function<void()> fnCompleted) {
    if (MaskHandler* mask = m_mask.Get()) mask->OnBlack(false);
    m_chapter = chapter;
    m_fnNewChapter = std::move(fnNewChapter);
    m_fnRecord = std::move(fnRecord);
    // A second Init reuses the placed menu and passes it the new chapter and callbacks.
    if (!m_menu) {
        std::shared_ptr<Prefab> menu = m_menuPath.empty() ? nullptr : Resources::Load<Prefab>(m_menuPath);
        if (menu && menu->Root())
            m_menu = ::AddChild(GetTransform(), menu->Root());
        else
            Log::Error("[OutgameUI] no menu template at '" + m_menuPath + "'");
    }
    if (SceneObject* placed = m_menu.Get())
        if (auto* handler = placed->GetComponent<MenuHandler>()) handler->Init(m_chapter, m_fnNewChapter, m_fnRecord);
    // Runs even when the menu could not be placed, so the caller is not left waiting.
    if (fnCompleted) fnCompleted();
}

}  // namespace Tovasi::UI
