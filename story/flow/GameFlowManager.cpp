/*
 * Hands the driver's story calls to the flow of one mode, so callers need not hold flows
 * themselves. Calls that take no mode go to whichever flow Mode selects at that moment, so
 * changing Mode redirects them at once. Add has to come before Init and RegisterEvent for the same
 * mode, because those find the flow in the map that Add fills. Commands report a mode without a
 * flow in the log and do nothing, while the small state queries at the end answer with an empty
 * value silently.
 */
#include "story/flow/GameFlowManager.h"

#include "platform/log/Log.h"
#include "platform/serial/Reflect.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::GameFlow {

// On a repeated mode the caller gets the flow already there, still on its first table; the table
// passed in is ignored. Pointers handed out earlier therefore stay valid.
GameFlowBase* GameFlowManager::Add(FlowMode mode, GameFlowSetting* table) {
    if (m_flows.count(mode)) {
        Platform::Log::Error("A story flow for " + Platform::EnumToString(mode) + " is there already");
        return m_flows[mode].get();
    }
    auto& flow = m_flows[mode];
    flow = std::make_unique<GameFlowBase>(mode, table);
    return flow.get();
}

// Uses find because indexing the map would insert an empty entry, which the count check in Add
// would then take for an existing flow.
GameFlowBase* GameFlowManager::Flow(FlowMode mode) const {
    auto found = m_flows.find(mode);
    return found == m_flows.end() ? nullptr : found->second.get();
}

// Still returns null after logging, so each caller has to test the result before using it.
GameFlowBase* GameFlowManager::Require(FlowMode mode, const char* operation) const {
    GameFlowBase* flow = Flow(mode);
    if (!flow)
        Platform::Log::Error(std::string("No story flow for ") + Platform::EnumToString(mode) + " to " + operation);
    return flow;
}

// Works on the given mode, which need not be the one being played.
void GameFlowManager::Init(FlowMode mode, std::shared_ptr<FlowData> record) {
    if (auto* flow = Require(mode, "Init")) flow->Init(std::move(record));
}

// Handlers are appended, so a second call for the same mode adds another set beside the first.
void GameFlowManager::RegisterEvent(FlowMode mode, GameFlowBase::ChangeChapterHandler changeChapter,
                                    GameFlowBase::DisplayNotebookHandler displayNotebook,
                                    GameFlowBase::UpdateCurrentHandler updateCurrent,
                                    GameFlowBase::GameOverHandler gameOver, GameFlowBase::SaveDataHandler saveData) {
    auto* flow = Require(mode, "RegisterEvent");
    if (!flow) return;
    flow->ChangeChapterEvent.push_back(std::move(changeChapter));
    flow->DisplayNotebookEvent.push_back(std::move(displayNotebook));
    flow->UpdateCurrentEvent.push_back(std::move(updateCurrent));
    flow->GameOverEvent.push_back(std::move(gameOver));
    flow->SaveDataEvent.push_back(std::move(saveData));
}

GameFlowInfo* GameFlowManager::GetInfo(FlowMode mode, int id) const {
    auto* flow = Require(mode, "GetInfo");
    return flow ? flow->GetInfo(id) : nullptr;
}

void GameFlowManager::NextFlow(int targetId) {
    // Tested before the lookup, so a locked call logs nothing. Enter, Exit and OnCompleted do not
    // look at the lock and still reach the flow.
    if (IsLock) return;
    if (auto* flow = Require(Mode, "NextFlow")) flow->NextFlow(targetId);
}

void GameFlowManager::OnCompleted(const ActionEvent& action, const std::function<void(const ActionEvent&)>& updateNPC) {
    if (auto* flow = Require(Mode, "OnCompleted")) flow->OnCompleted(action, updateNPC);
}
void GameFlowManager::Enter(const ActionEvent& action) {
    if (auto* flow = Require(Mode, "Enter")) flow->Enter(action);
}
void GameFlowManager::Exit(const ActionEvent& action) {
    if (auto* flow = Require(Mode, "Exit")) flow->Exit(action);
}
void GameFlowManager::HintCurrentFlow() {
    if (auto* flow = Require(Mode, "HintCurrentFlow")) flow->HintCurrentFlow();
}
void GameFlowManager::HintNextFlow() {
    if (auto* flow = Require(Mode, "HintNextFlow")) flow->HintNextFlow();
}
void GameFlowManager::PreloadCurrentFlows() {
    if (auto* flow = Require(Mode, "PreloadCurrentFlows")) flow->PreloadCurrentFlows();
}
void GameFlowManager::PreloadNextFlows() {
    if (auto* flow = Require(Mode, "PreloadNextFlows")) flow->PreloadNextFlows();
}
void GameFlowManager::TriggerFlowEvent(const std::string& value) {
    if (auto* flow = Require(Mode, "TriggerFlowEvent")) flow->TriggerFlowEvent(value);
}
// Only passes the quit to the flow's chapter timing; the flow is not cleared here.
void GameFlowManager::Quit() {
    if (auto* flow = Require(Mode, "Quit")) flow->GameQuit();
}
void GameFlowManager::Clear() {
    if (auto* flow = Require(Mode, "Clear")) flow->Clear();
}

GameFlowId GameFlowManager::GetTransferEnterPanoramic(const std::string& sceneKey) const {
    auto* flow = Require(Mode, "GetTransferEnterPanoramic");
    // Without a flow the answer is id 0, which means no group.
    return flow ? flow->GetTransferEnterPanoramic(sceneKey) : GameFlowId();
}

std::vector<GameFlowInfo*> GameFlowManager::GetPassInfo(const FlowData& record, bool isAllChapters) const {
    auto* flow = Require(Mode, "GetPassInfo");
    return flow ? flow->GetPassInfo(record, isAllChapters) : std::vector<GameFlowInfo*>{};
}

// Returns a copy, so a caller can keep iterating while the flow moves on and changes its own list.
std::vector<int> GameFlowManager::CurrentFlows() const {
    auto* flow = Current();
    return flow ? flow->CurrentFlows() : std::vector<int>{};
}
std::vector<int> GameFlowManager::NextFlows() const {
    auto* flow = Current();
    return flow ? flow->NextFlows() : std::vector<int>{};
}
GameFlowInfo* GameFlowManager::CurrentStep() const {
    auto* flow = Current();
    return flow ? flow->CurrentStep() : nullptr;
}
GameFlowInfo* GameFlowManager::NextStep() const {
    auto* flow = Current();
    return flow ? flow->NextStep() : nullptr;
}
bool GameFlowManager::IS_DEBUG() const {
    auto* flow = Current();
    return flow && flow->IS_DEBUG;
}

// Several groups can be current at once, so one match is enough. With groups 10201 and 10202
// current and only 10202 a puzzle with this key, the loop passes the first and returns true at the
// second. A group without a record is skipped.
bool GameFlowManager::CheckCurrentPuzzle(const std::string& puzzleKey) const {
    auto* flow = Current();
    if (!flow) return false;
    for (int id : flow->CurrentFlows())
        if (auto* group = flow->GetInfo(id); group && group->Type == GameFlowType::Puzzle && group->Value == puzzleKey)
            return true;
    return false;
}

std::string GameFlowManager::DefaultTransition() {
    auto* setting = SettingManager::I()->TransitionSetting();
    // The empty check must precede front(), which is undefined on an empty list.
    if (!setting || setting->Infos.empty()) {
        Platform::Log::Error("The view transition table has no entry for the default transition");
        return "";
    }
    return setting->Infos.front().Key;
}

}  // namespace Tovasi::GameFlow
