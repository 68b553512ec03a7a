#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/BoundOperation.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "storydata/records/StoryTypes.h"
#include "ui/root/UIBase.h"

namespace Platform {
class Dropdown;
class Toggle;
}  // namespace Platform

namespace Tovasi::UI {

// The development panel that starts the game at a chosen step of either story.
class DebugGameFlowUI : public UIBase {
public:
    // Starts the game at the debugger setting's step; installed by the story driver.
    static inline std::function<void()> StartGame;
    // The step ids of a story, in table order (default: the settings' story tables).
    static inline std::function<std::vector<std::string>(GameFlow::FlowMode)> FlowKeys;

    Platform::Ref<Platform::Toggle> m_toggle;
    Platform::Ref<Platform::Dropdown> m_dropdown;
    Platform::Ref<Platform::SceneObject> m_panel;
    std::vector<std::string> m_datas;
    GameFlow::FlowMode m_mode = GameFlow::FlowMode::Ingame;

    void Show();
    void Hidden() { Display(false); }
    void Display(bool isShow);
    void ResetDatas();
    void TriggerResetDatas() { ResetDatas(); }
    void TriggerChangeMode_Ingame();
    void TriggerChangeMode_DLC();
    void TriggerEnterGame();
    void TriggerSwitchPanel();

    template <class V>
    void Reflect(V& v) {
        v("m_toggle", m_toggle);
        v("m_dropdown", m_dropdown);
        v("m_panel", m_panel);
        v("m_datas", m_datas);
        v("m_mode", m_mode);
    }
    static void Bind(Platform::BindTable& b) {
        b("Show", &DebugGameFlowUI::Show);
        b("Hidden", &DebugGameFlowUI::Hidden);
        b("TriggerResetDatas", &DebugGameFlowUI::TriggerResetDatas);
        b("TriggerChangeMode_Ingame", &DebugGameFlowUI::TriggerChangeMode_Ingame);
        b("TriggerChangeMode_DLC", &DebugGameFlowUI::TriggerChangeMode_DLC);
        b("TriggerEnterGame", &DebugGameFlowUI::TriggerEnterGame);
        b("TriggerSwitchPanel", &DebugGameFlowUI::TriggerSwitchPanel);
    }
};

}  // namespace Tovasi::UI
