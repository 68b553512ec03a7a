#pragma once

#include <map>
#include <memory>
#include <string>

#include "story/flow/GameFlowBase.h"

namespace Tovasi::GameFlow {

// The driver's one handle on the story flows: one flow per mode, the mode being played, and the
// lock that holds the story still while the title menu is shown.
class GameFlowManager {
public:
    FlowMode Mode = FlowMode::Ingame;
    // While set, NextFlow is dropped (not deferred): the driver calls it again after clearing.
    bool IsLock = false;

    // A mode is added once; a second Add is refused with an error.
    GameFlowBase* Add(FlowMode mode, GameFlowSetting* table);
    // The flow of a mode, or none.
    GameFlowBase* Flow(FlowMode mode) const;
    GameFlowBase* Current() const { return Flow(Mode); }

    void Init(FlowMode mode, std::shared_ptr<FlowData> record);
    void RegisterEvent(FlowMode mode, GameFlowBase::ChangeChapterHandler changeChapter,
                       GameFlowBase::DisplayNotebookHandler displayNotebook,
                       GameFlowBase::UpdateCurrentHandler updateCurrent, GameFlowBase::GameOverHandler gameOver,
                       GameFlowBase::SaveDataHandler saveData);
    GameFlowInfo* GetInfo(FlowMode mode, int id) const;

    void NextFlow(int targetId);
    void OnCompleted(const ActionEvent& action, const std::function<void(const ActionEvent&)>& updateNPC);
    void Enter(const ActionEvent& action);
    void Exit(const ActionEvent& action);
    void HintCurrentFlow();
    void HintNextFlow();
    void PreloadCurrentFlows();
    void PreloadNextFlows();
    void TriggerFlowEvent(const std::string& value);
    void Quit();
    void Clear();
    GameFlowId GetTransferEnterPanoramic(const std::string& sceneKey) const;
    std::vector<GameFlowInfo*> GetPassInfo(const FlowData& record, bool isAllChapters) const;

    std::vector<int> CurrentFlows() const;
    std::vector<int> NextFlows() const;
    GameFlowInfo* CurrentStep() const;
    GameFlowInfo* NextStep() const;
    bool IS_DEBUG() const;
    bool CheckCurrentPuzzle(const std::string& puzzleKey) const;
    // The key of the first view transition of the transition table, "" when it has none.
    static std::string DefaultTransition();

private:
    // Logs an operation for a mode without a flow: the driver adds both modes at its creation.
    GameFlowBase* Require(FlowMode mode, const char* operation) const;

    std::map<FlowMode, std::unique_ptr<GameFlowBase>> m_flows;
};

}  // namespace Tovasi::GameFlow
