#include "story/driver/Main.h"

#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::GameFlow {

PLATFORM_REGISTER_COMPONENT(Main)

namespace {
void NotBuilt(const char* what) { Platform::Log::Warning(std::string("Main: ") + what + " is not built yet"); }
}  // namespace

Main::Main() = default;
Main::~Main() = default;

void Main::Awake() {
    SceneSingleton<Main>::Awake();
    NotBuilt("Awake");
}
void Main::Update() {
    if (m_timer.State() == GameFlowTimerState::Running) m_timer.OnTimer();
}
void Main::OnApplicationQuit() { NotBuilt("OnApplicationQuit"); }

bool Main::IsChapterStart(Chapter chapter) const {
    return m_flowData && m_flowData->Chapter == chapter && m_flowData->Step == FlowData::DEFAULT_STEP;
}
bool Main::IsCurrentPuzzle(const std::string& puzzleKey) const { return m_flowManager.CheckCurrentPuzzle(puzzleKey); }
GameFlowId Main::GetCurrentFlowId() const {
    GameFlowInfo* step = m_flowManager.CurrentStep();
    return step ? step->GameFlowId : GameFlowId();
}
void Main::GameStart(float) { NotBuilt("GameStart"); }
void Main::IngameStart_NewChapter(Chapter, float) { NotBuilt("IngameStart_NewChapter"); }
void Main::GameStart_Record() { GameStart(0); }
void Main::TriggerDLCStart(float, Callback) { NotBuilt("TriggerDLCStart"); }
void Main::TriggerDebugGameStart() { NotBuilt("TriggerDebugGameStart"); }
void Main::GoHome(Callback, Callback) { NotBuilt("GoHome"); }
void Main::ExitGame() { NotBuilt("ExitGame"); }
void Main::DelayCall(float, Callback) { NotBuilt("DelayCall"); }
void Main::DelayInvoke(Callback, float) { NotBuilt("DelayInvoke"); }

void Main::InitCommon() { NotBuilt("InitCommon"); }
std::shared_ptr<FlowData> Main::GetFlowData(FlowMode mode) { return std::make_shared<FlowData>(mode); }
std::shared_ptr<FlowData> Main::GetDebugData(const std::string&) const { return std::make_shared<FlowData>(); }
void Main::InitOutgame(Callback) { NotBuilt("InitOutgame"); }
void Main::ShowMenu(bool, bool) { NotBuilt("ShowMenu"); }
void Main::FetchConfigs() { NotBuilt("FetchConfigs"); }
void Main::FetchConfigsCompleted() { NotBuilt("FetchConfigsCompleted"); }
void Main::OpenAppStore() { NotBuilt("OpenAppStore"); }
void Main::ShowDialog_NewDLC(float, Callback) { NotBuilt("ShowDialog_NewDLC"); }
void Main::GameStart_DLC(std::shared_ptr<FlowData>, float) { NotBuilt("GameStart_DLC"); }
void Main::ChangeChapter(FlowMode, Chapter, Chapter, Callback) { NotBuilt("ChangeChapter"); }
void Main::EnterChapter(Chapter) { NotBuilt("EnterChapter"); }
void Main::DisplayNotebook(FlowMode, GameFlowInfo*) { NotBuilt("DisplayNotebook"); }
void Main::UpdateCurrentFlow(FlowMode, GameFlowId) { NotBuilt("UpdateCurrentFlow"); }
void Main::SaveData(FlowMode, std::shared_ptr<FlowData>, bool) { NotBuilt("SaveData"); }
void Main::GameOver(FlowMode) { NotBuilt("GameOver"); }
void Main::ResetDefaultFlowData() { NotBuilt("ResetDefaultFlowData"); }
void Main::EnterHome() { NotBuilt("EnterHome"); }
void Main::UnloadIngame() { NotBuilt("UnloadIngame"); }
void Main::UnloadOutgame() { NotBuilt("UnloadOutgame"); }
void Main::ShowReview() { NotBuilt("ShowReview"); }
void Main::OnGameQuit() { NotBuilt("OnGameQuit"); }

}  // namespace Tovasi::GameFlow
