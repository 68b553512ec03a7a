/*
 * Drives a run of the game from start-up to title menu, into a story, and back again. Waking adds
 * both story flows, installs the hooks through which other modules reach the driver, and loads the
 * common UI, whose completion sets up saves, language, audio and analytics before the menu or the
 * game opens. The starts shown here close the old session, fade the menu out and load the in-game
 * UI. Going home and reaching the end of a story close the session too, then bring the title back.
 * Most steps continue in callbacks, so their order is the order of nesting.
 */
#include "story/driver/Main.h"

#include <charconv>
#include <optional>

#include "online/achievements/AchievementManager.h"
#include "online/analytics/AnalyticRecords.h"
#include "online/analytics/TovasiAnalyticsManager.h"
#include "online/publisher/RateMe.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/device/Screen.h"
#include "platform/log/Log.h"
#include "platform/render/PostProcess.h"
#include "platform/resources/Resources.h"
#include "platform/routines/Routine.h"
#include "platform/serial/Register.h"
#include "puzzles/core/PuzzleBase.h"
#include "puzzles/core/PuzzleHooks.h"
#include "puzzles/core/PuzzleManager.h"
#include "scenes/cinema/CinemaManager.h"
#include "scenes/npc/NPCManager.h"
#include "scenes/panoramic/PanoramicHooks.h"
#include "scenes/panoramic/PanoramicManager.h"
#include "services/audio/BGMManager.h"
#include "services/audio/VibrationManager.h"
#include "services/audio/ZEBAudioManager.h"
#include "services/common/MainScene.h"
#include "services/input/InputManager.h"
#include "services/loading/LoadManager.h"
#include "services/localisation/LanguageManager.h"
#include "services/views/ViewManager.h"
#include "story/driver/GameCollaborators.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/events/LogReporter.h"
#include "storydata/pigments/PigmentCacher.h"
#include "storydata/records/MusicAction.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/settings/SettingManager.h"
#include "ui/menu/MenuHandler.h"
#include "ui/notebook/NotebookManager.h"
#include "ui/notebook/NotebookPuzzlePageBase.h"
#include "ui/root/UIManager.h"

namespace Tovasi::GameFlow {

PLATFORM_REGISTER_COMPONENT(Main)

namespace {

// Walks from the UI manager through the out-of-game UI to the menu object. The result is null as
// soon as one link is absent, for instance while the title UI is not loaded, so callers test it
// and have a way on without a menu.
UI::MenuHandler* Menu() {
    auto* ui = UI::UIManager::I();
    UI::OutgameUI* outgame = ui ? ui->Outgame.Get() : nullptr;
    Platform::SceneObject* menu = outgame ? outgame->Menu() : nullptr;
    return menu ? menu->GetComponent<UI::MenuHandler>() : nullptr;
}

UI::DialogHandler* Dialog() {
    auto* ui = UI::UIManager::I();
    return ui ? ui->Dialog() : nullptr;
}

UI::MaskHandler* IngameMask() {
    auto* ui = UI::UIManager::I();
    return ui && ui->Ingame ? ui->Ingame->Mask() : nullptr;
}

UI::MaskHandler* OutgameMask() {
    auto* ui = UI::UIManager::I();
    return ui && ui->Outgame ? ui->Outgame->Mask() : nullptr;
}

UI::NotebookManager* Notebook() {
    auto* ui = UI::UIManager::I();
    return ui && ui->Ingame ? ui->Ingame->Notebook.Get() : nullptr;
}

// The driver when one exists; never makes one (hooks may run before the main scene stands or
// after it is gone).
Main* Driver() { return Main::HasCreated() ? Main::I() : nullptr; }

// Asks the saves, not m_flowData, which holds the progress of a single story.
bool BothStoriesNew() {
    return DeviceCacher::GetBranchData(FlowMode::Ingame).FlowData()->IsNewGame(FlowMode::Ingame) &&
           DeviceCacher::GetBranchData(FlowMode::DLC).FlowData()->IsNewGame(FlowMode::DLC);
}

}  // namespace

Main::Main() = default;
Main::~Main() = default;

void Main::Awake() {
    SceneSingleton<Main>::Awake();
    Platform::Time::SetTargetFrameRate(SettingManager::I()->DeviceSetting().TargetFPS);
    Platform::Screen::SetSleepTimeout(Platform::Screen::NeverSleep);
    // Both stories reach the game's scenes, notebook, cut-scenes, puzzles, sounds and transitions.
    for (auto [mode, table] : {std::pair{FlowMode::Ingame, SettingManager::I()->IngameFlowSetting()},
                               std::pair{FlowMode::DLC, SettingManager::I()->DLCFlowSetting()}})
        if (GameFlowBase* flow = m_flowManager.Add(mode, table))
            flow->Collaborators = GameCollaborators([self = Platform::Ref<Main>(this)] {
                // The flow keeps this function and may call it when the driver is gone, so the
                // reference is resolved at the time of the call, with Ingame as the answer when
                // nothing is left.
                Main* main = self.Get();
                return main ? main->CurrentMode() : FlowMode::Ingame;
            });
    // The start-up runs once a run: a driver that wakes where the common UI already stands (brought
    // in after the game started) takes over the game as it is.
    auto* ui = UI::UIManager::I();
    // Loading may end after this driver has been destroyed, so the callback tests this reference
    // before it touches the object.
    Platform::Ref<Main> self(this);
    if (ui && !ui->CommonUI)
        ui->LoadCommon([self] {
            if (self) self->InitCommon();
        });
    m_buildSetting = SettingManager::I()->Debugger()->GetBuildSetting();
    InstallHooks();
}

// Fills the static slots that puzzles, scenes, cut-scenes, NPCs, the menu and the notebook call.
// Without a driver or manager, questions get a neutral answer such as false, Ingame or 0, and
// plain requests do nothing. Requests that carry a callback to wait for are the exception, as they
// must still be answered.
void Main::InstallHooks() {
    // Each hook finds the driver again when it runs, so none outlives it with a dangling pointer.
    using Puzzles::PuzzleHooks;
    PuzzleHooks::IsCurrentPuzzle = [](const std::string& key) {
        auto* main = Driver();
        return main && main->IsCurrentPuzzle(key);
    };
    // Without a driver the request counts as cancelled, so a caller that waits for one of the two
    // answers is not left hanging.
    PuzzleHooks::GoHome = [](Callback onConfirm, Callback onCancel) {
        if (auto* main = Driver()) {
            main->GoHome(std::move(onConfirm), std::move(onCancel));
        } else if (onCancel) {
            onCancel();
        }
    };
    PuzzleHooks::AddItem = [](const std::vector<std::string>& keys, Callback onClose) {
        if (auto* notebook = Notebook()) {
            notebook->AddItem(keys, std::move(onClose));
        } else if (onClose) {
            // With no notebook there is nothing to close, so the caller goes on at once instead of
            // waiting for a page that never opens.
            onClose();
        }
    };
    PuzzleHooks::IsNotebookTriggerOpen = [] {
        auto* notebook = Notebook();
        return notebook && notebook->IsTriggerOpen();
    };
    PuzzleHooks::HasItem = [](const std::string& key) {
        auto* notebook = Notebook();
        return notebook && notebook->HasItem(key);
    };
    PuzzleHooks::SetCurrentColor = [](PigmentColor color) { PigmentCacher::SetCurrentColor(color); };

    auto& panoramic = Panoramics::PanoramicHooks::Get();
    panoramic.DelayCall = [](float seconds, Callback action) {
        if (auto* main = Driver()) main->DelayCall(seconds, std::move(action));
    };
    panoramic.CurrentMode = [] {
        auto* main = Driver();
        return main ? main->CurrentMode() : FlowMode::Ingame;
    };
    panoramic.CurrentFlowChapter = [] {
        auto* main = Driver();
        const GameFlowId id = main ? main->GetCurrentFlowId() : GameFlowId();
        // The current step decides the chapter. Id 0 means there is no step, and then the loaded
        // progress decides, with Ch1 as the last resort when there is no driver or no progress.
        if (id.Id != 0) return static_cast<Chapter>(id.Chapter());
        return main && main->CurrentFlowData() ? main->CurrentFlowData()->Chapter : Chapter::Ch1;
    };
    panoramic.IsDriverAlive = [] { return Driver() != nullptr; };
    // Taken from the slot filled above, so this line has to stay below that assignment.
    panoramic.GoHome = PuzzleHooks::GoHome;
    // The driver lives in the main scene: while it exists, that scene is there.
    panoramic.EnsureMainScene = [] {
        if (!Driver()) MainScene::Init();
    };
    panoramic.ShowUI = [](bool show) {
        auto* ui = UI::UIManager::I();
        if (ui && ui->Ingame) ui->Ingame->ShowUI(show);
    };
    panoramic.SetLoadingRatio = [](float ratio) {
        auto* ui = UI::UIManager::I();
        if (auto* loading = ui ? ui->Loading() : nullptr) loading->SetRatio(ratio);
    };

    Cinemas::CinemaUI::ShowOS = [](const std::string& key) {
        auto* ui = UI::UIManager::I();
        if (ui && ui->Ingame) ui->Ingame->ShowOS(key, UI::OSLayer::Lower, 0);
    };
    MusicAction::TriggerMusicAction = [](const std::string& trigger) {
        if (auto* main = Driver()) main->TriggerMusicAction(trigger);
    };
    NPCs::NPCHooks::Get().CurrentFlowId = [] {
        auto* main = Driver();
        return main ? main->GetCurrentFlowId().Id : 0;
    };
    PigmentCacher::CurrentMode = [] {
        auto* main = Driver();
        return main ? main->CurrentMode() : FlowMode::Ingame;
    };
    // Set only while empty: a query that was installed earlier keeps its place, unlike the other
    // slots here, which are overwritten when a new driver wakes.
    if (!PigmentCacher::HasItem) PigmentCacher::HasItem = PuzzleHooks::HasItem;
    UI::NotebookManager::Hooks.GoHome = [] {
        if (auto* main = Driver()) main->GoHome({}, {});
    };
    UI::MenuHandler::Driver.IsChapterStart = [](Chapter chapter) {
        auto* main = Driver();
        return main && main->IsChapterStart(chapter);
    };
    UI::MenuHandler::Driver.TriggerDLCStart = [](float delay, Callback fnCancel) {
        if (auto* main = Driver()) main->TriggerDLCStart(delay, std::move(fnCancel));
    };
    UI::MenuHandler::Driver.ExitGame = [] {
        if (auto* main = Driver()) main->ExitGame();
    };
    // The publisher's rating popup (nothing when the run has no rating manager).
    UI::MenuHandler::Driver.RateMe = [] { Strovi::COGService::RateMe(); };
    UI::DebugGameFlowUI::StartGame = [] {
        if (auto* main = Driver()) main->TriggerDebugGameStart();
    };
    UI::NotebookPuzzlePageBase::IsPassPuzzle = [](const std::string& key) {
        auto* puzzles = Puzzles::PuzzleManager::I();
        return puzzles && puzzles->IsPassPuzzle(key);
    };
    UI::BackHandler::PuzzleLockQuery = [] {
        auto* puzzles = Puzzles::PuzzleManager::I();
        Puzzles::PuzzleBase* active = puzzles ? puzzles->ActivavedPuzzleController() : nullptr;
        // Back is locked only by an active puzzle that disables its back button. With no manager
        // or no active puzzle the answer is false.
        return active && !active->IsBackButtonEnabled();
    };
    UI::IngameUI::DisablePuzzleCameraEffect = [] {
        auto* puzzles = Puzzles::PuzzleManager::I();
        Platform::Camera* camera = puzzles ? puzzles->PuzzleCamera() : nullptr;
        if (!camera) return;
        for (auto* effect : camera->GetComponents<Platform::PostProcessEffect>()) effect->SetEnabled(false);
    };
    LoadManager::CurrentChapter = [] {
        auto* main = Driver();
        if (main && main->CurrentFlowData()) return main->CurrentFlowData()->Chapter;
        // Before the start-up has chosen: the story the saves will choose.
        const bool toDLC = DeviceCacher::GetBranchData(FlowMode::Ingame).FlowData()->IsNewGame(FlowMode::Ingame) &&
                           !DeviceCacher::GetBranchData(FlowMode::DLC).FlowData()->IsNewGame(FlowMode::DLC);
        // Must follow the same rule as the choice in InitCommon. With Ingame new and DLC begun the
        // chapter comes from the DLC save; with both new, or with Ingame begun, it comes from the
        // Ingame save.
        return DeviceCacher::GetChapter(toDLC ? FlowMode::DLC : FlowMode::Ingame);
    };
}

void Main::Update() {
    if (m_timer.State() == GameFlowTimerState::Running) m_timer.OnTimer();
}

void Main::OnApplicationQuit() { OnGameQuit(); }

// True just for progress that stands on the first step of that chapter. A save further into the
// same chapter, or no progress at all, answers false.
bool Main::IsChapterStart(Chapter chapter) const {
    return m_flowData && m_flowData->Chapter == chapter && m_flowData->Step == FlowData::DEFAULT_STEP;
}
bool Main::IsCurrentPuzzle(const std::string& puzzleKey) const { return m_flowManager.CheckCurrentPuzzle(puzzleKey); }
GameFlowId Main::GetCurrentFlowId() const {
    // Between games there may be no current step. The default id is returned then, and the
    // panoramic hook reads an Id of 0 as "no step".
    GameFlowInfo* step = m_flowManager.CurrentStep();
    return step ? step->GameFlowId : GameFlowId();
}
// A time of zero or less runs the action inside this call, before it returns, so callers must be
// ready for that. A positive time goes through a routine of this component, which CloseSession
// stops, so a delay still pending when the game is left does not fire.
void Main::DelayCall(float time, Callback onDelay) {
    if (time <= 0) {
        if (onDelay) onDelay();
        return;
    }
    DelayInvoke(std::move(onDelay), time);
}

namespace {
// Both parameters are taken by value on purpose: the coroutine keeps its own copies across the
// wait, while a reference to the caller's action would dangle by the time it resumes.
Platform::Routine DelayRoutine(Main::Callback action, float delay) {
    co_await Platform::WaitForSeconds{delay};
    if (action) action();
}
}  // namespace

void Main::DelayInvoke(Callback action, float delay) { StartRoutine(DelayRoutine(std::move(action), delay)); }

// Starts a game with a clean slate. The session number changes on opening and on closing, so work
// that remembered a number can tell that its game is over. The game does not count as entered yet,
// as set-up still has to run.
void Main::OpenSession() {
    ++m_session;
    m_sessionOpen = true;
    m_gameEntered = false;
    m_endedPuzzles.clear();
}

// Ends the game in progress and cuts off what could still act for it: routines, session tweens and
// the hint timer. If the session was opened as number 5, the counter reads 6 afterwards, so
// callbacks holding 5 no longer match.
void Main::CloseSession() {
    // Several paths close the session on their way out, for example GoHome and then InitOutgame.
    // The second call must not raise the number again or stop routines that were started in
    // between.
    if (!m_sessionOpen) return;
    ++m_session;
    m_sessionOpen = false;
    m_gameEntered = false;
    // The flow stands still until the next game is entered.
    m_flowManager.IsLock = true;
    StopAllRoutines();
    for (const Platform::TweenPtr& tween : m_sessionTweens)
        if (tween) tween->Kill();
    m_sessionTweens.clear();
    m_timer.Stop();
}

// Runs when the common UI has loaded. The order matters: debugger switches are settled first, then
// the saves are initialised with them, then progress is read for both stories, and only then is a
// story chosen. Input, language and audio follow, and the last step opens the menu or the game.
void Main::InitCommon() {
    m_debugger = SettingManager::I()->Debugger();
    const BuildSetting* build = m_debugger->GetBuildSetting();
    if (!(m_debugger->IsUsingDebuggerSetting && build->Environment == BuildEnvironment::Develop)) {
        // Every build but a development one that asks for its switches starts as players see it.
        m_debugger->Mode = FlowMode::Ingame;
        m_debugger->IsShowLogo = true;
        m_debugger->IsShowMenu = true;
        m_debugger->IsRecordPlayerData = true;
        m_debugger->IsShowLogReport = false;
    }
    LogReporter::SetIsRecord(m_debugger->IsShowLogReport);
    DeviceCacher::Init(m_debugger->IsRecordPlayerData);
    // The debug id replaces the progress only when recording is off and an id is given. A
    // recording run keeps the progress it loaded.
    if (!m_debugger->IsRecordPlayerData && !m_debugger->DebugGameFlowId.empty()) {
        if (auto data = GetDebugData(m_debugger->DebugGameFlowId)) DeviceCacher::ResetData(m_debugger->Mode, *data);
    }
    NPCs::NPCManager::I()->CDTime = m_timeCD;

    std::map<FlowMode, std::shared_ptr<FlowData>> progress;
    // Both stories get their progress and callbacks, whichever is played first. Each lambda
    // captures its own mode, so a callback tells which story raised it even after the active mode
    // has changed.
    for (FlowMode mode : {FlowMode::Ingame, FlowMode::DLC}) {
        std::shared_ptr<FlowData> data = GetFlowData(mode);
        progress[mode] = data;
        m_flowManager.Init(mode, data);
        m_flowManager.RegisterEvent(
            mode,
            [this, mode](Chapter current, Chapter next, Callback resume) {
                ChangeChapter(mode, current, next, std::move(resume));
            },
            [this, mode](GameFlowInfo* group) { DisplayNotebook(mode, group); },
            [this, mode](GameFlowId id) { UpdateCurrentFlow(mode, id); }, [this, mode] { GameOver(mode); },
            [this, mode](std::shared_ptr<FlowData> data, bool isRecord) { SaveData(mode, std::move(data), isRecord); });
    }

    if (!MainScene::IsRunningbyMain || m_debugger->IsShowMenu) {
        // With the menu, or when started from another scene, the saves decide: DLC is chosen only
        // if it has been begun while Ingame is still new. If both are new, or Ingame is begun,
        // Ingame wins. Without the menu the debugger's mode is taken as it is.
        const bool toDLC = progress[FlowMode::Ingame]->IsNewGame(FlowMode::Ingame) &&
                           !progress[FlowMode::DLC]->IsNewGame(FlowMode::DLC);
        m_flowManager.Mode = toDLC ? FlowMode::DLC : FlowMode::Ingame;
    } else {
        m_flowManager.Mode = m_debugger->Mode == FlowMode::DLC ? FlowMode::DLC : FlowMode::Ingame;
    }
    // Shares the very object that was handed to the flow manager above, not a second reading of
    // the save.
    m_flowData = progress[m_flowManager.Mode];

    Inputs::InputManager::I()->Init(DeviceCacher::IsMotion());
    ViewManager::I()->Init();
    auto* language = Languages::LanguageManager::I();
    const std::string saved = DeviceCacher::Language();
    // An empty entry means no language has been chosen yet, so the device's language is used.
    if (saved.empty())
        language->ChangeLanguage(Languages::SystemLanguage{Platform::Application::SystemLanguage()});
    else
        language->ChangeLanguage(saved);
    Audio::ZEBAudioManager::I()->Init();
    // Needs the language settled above, because the voice assets follow its Voice() value.
    Audio::ZEBAudioManager::I()->ChangeVoiceAssetsRefs(language->Voice());

    auto* analytics = Analytics::TovasiAnalyticsManager::I();
    analytics->RegisterQuitAnalytic(
        Analytics::TovasiAnalyticsManager::QuitAnalytic::Lambda([this] { SendLeaveFlow(); }, this));
    analytics->RegisterQuitAnalytic(
        Analytics::TovasiAnalyticsManager::QuitAnalytic::Lambda([] { SendLeavePuzzle(); }, this));
    Audio::VibrationManager::I()->Init();
    DLCCacher::Init();
    if (m_buildSetting && m_buildSetting->IsAchievement) Achievement::AchievementManager::I()->Init();

    // Started from another scene, the run has its common services and the NPCs of the chapter, but
    // stops here: no title menu is opened and no story is entered.
    if (!MainScene::IsRunningbyMain) {
        Platform::Log::Info("不是從Main進入，不會觸發正式流程喔！");
        NPCs::NPCManager::I()->Init(m_flowData->Chapter);
        return;
    }
    // The version gate asks the service that the content names (none: offline).
    Common::ConfigureRemoteServices();
    auto* ui = UI::UIManager::I();
    if (m_debugger->IsShowMenu) {
        ui->LoadOutgame([this] { InitOutgame([this] { ShowMenu(m_debugger->IsShowLogo, false); }); });
    } else {
        // Skips the title and goes straight from set-up to the next step of the flow. Mode and
        // progress are read when loading ends, not when it is requested.
        ui->LoadIngame([this] { InitGame(m_flowManager.Mode, m_flowData, [this] { NextFlow(); }); });
    }
}

// Returns progress the flow can stand on. A save is kept only if its position is not 0 and the
// story's table knows that id; an id that has left the table would give the flow no step to start
// from. Otherwise this story's save is reset and read again, so the caller gets the new data and
// not the rejected object.
std::shared_ptr<FlowData> Main::GetFlowData(FlowMode mode) {
    std::shared_ptr<FlowData> data = DeviceCacher::GetBranchData(mode).FlowData();
    const int id = data ? data->PositionId() : 0;
    if (data && id != 0 && m_flowManager.GetInfo(mode, id)) return data;
    Platform::Log::Warning(std::string("Not Find GamFlowId = ") + std::to_string(id));
    DeviceCacher::ResetData(mode);
    return DeviceCacher::GetBranchData(mode).FlowData();
}

// Builds progress from a typed group id. The whole text must be a non-negative number: "12a" fails
// because parsing stops before the end, "-3" fails the sign test, and a number too large for int
// fails with an error code.
std::shared_ptr<FlowData> Main::GetDebugData(const std::string& id) const {
    int value = 0;
    const char* end = id.data() + id.size();
    auto [ptr, ec] = std::from_chars(id.data(), end, value);
    if (id.empty() || ec != std::errc() || ptr != end || value < 0) {
        Platform::Log::Error("DebugGameFlowId is not a group id: \"" + id + "\"; the story starts anew");
        return std::make_shared<FlowData>(m_flowManager.Mode);
    }
    const GameFlowId flowId(value);
    auto data = std::make_shared<FlowData>(static_cast<Chapter>(flowId.Chapter()), flowId.Step());
    // Marks the groups before the wanted one as passed, so the step resumes there. For group 3 the
    // ids of groups 1 and 2 are added; for group 1 the list stays empty.
    for (int g = 1; g < flowId.Group(); ++g)
        data->PassGroups.push_back(GameFlowId(flowId.Chapter(), flowId.Step(), g).Id);
    return data;
}

std::string Main::Text(const std::string& key) { return Languages::LanguageManager::I()->GetMessage(key); }

// Prepares the title menu and calls fnCompleted once it is ready to be shown. The out-of-game UI
// must be loaded before; if it is not, the error is logged and fnCompleted is not called.
void Main::InitOutgame(Callback fnCompleted) {
    // The title menu is outside every game.
    CloseSession();
    Inputs::InputManager::I()->SetInputFXMode(Inputs::InputFXMode::Outgame);
    // Not redundant: CloseSession returns early when no session is open, as on the first start,
    // and then leaves the lock untouched.
    m_flowManager.IsLock = true;
    auto* ui = UI::UIManager::I();
    if (!ui || !ui->Outgame) {
        Platform::Log::Error("Main: the out-of-game UI is not loaded; the title menu cannot open");
        return;
    }
    ui->Outgame->Init(
        m_flowData->Chapter, [this](Chapter chapter, float delay) { IngameStart_NewChapter(chapter, delay); },
        [this] { GameStart_Record(); },
        [this, fnCompleted] {
            auto* root = UI::UIManager::I();
            // When the build shows the debug UI, completion waits until that UI has loaded. The
            // return keeps fnCompleted from running a second time below.
            if (m_buildSetting && m_buildSetting->IsShowDebugUI && root) {
                root->LoadDebug([fnCompleted] {
                    auto* manager = UI::UIManager::I();
                    if (manager && manager->DebugUI) manager->DebugUI->Show();
                    if (fnCompleted) fnCompleted();
                });
                return;
            }
            if (fnCompleted) fnCompleted();
        });
}

// Shows the title either behind the opening logo or directly. The review question belongs to the
// direct way; the end of the main story asks for it with isShowLogo false. Either way the version
// gate runs only after the menu has faded in.
void Main::ShowMenu(bool isShowLogo, bool isShowReview) {
    const bool isNewGame = BothStoriesNew();
    auto* ui = UI::UIManager::I();
    if (isShowLogo && ui && ui->CommonUI) {
        ui->CommonUI->ShowOpening([this, isNewGame] {
            // The menu starts to fade in before the black mask is lifted, so that the screen does
            // not open on an empty title.
            if (auto* menu = Menu()) menu->FadeIn(true, isNewGame, [this] { FetchConfigs(); });
            if (auto* mask = OutgameMask()) mask->OnBlack(false);
        });
        return;
    }
    auto* menu = Menu();
    if (!menu) {
        Platform::Log::Error("Main: no title menu to show");
        return;
    }
    menu->FadeIn(true, isNewGame, [this, isShowReview] {
        if (isShowReview) ShowReview();
        FetchConfigs();
    });
}

void Main::FetchConfigs() {
    if (!m_config) {
        Platform::Log::Warning("Main: no remote settings in the main scene; the version gate lets the game in");
        return;
    }
    m_config->FetchConfigs(m_buildSetting ? m_buildSetting->IsBelvoran : true, [this] { FetchConfigsCompleted(); });
}

// Turns the verdict of the version gate into a dialog, or into nothing when the player may go on.
// The environment is used only for the log line, so its fallback to Develop does not affect the
// verdict.
void Main::FetchConfigsCompleted() {
    if (!m_config) return;
    const Common::VerifyResult result = m_config->VerifyResult;
    const BuildEnvironment environment = m_buildSetting ? m_buildSetting->Environment : BuildEnvironment::Develop;
    Platform::Log::Info(Platform::EnumToString(environment) + " 驗證結果：" + Platform::EnumToString(result));
    auto* dialog = Dialog();
    if (!dialog) return;
    switch (result) {
        case Common::VerifyResult::NoNetwork:
            // The next attempt starts only after the dialog has hidden, since another failure has
            // to ask for the same dialog again. This repeats until a fetch gives a different
            // verdict.
            dialog->Refresh(Text(m_resultNoNetwork),
                            [this, dialog] { dialog->Hidden(false, [this] { FetchConfigs(); }); });
            break;
        case Common::VerifyResult::ExitGame:
            dialog->Confirm(Text(m_resultExitGame),
                            [dialog] { dialog->Hidden(false, [] { Platform::Application::Quit(); }); });
            break;
        case Common::VerifyResult::ForcedUpdate:
            // The dialog stays while the store page is open. A store address that cannot be
            // opened would leave a button that does nothing over a locked menu: it quits instead.
            dialog->Confirm(Text(m_resultForcedUpdate), [this, dialog] {
                if (!OpenAppStore()) dialog->Hidden(false, [] { Platform::Application::Quit(); });
            });
            break;
        case Common::VerifyResult::ReminderUpdate:
            // Unlike a forced update, this one can be declined. The dialog also closes when the
            // store cannot be opened, so the player still reaches the menu.
            dialog->All(
                Text(m_resultReminderUpdate),
                [this, dialog] {
                    if (!OpenAppStore()) dialog->Hidden(true);
                },
                [dialog] { dialog->Hidden(true); });
            break;
        // An unknown verdict is treated like a pass: no dialog appears and the menu stays usable.
        case Common::VerifyResult::EnterGame:
        case Common::VerifyResult::Unknown:
            break;
    }
}

bool Main::OpenAppStore() {
    // Only a secure store address from the remote settings is opened; the rest is logged.
    return Common::OpenAppStore(m_config ? m_config->StoreUrl : std::string());
}

// Starts the story currently selected in m_flowManager.Mode and m_flowData, so callers set both
// first. They are copied before the fade, and a later change of the members does not alter which
// game is entered.
void Main::GameStart(float delay) {
    CloseSession();
    const FlowMode mode = m_flowManager.Mode;
    std::shared_ptr<FlowData> data = m_flowData;
    if (auto* menu = Menu()) {
        menu->FadeOut_Mask(delay, [this, mode, data] { EnterFromMenu(mode, data); });
        return;
    }
    // Without a menu there is nothing to fade, so the game is entered at once and the delay is not
    // used.
    EnterFromMenu(mode, data);
}

void Main::EnterFromMenu(FlowMode mode, std::shared_ptr<FlowData> data) {
    auto* ui = UI::UIManager::I();
    if (!ui) return;
    // The loading screen goes up before the in-game UI is requested, so it covers both the loading
    // and the set-up. EnterGame is passed on as the continuation of InitGame.
    if (auto* loading = ui->Loading()) loading->Show(true, 0, {});
    ui->LoadIngame([this, mode, data] { InitGame(mode, data, [this] { EnterGame(); }); });
}

// Begins a chapter of the main story from its first step. The flow manager and m_flowData must
// share the new progress before GameStart copies it.
void Main::IngameStart_NewChapter(Chapter chapter, float delay) {
    m_flowData = std::make_shared<FlowData>(chapter, FlowData::DEFAULT_STEP);
    m_flowManager.Mode = FlowMode::Ingame;
    m_flowManager.Init(FlowMode::Ingame, m_flowData);
    GameStart(delay);
}

void Main::GameStart_Record() { GameStart(0); }

// Three cases. If the main story has been begun, the player is asked first, because a new DLC game
// resets every save. If both stories are new, the DLC starts without a question. If only the DLC
// has been begun, the player may continue it, and declining leads to the question about a new one.
void Main::TriggerDLCStart(float delay, Callback fnCancalEvent) {
    DLCCacher::Init();
    if (!DeviceCacher::GetBranchData(FlowMode::Ingame).FlowData()->IsNewGame(FlowMode::Ingame)) {
        ShowDialog_NewDLC(delay, std::move(fnCancalEvent));
        return;
    }
    std::shared_ptr<FlowData> saved = DeviceCacher::GetBranchData(FlowMode::DLC).FlowData();
    if (saved->IsNewGame(FlowMode::DLC)) {
        GameStart_DLC(std::make_shared<FlowData>(FlowMode::DLC), delay);
        return;
    }
    auto* dialog = Dialog();
    if (!dialog) return;
    dialog->All(
        Text(m_dialogContinueDLC),
        [this, dialog, saved, delay] {
            dialog->Hidden(true);
            GameStart_DLC(saved, delay);
        },
        [this, dialog, delay, fnCancalEvent] {
            // The second question waits until the first has hidden, because both use the same
            // dialog.
            dialog->Hidden(false, [this, delay, fnCancalEvent] { ShowDialog_NewDLC(delay, fnCancalEvent); });
        });
}

void Main::ShowDialog_NewDLC(float delay, Callback fnCancalEvent) {
    auto* dialog = Dialog();
    if (!dialog) return;
    dialog->All(
        Text(m_dialogNewDLC),
        [this, dialog, delay] {
            dialog->Hidden(true);
            // Clears the progress of both stories, not just the DLC's. It happens only on
            // confirmation; declining leaves the saves as they are and reports back through the
            // cancel callback.
            DeviceCacher::ResetAllDatas();
            GameStart_DLC(std::make_shared<FlowData>(FlowMode::DLC), delay);
        },
        [dialog, fnCancalEvent] {
            if (fnCancalEvent) fnCancalEvent();
            dialog->Hidden(true);
        });
}

// The counterpart of GameStart for the DLC: the mode is fixed, and the progress travels as an
// argument through the fade and loading to InitGame.
void Main::GameStart_DLC(std::shared_ptr<FlowData> data, float delay) {
    CloseSession();
    if (auto* menu = Menu()) {
        menu->FadeOut_Mask(delay, [this, data] { EnterFromMenu(FlowMode::DLC, data); });
        return;
    }
    EnterFromMenu(FlowMode::DLC, data);
}

void Main::TriggerDebugGameStart() {
    if (!m_debugger) return;
    const FlowMode mode = m_debugger->Mode == FlowMode::DLC ? FlowMode::DLC : FlowMode::Ingame;
    // Set before GetDebugData, which falls back to a new game of the manager's current mode when
    // the id cannot be read.
    m_flowManager.Mode = mode;
    m_flowData = GetDebugData(m_debugger->DebugGameFlowId);
    m_flowManager.Init(mode, m_flowData);
    if (mode == FlowMode::Ingame) DeviceCacher::ResetData(FlowMode::Ingame, *m_flowData);
    GameStart(0);
}

// Records the finished chapter before anything of the next one is touched. The flow is then
// unlocked and the new chapter entered before the flow resumes, and listeners hear of the change
// last.
void Main::ChangeChapter(FlowMode mode, Chapter current, Chapter next, Callback fnChangeChapterEvent) {
    DeviceCacher::SavePassChapter(mode, current, false);
    m_flowManager.IsLock = false;
    EnterChapter(next);
    if (fnChangeChapterEvent) fnChangeChapterEvent();
    DomainEvents::Raise(ChapterChangeEvent(next));
}

// Brings in the NPCs, scene and puzzles of a chapter. The puzzle set-up is handed to the scene
// switch as a callback; if the switch is accepted, this method returns at once so that the puzzles
// are not set up twice.
void Main::EnterChapter(Chapter chapter) {
    NPCs::NPCManager::I()->Init(chapter);
    auto initPuzzles = [chapter] {
        if (auto* puzzles = Puzzles::PuzzleManager::I()) puzzles->Init(chapter, false);
        Platform::Resources::UnloadUnusedAssets();
    };
    auto* panoramic = Panoramics::PanoramicManager::I();
    if (panoramic && panoramic->SwitchPanoramic(false, panoramic->GetPanoramic(chapter), initPuzzles, 0)) return;
    // A chapter without a scene the manager knows is logged there; its puzzles still come in.
    initPuzzles();
}

// Picks the notebook state that suits the step about to play. The optional stays empty when the
// notebook should be left as the player has it, which is also the result for step types not named
// here.
void Main::DisplayNotebook(FlowMode mode, GameFlowInfo* current) {
    if (!current) return;
    auto* notebook = Notebook();
    if (!notebook) return;
    std::optional<UI::NotebookState> state;
    switch (current->Type) {
        case GameFlowType::Cinema:
        case GameFlowType::Quote:
            state = UI::NotebookState::Hidden;
            break;
        case GameFlowType::NPC_Click:
            state = UI::NotebookState::Icon;
            break;
        case GameFlowType::Puzzle:
            if (current->IsAuto) {
                // Only the main story opens the notebook by itself for an automatic puzzle; in the
                // DLC it stays as it is.
                if (mode != FlowMode::Ingame) break;
                auto* puzzles = Puzzles::PuzzleManager::I();
                const PuzzleInfo* info = puzzles ? puzzles->GetInfo(current->Value) : nullptr;
                // Opens the notebook only for puzzles whose own state is Puzzle, and not when it
                // is already opening.
                if (info && info->NotebookState == UI::NotebookState::Puzzle && !notebook->IsOpening())
                    state = UI::NotebookState::Open;
            } else if (notebook->IsTriggerOpen()) {
                state = UI::NotebookState::Icon;
            }
            break;
        default:
            break;
    }
    if (state) notebook->SwitchStateForStory(*state, true);
}

// Only puzzle steps matter here. The id is looked up in the table of the given story, and an
// unknown id or another step type changes nothing.
void Main::UpdateCurrentFlow(FlowMode mode, GameFlowId id) {
    GameFlowInfo* info = m_flowManager.GetInfo(mode, id.Id);
    if (!info || info->Type != GameFlowType::Puzzle) return;
    NPCs::NPCManager::I()->UpdateState_TurnToPuzzle(info->Value);
    if (auto* puzzles = Puzzles::PuzzleManager::I()) puzzles->CurrentPuzzle(info->Value);
}

void Main::SaveData(FlowMode mode, std::shared_ptr<FlowData> data, bool isRecord) {
    DeviceCacher::SaveFlowData(mode, std::move(data), isRecord);
}

// Closes the session before anything else, so that no routine or timer of the finished story acts
// during the ending. The way back to the title is built as a callback: the DLC goes there
// directly, the main story through the ending screen and on to the review question.
void Main::GameOver(FlowMode mode) {
    Platform::Log::Info(mode == FlowMode::DLC ? "DLC 結束啦！！！！！" : "Ingame 結束啦！！！！！");
    CloseSession();
    // Has to come before ResetDefaultFlowData below, which replaces m_flowData and with it the
    // chapter that was finished.
    if (m_flowData) DeviceCacher::SavePassChapter(mode, m_flowData->Chapter, false);
    auto* ui = UI::UIManager::I();
    UI::IngameUI* ingame = ui ? ui->Ingame.Get() : nullptr;
    Callback afterGameOver;
    if (mode == FlowMode::DLC) {
        afterGameOver = [this] {
            auto* root = UI::UIManager::I();
            if (!root) return;
            root->LoadOutgame([this] {
                InitOutgame([this] {
                    // The mask is reached through the in-game UI, so it has to be cleared before
                    // that UI is unloaded.
                    if (auto* mask = IngameMask()) mask->OnBlack(false);
                    UnloadIngame();
                    ShowMenu(false, false);
                });
            });
        };
    } else {
        afterGameOver = [this] {
            auto* root = UI::UIManager::I();
            if (!root || !root->CommonUI) return;
            root->CommonUI->ShowEnding(
                [this] {
                    if (auto* mask = IngameMask()) mask->OnBlack(false);
                    UnloadIngame();
                },
                [this] {
                    if (auto* manager = UI::UIManager::I())
                        manager->LoadOutgame([this] { InitOutgame([this] { ShowMenu(false, true); }); });
                });
        };
    }
    if (ingame)
        ingame->GameOver(afterGameOver);
    else
        afterGameOver();
    // Kept out of the callback, so the reset does not wait for the ending: a run that quits while
    // the ending plays has already had its progress reset.
    ResetDefaultFlowData();
}

// Clears both stories and selects the main one again. The manager gets the same new object as
// m_flowData, so the menu and the flow agree on where the story stands.
void Main::ResetDefaultFlowData() {
    DeviceCacher::ResetAllDatas();
    m_flowManager.Mode = FlowMode::Ingame;
    m_flowData = GetFlowData(FlowMode::Ingame);
    m_flowManager.Init(FlowMode::Ingame, m_flowData);
}

// Asks before leaving the game. Every refusal, be it too early, without a dialog or by the
// player's choice, calls fnCancelEvent if there is one, so a caller that paused something can
// resume it.
void Main::GoHome(Callback fnConfirmEvent, Callback fnCancelEvent) {
    if (!IsGameEntered()) {
        // On the loading screen the game is still being set up; the way home waits for it.
        Platform::Log::Info("[Main] The way home is refused until the game has been entered", this);
        if (fnCancelEvent) fnCancelEvent();
        return;
    }
    auto* dialog = Dialog();
    if (!dialog) {
        if (fnCancelEvent) fnCancelEvent();
        return;
    }
    dialog->All(
        Text(m_dialogHome),
        [this, dialog, fnConfirmEvent] {
            dialog->Hidden(false);
            if (fnConfirmEvent) fnConfirmEvent();
            // A question answered after the game was left (or twice) goes nowhere.
            if (!IsGameEntered()) return;
            // The game stops here: a passage or puzzle must not finish behind the fade and save.
            CloseSession();
            EnterHome();
        },
        [dialog, fnCancelEvent] {
            dialog->Hidden(true);
            if (fnCancelEvent) fnCancelEvent();
        });
}

// Fades to black and swaps the UIs behind it. The caller has closed the session already, so no
// story step can interrupt the fade. Without an in-game mask the swap runs immediately.
void Main::EnterHome() {
    if (auto* bgm = Audio::BGMManager::I()) bgm->StopBGM(6);
    auto backHome = [this] {
        m_timer.Stop();
        if (auto* puzzles = Puzzles::PuzzleManager::I()) puzzles->UnloadAll();
        if (auto* views = ViewManager::I()) views->ResetViews();
        Inputs::InputManager::I()->UnLock();
        auto* ui = UI::UIManager::I();
        if (!ui) return;
        ui->LoadOutgame([this] {
            // The flow is ended only once the title UI has loaded, and before InitOutgame prepares
            // the menu.
            m_flowManager.Quit();
            InitOutgame([this] {
                // The menu is requested first, then the masks and the letter box are lifted.
                // Unloading comes last, because IngameMask can find its mask only while the
                // in-game UI exists.
                ShowMenu(false, false);
                if (auto* dialog = Dialog()) dialog->Mask(false);
                if (auto* mask = IngameMask()) mask->OnBlack(false);
                auto* root = UI::UIManager::I();
                if (auto* letterBox = root ? root->LetterBox() : nullptr) letterBox->Hide();
                UnloadIngame();
            });
        });
    };
    Inputs::InputManager::I()->IngameClickFX().ClearPool();
    if (auto* mask = IngameMask()) {
        mask->OnEaseBlack(true, 2, 0.5f, Platform::Ease::Linear, backHome);
        return;
    }
    backHome();
}

// Shared by the ways back to the title. Each manager is tested separately, so one that is absent
// does not keep the others from unloading.
void Main::UnloadIngame() {
    // A puzzle that stays on screen until back (the kitchen painting) belongs to the game left.
    if (auto* puzzles = Puzzles::PuzzleManager::I()) puzzles->UnloadAll();
    if (auto* ui = UI::UIManager::I()) ui->UnloadIngame();
    if (auto* panoramic = Panoramics::PanoramicManager::I()) panoramic->UnloadCurrentScene();
    RemoveEventListener();
}

void Main::UnloadOutgame() {
    auto* ui = UI::UIManager::I();
    if (!ui) return;
    ui->UnloadOutgame();
    // Mirrors InitOutgame, which loads the debug UI under the same build switch; the extra test
    // covers a debug UI that has not arrived.
    if (m_buildSetting && m_buildSetting->IsShowDebugUI && ui->DebugUI) ui->UnloadDebug();
}

void Main::ShowReview() {
    auto* dialog = Dialog();
    if (!dialog) return;
    dialog->All(
        Text(m_dialogReview),
        [this, dialog] {
            // The store flow starts once the question has faded: a dialog asked for while the
            // panel fades is dropped, and the store's error must be seen.
            dialog->Hidden(true, [this] {
                if (m_review) m_review->StartRoutine(m_review->Review_Android());
            });
        },
        [dialog] { dialog->Hidden(true); });
}

// Only asks and requests the quit. Ending the flow and sending the analytics is left to
// OnApplicationQuit.
void Main::ExitGame() {
    auto* dialog = Dialog();
    if (!dialog) return;
    dialog->All(
        Text(m_dialogExit),
        [dialog] {
            dialog->Hidden(false);
            Platform::Application::Quit();
        },
        [dialog] { dialog->Hidden(true); });
}

void Main::OnGameQuit() {
    m_flowManager.Quit();
    if (auto* analytics = Analytics::TovasiAnalyticsManager::I()) analytics->SendOnQuitAnalytics();
}

// Reports the step at which the player leaves. Without a current step there is no position to
// report, so nothing is sent.
void Main::SendLeaveFlow() const {
    GameFlowInfo* step = m_flowManager.CurrentStep();
    if (!step) return;
    Analytics::LeaveFlowData data;
    data.GameFlowId = step->GameFlowId.ToString();
    Analytics::TovasiAnalyticsManager::I()->Send("Player", "LeaveFlow", data);
}

// Needs no driver state, as the active puzzle is asked from its manager. An empty key means that
// no puzzle is open, and then no record is sent.
void Main::SendLeavePuzzle() {
    auto* puzzles = Puzzles::PuzzleManager::I();
    const std::string key = puzzles ? puzzles->ActivatedPuzzleKey() : std::string();
    if (key.empty()) return;
    Analytics::LeavePuzzleData data;
    data.Key = key;
    Analytics::TovasiAnalyticsManager::I()->Send("Player", "LeavePuzzle", data);
}

}  // namespace Tovasi::GameFlow
