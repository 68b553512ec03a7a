/*
 * Fills a dropdown with the step ids of the selected story and starts the game at the chosen one.
 * Changing the mode rebuilds the list; entering the game writes mode and id to the debugger
 * setting before StartGame is called.
 */
#include "ui/root/DebugGameFlowUI.h"

#include "platform/serial/Register.h"
#include "platform/ui/Dropdown.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::UI {

PLATFORM_REGISTER_COMPONENT(DebugGameFlowUI)

// ---- game-flow panel ----

void DebugGameFlowUI::ResetDatas() {
    m_datas = FlowKeys ? FlowKeys(m_mode) : SettingManager::I()->GetFlowKeys(m_mode);
    if (Platform::Dropdown* list = m_dropdown.Get()) {
        // The options keep the order of m_datas, since TriggerEnterGame uses the dropdown's index
        // to look up the id.
        list->ClearOptions();
        list->AddOptions(m_datas);
    }
}

void DebugGameFlowUI::Show() {
    ResetDatas();
    Display(true);
}

void DebugGameFlowUI::Display(bool isShow) {
    if (Platform::SceneObject* panel = m_panel.Get()) panel->SetActive(isShow);
}

void DebugGameFlowUI::TriggerSwitchPanel() {
    // Only toggles visibility; unlike Show, it does not reload the ids.
    if (Platform::SceneObject* panel = m_panel.Get()) panel->SetActive(!panel->ActiveSelf());
}

void DebugGameFlowUI::TriggerChangeMode_Ingame() {
    m_mode = GameFlow::FlowMode::Ingame;
    ResetDatas();
}

void DebugGameFlowUI::TriggerChangeMode_DLC() {
    m_mode = GameFlow::FlowMode::DLC;
    ResetDatas();
}

void DebugGameFlowUI::TriggerEnterGame() {
    Display(false);
    if (DebuggerSetting* debugger = SettingManager::I()->Debugger()) {
        debugger->Mode = m_mode;
        const Platform::Dropdown* list = m_dropdown.Get();
        const int index = list ? list->Value() : 0;
        // Without a dropdown the index is 0, the first id; an empty list or an index out of range
        // gives an empty id.
        debugger->DebugGameFlowId =
            index >= 0 && index < static_cast<int>(m_datas.size()) ? m_datas[index] : std::string();
    }
    if (StartGame) StartGame();
}

}  // namespace Tovasi::UI
