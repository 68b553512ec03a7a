#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../../ui/UITestSupport.h"
#include "online/OnlineReport.h"
#include "online/review/ReviewController.h"
#include "platform/core/Time.h"
#include "platform/device/DeviceServices.h"
#include "platform/device/Screen.h"
#include "platform/log/Log.h"
#include "platform/net/RemoteSettings.h"
#include "platform/resources/Resources.h"
#include "services/common/MainScene.h"
#include "services/localisation/LanguageManager.h"
#include "story/driver/Main.h"
#include "storydata/events/DomainEvents.h"
#include "services/input/InputManager.h"
#include "storydata/settings/FlowTransferSetting.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/settings/SettingManager.h"
#include "ui/menu/MenuHandler.h"
#include "ui/overlays/DialogHandler.h"

using namespace Tovasi;
using namespace Tovasi::GameFlow;

namespace {

// The driver on the demo content: the UI manager of the UI tests, the driver on its own object,
// and the debugger and build switches set by each test before the driver wakes.
class MainTest : public UITest::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        debugger = SettingManager::I()->Debugger();
        build = debugger->GetBuildSetting();
    }

    // Makes the driver and lets it start until the common UI is in and the next screen asked for.
    void Start(int frames = 10) {
        main = Platform::SceneObject::Create("_Main")->AddComponent<Main>();
        // The common UI arrives through the loading queue, never while the driver wakes.
        EXPECT_EQ(main->Debugger(), nullptr);
        Frames(frames);
    }

    // Writes a position into a mode's branch as an earlier run would have left it.
    static void Save(FlowMode mode, const FlowData& data) {
        DeviceCacher::Init(true);
        DeviceCacher::ResetData(mode, data);
    }

    DebuggerSetting* debugger = nullptr;
    BuildSetting* build = nullptr;
    Main* main = nullptr;
};

// A shipped build whose asset asks for its debug switches still starts with logo, menu and saving:
// the switches are put back once the common UI is in, and the title menu is loaded next.
TEST_F(MainTest, ReleaseBuildForcesLogoMenuAndSaving) {
    build->Environment = BuildEnvironment::Release;
    debugger->IsUsingDebuggerSetting = true;
    debugger->IsShowMenu = false;
    debugger->IsShowLogo = false;
    debugger->IsRecordPlayerData = false;
    debugger->IsShowLogReport = true;
    debugger->Mode = FlowMode::DLC;
    Start(0);
    // Creation: frame rate and screen set, both tables registered.
    EXPECT_EQ(Platform::Time::TargetFrameRate(), SettingManager::I()->DeviceSetting().TargetFPS);
    EXPECT_EQ(Platform::Screen::SleepTimeout(), Platform::Screen::NeverSleep);
    // Both stories reach the game: the transition tail and the item delivery among the rest.
    for (FlowMode mode : {FlowMode::Ingame, FlowMode::DLC}) {
        GameFlowBase* flow = main->FlowManager().Flow(mode);
        ASSERT_TRUE(flow);
        EXPECT_TRUE(flow->Collaborators.SetTransitionTail);
        EXPECT_TRUE(flow->Collaborators.AddItems);
        EXPECT_TRUE(flow->Collaborators.SwitchPanoramic);
    }
    Frames(10);
    ASSERT_EQ(main->Debugger(), debugger);
    EXPECT_TRUE(debugger->IsShowMenu);
    EXPECT_TRUE(debugger->IsShowLogo);
    EXPECT_TRUE(debugger->IsRecordPlayerData);
    EXPECT_FALSE(debugger->IsShowLogReport);
    EXPECT_EQ(debugger->Mode, FlowMode::Ingame);
    EXPECT_TRUE(DeviceCacher::IsRecord());
    EXPECT_TRUE(ui->Outgame);
    EXPECT_FALSE(ui->Ingame);
    EXPECT_TRUE(main->FlowManager().IsLock);
}

// A development build that asks for its switches keeps them: no menu, straight into the game.
TEST_F(MainTest, DevelopBuildKeepsItsSwitches) {
    build->Environment = BuildEnvironment::Develop;
    debugger->IsUsingDebuggerSetting = true;
    debugger->IsShowMenu = false;
    debugger->IsRecordPlayerData = false;
    Start();
    ASSERT_TRUE(main->Debugger());
    EXPECT_FALSE(debugger->IsShowMenu);
    EXPECT_FALSE(DeviceCacher::IsRecord());
    EXPECT_FALSE(ui->Outgame);
    EXPECT_TRUE(ui->Ingame);
}

// The story played follows the saves: the second story only when the main one is new and it is not.
TEST_F(MainTest, ModeFollowsTheSavedProgress) {
    struct Case {
        FlowData ingame, dlc;
        FlowMode mode;
        Chapter chapter;
    };
    const std::vector<Case> cases = {
        {FlowData(FlowMode::Ingame), FlowData(FlowMode::DLC), FlowMode::Ingame, Chapter::Ch1},
        {FlowData(FlowMode::Ingame), FlowData(Chapter::DLC1, 2), FlowMode::DLC, Chapter::DLC1},
        {FlowData(Chapter::Ch2, 1), FlowData(Chapter::DLC1, 2), FlowMode::Ingame, Chapter::Ch2},
    };
    for (const Case& c : cases) {
        SetUp();
        Save(FlowMode::Ingame, c.ingame);
        Save(FlowMode::DLC, c.dlc);
        Start();
        EXPECT_EQ(main->CurrentMode(), c.mode);
        ASSERT_TRUE(main->CurrentFlowData());
        EXPECT_EQ(main->CurrentFlowData()->Chapter, c.chapter);
        TearDown();
    }
}

// A saved position the step table no longer holds is logged and that story starts anew; the
// other story's progress stays.
TEST_F(MainTest, PositionMissingFromTheTableResetsOnlyItsBranch) {
    FlowData gone(Chapter::Ch3, 42);
    Save(FlowMode::Ingame, gone);
    Save(FlowMode::DLC, FlowData(Chapter::DLC1, 2));
    Platform::LogCapture log;
    Start();
    EXPECT_TRUE(log.Contains("Not Find GamFlowId = " + std::to_string(gone.PositionId())));
    EXPECT_TRUE(DeviceCacher::GetBranchData(FlowMode::Ingame).FlowData()->IsNewGame(FlowMode::Ingame));
    EXPECT_EQ(DeviceCacher::GetBranchData(FlowMode::DLC).FlowData()->Step, 2);
    EXPECT_EQ(main->CurrentMode(), FlowMode::DLC);
}

// A delay of nothing or less calls back in the same frame; a real delay waits for its seconds,
// and DelayInvoke always waits for a routine.
TEST_F(MainTest, DelayedCalls) {
    Start();
    std::vector<std::string> calls;
    main->DelayCall(0, [&] { calls.push_back("zero"); });
    main->DelayCall(-1, [&] { calls.push_back("negative"); });
    EXPECT_EQ(calls, (std::vector<std::string>{"zero", "negative"}));
    main->DelayCall(0.5f, [&] { calls.push_back("half"); });
    main->DelayInvoke([&] { calls.push_back("invoke"); }, 0);
    EXPECT_EQ(calls.size(), 2u);
    Frames(2);
    EXPECT_EQ(calls.back(), "invoke");
    Step(0.6f);
    EXPECT_EQ(calls.back(), "half");
}

// Quitting from the menu with no puzzle open reports the group left, nothing about puzzles.
TEST_F(MainTest, QuitWithoutPuzzleSendsOnlyLeaveFlow) {
    build->Environment = BuildEnvironment::Release;
    Start();
    main->FlowManager().Init(FlowMode::Ingame, std::make_shared<FlowData>(Chapter::Ch1, 1));
    Platform::Engine::Quit();
    std::string report;
    for (const auto& line : Online::OnlineReportLines()) report += line + "\n";
    EXPECT_NE(report.find("LeaveFlow"), std::string::npos) << report;
    EXPECT_EQ(report.find("LeavePuzzle"), std::string::npos) << report;
}

}  // namespace

namespace Tovasi::GameFlow {
struct MainTestAccess {
    static void SetConfig(Main& main, Common::RemoteConfig* config) { main.m_config = config; }
    static void Verify(Main& main, Common::VerifyResult result, const std::string& storeUrl) {
        main.m_config->VerifyResult = result;
        main.m_config->StoreUrl = storeUrl;
        main.FetchConfigsCompleted();
    }
    static void GameOver(Main& main, FlowMode mode) { main.GameOver(mode); }
    static void SetReview(Main& main, Review::ReviewController* review) { main.m_review = review; }
    static void ShowReview(Main& main) { main.ShowReview(); }
};
}  // namespace Tovasi::GameFlow

namespace {

// The driver as the title menu shows it, with the demo's dialog texts.
class MainMenuTest : public MainTest {
protected:
    void StartAtMenu() {
        Platform::Application::SetInternetReachability(Platform::NetworkReachability::NotReachable);
        main = Platform::SceneObject::Create("_Main")->AddComponent<Main>();
        gate = main->Owner()->AddComponent<Common::RemoteConfig>();
        main->m_dialogHome = "Dialog/Home";
        main->m_dialogNewDLC = "Dialog/NewDLC";
        main->m_dialogContinueDLC = "Dialog/ContinueDLC";
        main->m_dialogExit = "Dialog/Exit";
        main->m_resultNoNetwork = "Result/NoNetwork";
        main->m_resultExitGame = "Result/ExitGame";
        main->m_resultForcedUpdate = "Result/ForcedUpdate";
        main->m_resultReminderUpdate = "Result/ReminderUpdate";
        MainTestAccess::SetConfig(*main, gate);
        // The opening's three cards, then the menu's fade.
        Step(14);
        dialog = ui->Dialog();
        ASSERT_TRUE(dialog);
    }
    std::string Message() const { return dialog->IsShow() ? dialog->m_message->GetText() : std::string(); }
    static std::string English(const std::string& key) { return Languages::LanguageManager::I()->GetMessage(key); }
    UI::MenuHandler* Menu() const {
        Platform::SceneObject* obj = ui->Outgame ? ui->Outgame->Menu() : nullptr;
        return obj ? obj->GetComponent<UI::MenuHandler>() : nullptr;
    }

    Common::RemoteConfig* gate = nullptr;
    UI::DialogHandler* dialog = nullptr;
};

// Start-up with the logo: the menu fades in after the opening and the version gate runs once it
// has (offline, a demo build is let in: no dialog).
TEST_F(MainMenuTest, MenuShowsAfterTheOpeningAndTheGateLetsIn) {
    // The gate asks the address the content names (here one where nothing answers).
    auto setting = Platform::Resources::Load<Common::RemoteServiceSetting>(Common::RemoteServiceSetting::PATH);
    ASSERT_TRUE(setting);
    setting->Address = "http://127.0.0.1:9/settings";
    setting->TimeoutSeconds = 0.5f;
    StartAtMenu();
    EXPECT_EQ(Platform::RemoteSettings::Address(), "http://127.0.0.1:9/settings");
    // The refused fetch answers on a later frame; without network the demo build is let in.
    for (int i = 0; i < 200 && gate->VerifyResult == Common::VerifyResult::Unknown; ++i) {
        Step(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(Menu());
    EXPECT_TRUE(Menu()->Owner()->ActiveInHierarchy());
    EXPECT_EQ(gate->VerifyResult, Common::VerifyResult::EnterGame);
    EXPECT_FALSE(dialog->IsShow());
}

// Each answer of the version gate and what its dialog's buttons do.
TEST_F(MainMenuTest, VersionGateDialogs) {
    StartAtMenu();
    using R = Common::VerifyResult;
    auto* recorder = Platform::DeviceServices::Recorder();
    ASSERT_TRUE(recorder);

    MainTestAccess::Verify(*main, R::ForcedUpdate, "https://store.example/app");
    Step(0.5f);
    EXPECT_EQ(Message(), English("Result/ForcedUpdate"));
    dialog->TriggerConfirm();
    Step(0.5f);
    EXPECT_EQ(Platform::Application::OpenedURLs(), (std::vector<std::string>{"https://store.example/app"}));
    EXPECT_TRUE(dialog->IsShow());  // no way past a forced update
    dialog->Hidden(true);
    Step(1);

    MainTestAccess::Verify(*main, R::ReminderUpdate, "https://store.example/app");
    Step(0.5f);
    EXPECT_EQ(Message(), English("Result/ReminderUpdate"));
    dialog->TriggerCancel();
    Step(1.5f);
    EXPECT_FALSE(dialog->IsShow());

    MainTestAccess::Verify(*main, R::ExitGame, "");
    Step(0.5f);
    EXPECT_EQ(Message(), English("Result/ExitGame"));
    EXPECT_FALSE(Platform::Application::QuitRequested());
    dialog->TriggerConfirm();
    Step(1.5f);
    EXPECT_TRUE(Platform::Application::QuitRequested());

    // No network: the refresh button asks again, and the offline test build answers the same.
    build->Environment = BuildEnvironment::Test;
    MainTestAccess::Verify(*main, R::NoNetwork, "");
    Step(0.5f);
    EXPECT_EQ(Message(), English("Result/NoNetwork"));
    dialog->TriggerRefresh();
    Step(1.5f);
    EXPECT_EQ(gate->VerifyResult, R::NoNetwork);
    EXPECT_EQ(Message(), English("Result/NoNetwork"));

    for (R quiet : {R::EnterGame, R::Unknown}) {
        dialog->Hidden(true);
        Step(1);
        MainTestAccess::Verify(*main, quiet, "");
        Step(0.5f);
        EXPECT_FALSE(dialog->IsShow());
    }
}

// A store address that cannot be opened (not https, or none) is logged and never opened, and the
// update dialogs leave no dead button: the reminder's confirm hides it, the forced update quits.
TEST_F(MainMenuTest, UpdateDialogsWithAStoreThatCannotOpenLeaveNoDeadButton) {
    StartAtMenu();
    using R = Common::VerifyResult;
    Platform::LogCapture log;
    MainTestAccess::Verify(*main, R::ReminderUpdate, "http://store.example/app");
    Step(0.5f);
    dialog->TriggerConfirm();
    Step(1.5f);
    EXPECT_FALSE(dialog->IsShow());
    EXPECT_TRUE(log.Contains("OpenAppStore: http://store.example/app"));

    MainTestAccess::Verify(*main, R::ForcedUpdate, "javascript:alert(1)");
    Step(0.5f);
    EXPECT_EQ(Message(), English("Result/ForcedUpdate"));
    dialog->TriggerConfirm();
    Step(1.5f);
    EXPECT_TRUE(Platform::Application::OpenedURLs().empty());
    EXPECT_TRUE(log.Contains("OpenAppStore: javascript:alert(1)"));
    EXPECT_FALSE(dialog->IsShow());
    EXPECT_TRUE(Platform::Application::QuitRequested());
}

// New game or a chosen chapter starts the main story there without touching the save; continue
// resumes the progress chosen at start-up. Either way the menu fades and the game UI comes in.
TEST_F(MainMenuTest, NewGameChapterStartAndContinue) {
    Save(FlowMode::Ingame, FlowData(Chapter::Ch2, 3));
    StartAtMenu();
    EXPECT_FALSE(main->IsChapterStart(Chapter::Ch2));
    main->IngameStart_NewChapter(Chapter::Ch1, 0);
    EXPECT_TRUE(main->IsChapterStart(Chapter::Ch1));
    EXPECT_EQ(main->CurrentMode(), FlowMode::Ingame);
    EXPECT_EQ(DeviceCacher::GetBranchData(FlowMode::Ingame).FlowData()->Step, 3);
    Step(4);
    EXPECT_TRUE(ui->Ingame);

    SetUp();
    Save(FlowMode::Ingame, FlowData(Chapter::Ch2, 3));
    StartAtMenu();
    main->GameStart_Record();
    EXPECT_EQ(main->CurrentFlowData()->Chapter, Chapter::Ch2);
    EXPECT_EQ(main->CurrentFlowData()->Step, 3);
    Step(4);
    EXPECT_TRUE(ui->Ingame);
}

// The second story's entry: declining to continue it offers the new start, not the menu; the
// new start erases both stories before the second story begins.
TEST_F(MainMenuTest, SecondStoryDialogs) {
    Save(FlowMode::DLC, FlowData(Chapter::DLC1, 2));
    StartAtMenu();
    int cancels = 0;
    main->TriggerDLCStart(0, [&] { ++cancels; });
    Step(0.5f);
    EXPECT_EQ(Message(), English("Dialog/ContinueDLC"));
    dialog->TriggerCancel();
    Step(1.5f);
    EXPECT_EQ(Message(), English("Dialog/NewDLC"));
    dialog->TriggerCancel();
    Step(1.5f);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(dialog->IsShow());
    EXPECT_EQ(DeviceCacher::GetBranchData(FlowMode::DLC).FlowData()->Step, 2);

    // The main story in progress: straight to the new-start question; confirming erases both.
    SetUp();
    Save(FlowMode::Ingame, FlowData(Chapter::Ch2, 3));
    Save(FlowMode::DLC, FlowData(Chapter::DLC1, 2));
    StartAtMenu();
    main->TriggerDLCStart(0, {});
    Step(0.5f);
    EXPECT_EQ(Message(), English("Dialog/NewDLC"));
    dialog->TriggerConfirm();
    EXPECT_TRUE(DeviceCacher::GetBranchData(FlowMode::Ingame).FlowData()->IsNewGame(FlowMode::Ingame));
    EXPECT_TRUE(DeviceCacher::GetBranchData(FlowMode::DLC).FlowData()->IsNewGame(FlowMode::DLC));
    Step(4);
    EXPECT_TRUE(ui->Ingame);
}

// The way home: refused on the loading screen (the game is not entered yet); then cancel keeps
// the game, and confirm fades to black and brings the title menu back with the game UI gone and
// the flow locked.
TEST_F(MainMenuTest, GoHomeAndEnterHome) {
    StartAtMenu();
    main->IngameStart_NewChapter(Chapter::Ch1, 0);
    Step(1);
    int confirms = 0, cancels = 0;
    main->GoHome([&] { ++confirms; }, [&] { ++cancels; });
    Step(0.5f);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(dialog->IsShow());
    Step(8);
    ASSERT_TRUE(ui->Ingame);
    ASSERT_TRUE(main->IsGameEntered());
    cancels = 0;
    main->GoHome([&] { ++confirms; }, [&] { ++cancels; });
    Step(0.5f);
    EXPECT_EQ(Message(), English("Dialog/Home"));
    dialog->TriggerCancel();
    Step(1);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(ui->Ingame);
    main->GoHome([&] { ++confirms; }, [&] { ++cancels; });
    Step(0.5f);
    dialog->TriggerConfirm();
    Step(5);
    EXPECT_EQ(confirms, 1);
    EXPECT_FALSE(ui->Ingame);
    ASSERT_TRUE(Menu());
    EXPECT_TRUE(Menu()->Owner()->ActiveInHierarchy());
    EXPECT_TRUE(main->FlowManager().IsLock);
}

// Going home while a passage plays stops it there: it does not finish behind the fade, is not
// saved as passed, and plays again on continue.
TEST_F(MainMenuTest, GoingHomeMidPassageStopsItAndItPlaysAgainOnContinue) {
    // The demo's passage, made long enough to answer the question inside it.
    FlowTransferSetting* transfers = SettingManager::I()->GetFlowTransferSetting();
    ASSERT_TRUE(transfers && !transfers->Infos.empty() && transfers->Infos[0].Steps.size() > 1);
    transfers->Infos[0].Steps[1].Value = "20";
    const std::string passage = transfers->Infos[0].Key;
    Save(FlowMode::Ingame, FlowData(Chapter::Ch1, 3));
    std::vector<std::string> said;
    auto* listener = Platform::SceneObject::Create("Listener");
    DomainEvents::Register<ActionEvent>(DomainListener<ActionEvent>::Lambda(
        [&](const ActionEvent& e) { said.push_back(Platform::EnumToString(e.Type) + " " + e.Value); }, listener));
    auto count = [&](const std::string& line) { return std::count(said.begin(), said.end(), line); };

    StartAtMenu();
    main->GameStart_Record();
    Step(8);
    ASSERT_EQ(count("Transfer_Start " + passage), 1);
    main->GoHome({}, {});
    Step(0.5f);
    dialog->TriggerConfirm();
    Step(25);
    EXPECT_EQ(count("Transfer_End " + passage), 0);
    auto saved = DeviceCacher::GetBranchData(FlowMode::Ingame).FlowData();
    EXPECT_EQ(saved->Step, 3);
    EXPECT_TRUE(saved->PassGroups.empty());
    ASSERT_TRUE(Menu());
    EXPECT_TRUE(Menu()->Owner()->ActiveInHierarchy());
    EXPECT_EQ(Inputs::InputManager::I()->GetLockType(), Inputs::LockType::None);

    main->GameStart_Record();
    Step(8);
    EXPECT_EQ(count("Transfer_Start " + passage), 2);
}

// The end of a story records its last chapter, erases both stories' progress and brings the menu
// back: after the main story through the ending and with the review question, after the second
// story straight away and without it.
TEST_F(MainMenuTest, StoryEndsBackAtTheMenu) {
    for (FlowMode mode : {FlowMode::Ingame, FlowMode::DLC}) {
        SCOPED_TRACE(Platform::EnumToString(mode));
        SetUp();
        StartAtMenu();
        main->m_dialogReview = "Dialog/Review";
        if (mode == FlowMode::Ingame)
            main->IngameStart_NewChapter(Chapter::Ch2, 0);
        else
            main->TriggerDLCStart(0, {});
        // Into the game: the loading screen, the replay and the first group, the menu unloaded.
        Step(8);
        ASSERT_TRUE(ui->Ingame);
        ASSERT_EQ(main->CurrentMode(), mode);
        MainTestAccess::GameOver(*main, mode);
        EXPECT_TRUE(DeviceCacher::GetBranchData(FlowMode::Ingame).FlowData()->IsNewGame(FlowMode::Ingame));
        EXPECT_TRUE(DeviceCacher::GetBranchData(FlowMode::DLC).FlowData()->IsNewGame(FlowMode::DLC));
        EXPECT_EQ(main->CurrentMode(), FlowMode::Ingame);
        if (mode == FlowMode::Ingame)
            EXPECT_EQ(DeviceCacher::GetDeviceData().PassChapter, Chapter::Ch2);
        else
            EXPECT_EQ(DeviceCacher::GetDeviceData().PassChapterDLC, Chapter::DLC1);
        Step(150);
        EXPECT_FALSE(ui->Ingame);
        ASSERT_TRUE(Menu());
        EXPECT_TRUE(Menu()->Owner()->ActiveInHierarchy());
        EXPECT_EQ(Message(), mode == FlowMode::Ingame ? English("Dialog/Review") : std::string());
        TearDown();
    }
}

// The review question: confirming asks the store for its review flow; a store error is shown.
TEST_F(MainMenuTest, ReviewAsksTheStoreAndShowsItsError) {
    StartAtMenu();
    main->m_dialogReview = "Dialog/Review";
    MainTestAccess::SetReview(*main, main->Owner()->AddComponent<Review::ReviewController>());
    auto* recorder = Platform::DeviceServices::Recorder();
    ASSERT_TRUE(recorder);
    recorder->LaunchFlowError = Platform::ReviewErrorCode::StoreNotFound;
    MainTestAccess::ShowReview(*main);
    Step(0.5f);
    EXPECT_EQ(Message(), English("Dialog/Review"));
    dialog->TriggerConfirm();
    Step(1.5f);
    ASSERT_EQ(recorder->Calls().size(), 1u);
    EXPECT_EQ(recorder->Calls()[0].Kind, "Review");
    EXPECT_EQ(Message(), "### LaunchFlowOperation: StoreNotFound");
}

// Quitting asks first; only the confirmation quits.
TEST_F(MainMenuTest, ExitAsksFirst) {
    StartAtMenu();
    main->ExitGame();
    Step(0.5f);
    EXPECT_EQ(Message(), English("Dialog/Exit"));
    dialog->TriggerCancel();
    Step(1);
    EXPECT_FALSE(Platform::Application::QuitRequested());
    main->ExitGame();
    Step(0.5f);
    dialog->TriggerConfirm();
    Step(1);
    EXPECT_TRUE(Platform::Application::QuitRequested());
}

}  // namespace
