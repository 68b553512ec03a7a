#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/achievements/AchievementManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Json.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "puzzles/core/PuzzleHooks.h"
#include "puzzles/core/PuzzleManager.h"
#include "scenes/controllers/CameraController.h"
#include "scenes/npc/NPCHandler.h"
#include "scenes/npc/NPCManager.h"
#include "services/audio/AudioEvent.h"
#include "services/input/BackController.h"
#include "services/input/InputManager.h"
#include "services/views/ViewManager.h"
#include "story/driver/Main.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/pigments/PigmentCacher.h"
#include "storydata/records/AudioEvent.h"
#include "storydata/records/MusicAction.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/settings/CinemaSetting.h"
#include "storydata/settings/SettingManager.h"
#include "support/DataFolderTest.h"
#include "ui/ingame/IngameUI.h"
#include "ui/notebook/ItemPageHandler.h"
#include "ui/notebook/NotebookManager.h"
#include "ui/root/UIManager.h"

namespace {

using namespace Tovasi;
using namespace Tovasi::GameFlow;
using Inputs::BackPriority;
using Inputs::LockType;
using Platform::Engine;

constexpr float DT = 0.05f;

// The camera lock of a running puzzle or cut-scene, held whole or not at all (other owners, such as
// a puzzle's block mask, hold other bits).
int CameraBits() {
    return static_cast<int>(Inputs::InputManager::I()->GetLockType()) & static_cast<int>(LockType::CameraRotate);
}
bool CameraLocked() { return CameraBits() == static_cast<int>(LockType::CameraRotate); }
bool CameraFree() { return CameraBits() == 0; }
// Where the look-around camera faces.
Platform::Vector3 Facing() {
    auto* camera = Controllers::CameraController::I();
    return camera ? camera->GetTransform()->Forward() : Platform::Vector3{};
}
bool Turned(Platform::Vector3 from) { return (Facing() - from).SqrMagnitude() > 1e-6f; }

std::vector<std::string>& Played() {
    static std::vector<std::string> played;
    return played;
}
void RecordSound(const Audio::AudioEvent& e) { Played().push_back(e.Key); }

// The driver over the demo content with a step table of the test's own: views with cameras (so
// the look-around camera and the view transitions exist), the demo's common and in-game UI,
// the puzzle layer, a clock the test moves, and every action on the bus recorded.
class MainDispatchTest : public TestSupport::DataFolderTest {
protected:
    MainDispatchTest() : DataFolderTest("tovasi-dispatch") {}

    void SetUp() override {
        DataFolderTest::SetUp();
        Played().clear();
        said.clear();
        gameOvers = 0;
        Platform::Resources::SetContentRoot(TOVASI_SOURCE_DIR "/content/demo");
        Platform::Screen::SetResolution(64, 36);
        Platform::Time::SetSteadyClock([this] { return m_now; });
        BuildViews();
        auto* host = Platform::SceneObject::Create("UI");
        ui = host->AddComponent<UI::UIManager>();
        ui->m_pathCommon = "UI/Common";
        ui->m_pathIngame = "UI/Ingame";
        ui->m_camera = Platform::SceneObject::Create("UICamera")->AddComponent<Platform::Camera>();
        ui->m_root = Platform::SceneObject::Create("UIRoot");
        bool common = false, ingameLoaded = false;
        ui->LoadCommon([&] { common = true; });
        ui->LoadIngame([&] { ingameLoaded = true; });
        for (int i = 0; i < 20 && !(common && ingameLoaded); ++i) Frames(1);
        ASSERT_TRUE(common && ingameLoaded);
        ingame = ui->Ingame.Get();
        ingame->Init(FlowMode::Ingame);
        Seconds(0.2);
        puzzles = Platform::SceneObject::Create("Puzzles")->AddComponent<Puzzles::PuzzleManager>();
        PigmentCacher::CurrentMode = [] { return FlowMode::Ingame; };
        m_listener = Platform::SceneObject::Create("Listener");
        DomainEvents::Register<ActionEvent>(DomainListener<ActionEvent>::Lambda(
            [this](const ActionEvent& e) { said.push_back(Platform::EnumToString(e.Type) + " " + e.Value); },
            m_listener));
    }

    void BuildViews() {
        auto* views = Platform::SceneObject::Create("Views")->AddComponent<ViewManager>();
        Platform::SceneObject* canvasObj = Platform::SceneObject::Create("ViewCanvas");
        Platform::RectTransform::Ensure(canvasObj);
        canvasObj->AddComponent<Platform::Canvas>();
        View* all[] = {&views->PanoramicView(), &views->PuzzleView(), &views->PuzzleSubView(), &views->CinemaView(),
                       &views->UIView()};
        int i = 0;
        for (View* v : all) {
            Platform::SceneObject* camObj = Platform::SceneObject::Create("Cam" + std::to_string(i));
            auto* vc = camObj->AddComponent<ViewCamera>();
            vc->Camera = camObj->AddComponent<Platform::Camera>();
            Platform::SceneObject* img = Platform::SceneObject::Create("Image" + std::to_string(i++));
            img->GetTransform()->SetParent(canvasObj->GetTransform(), false);
            Platform::RectTransform::Ensure(img);
            v->Bind(vc, img->AddComponent<Platform::RawImage>());
        }
        views->Init();
    }

    // Puzzle entries of the demo's templates, replacing the demo's table.
    static void PuzzleTable(const std::string& infos) {
        auto setting = Platform::Resources::Load<PuzzleSetting>("Settings/PuzzleSetting");
        ASSERT_TRUE(setting);
        setting->Groups =
            Platform::JsonUtility::FromJson<std::vector<PuzzleGroup>>(R"([{"Group":"Room","Infos":[)" + infos + "]}]");
        SettingManager::I()->LoadSetting(SettingType::Puzzle, true);
    }

    // The step table, then the driver on it, listening, at chapter 1 step 1 (nothing started).
    void Story(const std::string& infos) {
        GameFlowSetting* table = SettingManager::I()->IngameFlowSetting();
        ASSERT_TRUE(table);
        Platform::JsonUtility::FromJsonOverwrite(R"({"Infos":[)" + infos + "]}", *table);
        puzzles->Init(Chapter::Ch1, true);
        main = Platform::SceneObject::Create("_Main")->AddComponent<Main>();
        // The driver's own start-up (services, saves, title menu) runs first; then the story is
        // put where the test wants it, unlocked, with the title menu's back key gone.
        Seconds(1);
        GameFlowManager& flows = main->FlowManager();
        if (!flows.Flow(FlowMode::Ingame)) flows.Add(FlowMode::Ingame, table);
        flows.Mode = FlowMode::Ingame;
        flows.IsLock = false;
        flows.Init(FlowMode::Ingame, std::make_shared<FlowData>(Chapter::Ch1, 1));
        Inputs::InputManager::I()->UnLock();
        Inputs::BackController::I()->Unregister(BackPriority::Menu);
        main->Timer().Stop();
        main->AddEventListener();
        flows.Current()->GameOverEvent.push_back([this] { ++gameOvers; });
        said.clear();
    }

    static void Raise(ActionType type, const std::string& value = "") { DomainEvents::Raise(ActionEvent(type, value)); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            m_now += static_cast<int64_t>(DT * 1000);
            Engine::Step(DT);
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(s / DT + 0.5)); }
    // The wall clock jumps (the frames in between do not matter to the hint timer).
    void Jump(double s) {
        m_now += static_cast<int64_t>(s * 1000);
        Frames(1);
    }
    template <class F>
    bool StepUntil(F done, double limit = 20) {
        for (int i = 0; i < static_cast<int>(limit / DT) && !done(); ++i) Frames(1);
        return done();
    }

    static LockType Lock() { return Inputs::InputManager::I()->GetLockType(); }
    bool Passed(int id) const {
        const auto& passed = main->FlowManager().Current()->Record()->PassGroups;
        return std::find(passed.begin(), passed.end(), id) != passed.end();
    }
    bool IsCurrent(int id) const {
        auto current = main->FlowManager().CurrentFlows();
        return std::find(current.begin(), current.end(), id) != current.end();
    }
    int Said(const std::string& line) const { return static_cast<int>(std::count(said.begin(), said.end(), line)); }
    // The group 10101 has passed, or the story has moved past its step.
    bool Moved() const {
        const auto& record = main->FlowManager().Current()->Record();
        return Passed(10101) || record->Chapter != Chapter::Ch1 || record->Step != 1;
    }
    bool Shown(const std::string& key) const { return puzzles->ActivatedPuzzleKey() == key; }

    // A character the player tapped last.
    NPCs::NPCHandler* Tapped(const std::string& key) {
        auto* npc = Platform::SceneObject::Create(key)->AddComponent<NPCs::NPCHandler>();
        npc->SetKey(key);
        NPCs::NPCManager::I()->AddNPC(key, npc);
        NPCs::NPCManager::I()->SetPrevClickNPC(key);
        return npc;
    }

    UI::UIManager* ui = nullptr;
    UI::IngameUI* ingame = nullptr;
    Puzzles::PuzzleManager* puzzles = nullptr;
    Main* main = nullptr;
    std::vector<std::string> said;
    int gameOvers = 0;

private:
    int64_t m_now = 1'000'000;
    Platform::SceneObject* m_listener = nullptr;
};

// Stays open until the player leaves it.
const char* BELL = R"({"Target":"Bell","Path":"Puzzles/TapBell","NotebookState":2,"IsEnterBefore":3,"IsEnterAfter":3})";

// The actions handled on the spot, against what each asks of whom.
TEST_F(MainDispatchTest, ActionsHandledOnTheSpotReachTheirManagers) {
    PuzzleTable(BELL);
    Story(R"({"GameFlowId":{"Id":10101},"Type":2,"Value":"Room"},
             {"GameFlowId":{"Id":10102},"Type":20,"Value":"Room/Bell"},
             {"GameFlowId":{"Id":10103},"Type":25,"Value":"T1"},
             {"GameFlowId":{"Id":10104},"Type":26,"Value":"Room"},
             {"GameFlowId":{"Id":10105},"Type":10,"Value":"Painter"},
             {"GameFlowId":{"Id":10201},"Type":3,"Value":"Q","IsAuto":true})");
    PigmentCacher::HasItem = [](const std::string& item) { return item == "Pigment_Yellow"; };
    struct Case {
        ActionType type;
        const char* value;
        std::function<void(Platform::LogCapture&)> check;
    } cases[] = {
        {ActionType::Input_Lock, "All", [](auto&) { EXPECT_EQ(Lock(), LockType::All); }},
        {ActionType::Input_Lock, "Sideways", [](auto&) { EXPECT_EQ(Lock(), LockType::All); }},
        {ActionType::Input_Lock, "None", [](auto&) { EXPECT_EQ(Lock(), LockType::None); }},
        {ActionType::PlayBGM, "",
         [](auto& log) { EXPECT_TRUE(log.Contains("Play BGM in Action Event is no longer available")); }},
        {ActionType::StopBGM, "",
         [](auto& log) { EXPECT_TRUE(log.Contains("Stop BGM in Action Event is no longer available")); }},
        {ActionType::StartAnalytic, "x",
         [](auto& log) { EXPECT_TRUE(log.Contains("[Main] 尚未處理StartAnalytic(x)")); }},
        {ActionType::Transfer_EnterPanoramic_Start, "Room",
         [](auto& log) { EXPECT_TRUE(log.Contains("[Main] 尚未處理Transfer_EnterPanoramic_Start(Room)")); }},
        {ActionType::Panoramic_Enter_Background_Delay, "Room",
         [](auto& log) { EXPECT_TRUE(log.Contains("The action : Panoramic_Enter_Background_Delay is deprecated")); }},
        // Achievements the build did not enable: the manager only warns.
        {ActionType::SetAchievement, "Achievement/FirstPuzzle",
         [](auto& log) {
             EXPECT_TRUE(log.Contains("Not enabled achievement", Platform::LogLevel::Warning));
             EXPECT_FALSE(Achievement::AchievementManager::I()->IsInitd());
         }},
        // A pigment the player holds is recorded as shown; a cut-scene key or a colour not held is not.
        {ActionType::Cinema_Pigment, "Pigment_Yellow",
         [](auto&) {
             EXPECT_FALSE(DeviceCacher::GetPigmentData(FlowMode::Ingame).IsShowCinema(PigmentColor::Yellow));
         }},
        {ActionType::Cinema_Pigment, "Red",
         [](auto&) { EXPECT_FALSE(DeviceCacher::GetPigmentData(FlowMode::Ingame).IsShowCinema(PigmentColor::Red)); }},
        {ActionType::Cinema_Pigment, "Yellow",
         [](auto&) { EXPECT_TRUE(DeviceCacher::GetPigmentData(FlowMode::Ingame).IsShowCinema(PigmentColor::Yellow)); }},
        {ActionType::Puzzle_Pass, "Room/Bell",
         [this](auto&) {
             EXPECT_TRUE(puzzles->IsPassPuzzle("Room/Bell"));
             EXPECT_TRUE(IsCurrent(10102));  // passed without its group
         }},
        // End actions complete their groups.
        {ActionType::Panoramic_End, "Room", [this](auto&) { EXPECT_TRUE(Passed(10101)); }},
        {ActionType::Transfer_End, "T1", [this](auto&) { EXPECT_TRUE(Passed(10103)); }},
        {ActionType::Transfer_EnterPanoramic_End, "Room", [this](auto&) { EXPECT_TRUE(Passed(10104)); }},
        {ActionType::NPC_ResponseClick, "Painter", [this](auto&) { EXPECT_TRUE(Passed(10105)); }},
        {ActionType::Hint_Current_TimerStart, "5",
         [this](auto&) { EXPECT_EQ(main->Timer().State(), GameFlowTimerState::Running); }},
        {ActionType::Hint_Current_TimerEnd, "",
         [this](auto&) { EXPECT_EQ(main->Timer().State(), GameFlowTimerState::Stop); }},
        // Deliberately unknown enumerator names change nothing.
        {ActionType::ChapterTitle_Start, "Ch9", [this](auto&) { EXPECT_EQ(Said("ChapterTitle_End Ch9"), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Platform::EnumToString(c.type) + " " + c.value);
        Platform::LogCapture log;
        Raise(c.type, c.value);
        c.check(log);
    }

    // Passed with its group from inside the puzzle: the hints run again and the step ends.
    Raise(ActionType::Hint_CurrentFlow, "30");
    main->Timer().Pause(false);
    Raise(ActionType::Puzzle_PassAndFlow, "Room/Bell");
    EXPECT_EQ(main->Timer().State(), GameFlowTimerState::Running);
    EXPECT_TRUE(puzzles->IsPassPuzzle("Room/Bell"));
    EXPECT_EQ(main->FlowManager().Current()->Record()->Step, 2);
    EXPECT_EQ(Said("Quote_Start Q"), 1);
}

// A transition key on the current target: the tapped character is ignored, no camera move, and
// the puzzle fades in through the view transitions.
TEST_F(MainDispatchTest, PuzzleStartWithATransitionKeyFadesInWithoutMovingTheCamera) {
    PuzzleTable(BELL);
    Story(R"({"GameFlowId":{"Id":10101},"Type":20,"Value":"Room/Bell","IsTransition":true,"TransitionEnter":"Fade"},
             {"GameFlowId":{"Id":10201},"Type":3,"Value":"Q","IsAuto":true})");
    Raise(ActionType::Hint_CurrentFlow, "30");
    Tapped("Painter");
    Raise(ActionType::Puzzle_Start, "Room/Bell");
    EXPECT_TRUE(CameraLocked());
    EXPECT_EQ(main->FlowManager().CurrentStep()->GameFlowId.Id, 10101);
    const Platform::Vector3 facing = Facing();
    ASSERT_TRUE(StepUntil([&] { return Shown("Room/Bell"); }));
    Seconds(1);
    EXPECT_FALSE(Turned(facing));
    EXPECT_EQ(NPCs::NPCManager::I()->GetAndClearPrevClickNPC(), nullptr);  // taken and cleared
    EXPECT_EQ(main->Timer().State(), GameFlowTimerState::Pause);
    EXPECT_EQ(ingame->Notebook->State(), NotebookState::Hidden);
}

// Without a key the camera turns to the tapped character under lock mask 3, and the puzzle shows
// at the move's end.
TEST_F(MainDispatchTest, PuzzleStartWithATappedCharacterTurnsTheCameraFirst) {
    PuzzleTable(BELL);
    Story(R"({"GameFlowId":{"Id":10101},"Type":20,"Value":"Room/Bell"})");
    Tapped("Painter")->GetTransform()->SetPosition({10, 0, 10});
    const Platform::Vector3 facing = Facing();
    Raise(ActionType::Puzzle_Start, "Room/Bell");
    bool clickLocked = false;
    ASSERT_TRUE(StepUntil([&] {
        clickLocked |= Inputs::InputManager::I()->IsLocked(LockType::Click);
        return Turned(facing);
    }));
    EXPECT_TRUE(clickLocked);
    Seconds(2);
    EXPECT_TRUE(Shown("Room/Bell"));
}

// A puzzle that cannot be shown (neither a key nor a tapped character; a template that does not
// load) is logged, stays hidden, and the player gets the camera and the hints back; its group stays
// current and unpassed, so nothing that depends on it opens.
TEST_F(MainDispatchTest, APuzzleThatCannotBeShownKeepsItsGroupOpen) {
    struct Case {
        const char* name;
        const char* puzzle;
        const char* logged;
    } cases[] = {
        {"no way in", BELL, "Undefined Puzzle Start"},
        {"no template", R"({"Target":"Bell","Path":"Puzzles/NoSuchTemplate","NotebookState":2})", "could not be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        PuzzleTable(c.puzzle);
        Story(R"({"GameFlowId":{"Id":10101},"Type":20,"Value":"Room/Bell"},
                 {"GameFlowId":{"Id":10102},"Type":3,"Value":"Q","UnlockIds":[10101]})");
        Raise(ActionType::Hint_CurrentFlow, "30");
        Platform::LogCapture log;
        Raise(ActionType::Puzzle_Start, "Room/Bell");
        ASSERT_TRUE(StepUntil([&] { return log.Contains(c.logged, Platform::LogLevel::Error); }, 3));
        Seconds(1);
        EXPECT_FALSE(Shown("Room/Bell"));
        EXPECT_TRUE(CameraFree());
        EXPECT_EQ(main->Timer().State(), GameFlowTimerState::Running);
        EXPECT_TRUE(IsCurrent(10101));
        EXPECT_FALSE(IsCurrent(10102));
        EXPECT_FALSE(Passed(10101));
    }
}

// The camera turn to the tapped character ends after the puzzle has opened: the puzzle's camera
// lock stays for as long as the puzzle runs.
TEST_F(MainDispatchTest, TheCameraStaysLockedWhileAPuzzleOpenedByATapRuns) {
    PuzzleTable(BELL);
    Story(R"({"GameFlowId":{"Id":10101},"Type":20,"Value":"Room/Bell"})");
    Tapped("Painter")->GetTransform()->SetPosition({10, 0, 10});
    Raise(ActionType::Puzzle_Start, "Room/Bell");
    ASSERT_TRUE(StepUntil([&] { return Shown("Room/Bell"); }));
    Seconds(3);
    EXPECT_TRUE(CameraLocked());
    EXPECT_FALSE(Inputs::InputManager::I()->IsLocked(LockType::Click));
}

// One puzzle reporting its end twice passes its group once; the second report changes nothing.
TEST_F(MainDispatchTest, ASecondEndOfOnePuzzleIsIgnored) {
    PuzzleTable(BELL);
    Story(R"({"GameFlowId":{"Id":10101},"Type":20,"Value":"Room/Bell","IsTransition":true,"TransitionEnter":"Quick"},
             {"GameFlowId":{"Id":10201},"Type":20,"Value":"Room/Bell","IsTransition":true,"TransitionEnter":"Quick"},
             {"GameFlowId":{"Id":10301},"Type":3,"Value":"Q"})");
    Raise(ActionType::Puzzle_Start, "Room/Bell");
    ASSERT_TRUE(StepUntil([&] { return Shown("Room/Bell"); }));
    Platform::LogCapture log;
    Raise(ActionType::Puzzle_End, "Room/Bell");
    Raise(ActionType::Puzzle_End, "Room/Bell");
    EXPECT_TRUE(log.Contains("A second end of the puzzle Room/Bell is ignored"));
    const auto& record = main->FlowManager().Current()->Record();
    EXPECT_EQ(record->Step, 2);
    EXPECT_TRUE(IsCurrent(10201));
}

// Pending puts the puzzle away and keeps the group: a later start shows it again. Skip leaves the
// group without completing it.
TEST_F(MainDispatchTest, PendingKeepsTheGroupAndSkipLeavesItUncompleted) {
    PuzzleTable(BELL);
    Story(R"({"GameFlowId":{"Id":10101},"Type":20,"Value":"Room/Bell","IsTransition":true,"TransitionEnter":"Quick"},
             {"GameFlowId":{"Id":10102},"Type":3,"Value":"Q","UnlockIds":[10101]})");
    puzzles->CurrentPuzzle("Room/Bell");
    Raise(ActionType::Hint_CurrentFlow, "30");
    Raise(ActionType::Puzzle_Start, "Room/Bell");
    ASSERT_TRUE(StepUntil([&] { return Shown("Room/Bell"); }));
    EXPECT_EQ(main->Timer().State(), GameFlowTimerState::Pause);

    Raise(ActionType::Puzzle_Pending, "Room/Bell");
    EXPECT_TRUE(CameraFree());
    EXPECT_EQ(main->Timer().State(), GameFlowTimerState::Running);
    Seconds(1.5);
    EXPECT_FALSE(Shown("Room/Bell"));
    EXPECT_TRUE(IsCurrent(10101));
    EXPECT_FALSE(IsCurrent(10102));

    Raise(ActionType::Puzzle_Start, "Room/Bell");
    ASSERT_TRUE(StepUntil([&] { return Shown("Room/Bell"); }));

    Raise(ActionType::Puzzle_Skip, "Room/Bell");
    EXPECT_EQ(puzzles->GetState("Room/Bell"), Puzzles::PuzzleState::Skip);
    EXPECT_EQ(main->Timer().State(), GameFlowTimerState::Running);
    EXPECT_TRUE(IsCurrent(10101));  // not completed
    EXPECT_FALSE(Passed(10101));
}

// The end of a puzzle, by where the story goes next.
TEST_F(MainDispatchTest, PuzzleEndCompletesByWhatComesNext) {
    struct Case {
        const char* name;
        const char* table;
        bool completesAtOnce;
        bool endsStory;
    } cases[] = {
        {"same chapter, no transition",
         R"({"GameFlowId":{"Id":10101},"Type":20,"Value":"Room/Bell","IsTransition":true,"TransitionEnter":"Quick"},
            {"GameFlowId":{"Id":10201},"Type":3,"Value":"Q","IsAuto":true},
            {"GameFlowId":{"Id":10301},"Type":20,"Value":"Room/Other"})",
         true, false},
        {"same chapter, transition",
         R"({"GameFlowId":{"Id":10101},"Type":20,"Value":"Room/Bell","IsTransition":true,"TransitionEnter":"Quick","TransitionExit":"Quick"},
            {"GameFlowId":{"Id":10201},"Type":3,"Value":"Q","IsAuto":true,"IsTransition":true},
            {"GameFlowId":{"Id":10301},"Type":20,"Value":"Room/Other"})",
         true, false},
        {"other chapter",
         R"({"GameFlowId":{"Id":10101},"Type":20,"Value":"Room/Bell","IsTransition":true,"TransitionEnter":"Quick"},
            {"GameFlowId":{"Id":20101},"Type":20,"Value":"Room/Other"})",
         false, false},
        // The story's last puzzle: nothing follows, the puzzle is put away and the story ends.
        {"no next target",
         R"({"GameFlowId":{"Id":10101},"Type":20,"Value":"Room/Bell","IsTransition":true,"TransitionEnter":"Quick"})",
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        PuzzleTable(BELL);
        Story(c.table);
        Raise(ActionType::Hint_CurrentFlow, "30");
        Raise(ActionType::Puzzle_Start, "Room/Bell");
        ASSERT_TRUE(StepUntil([&] { return Shown("Room/Bell"); }));
        Raise(ActionType::Puzzle_End, "Room/Bell");
        EXPECT_TRUE(CameraFree());
        EXPECT_EQ(main->Timer().State(), GameFlowTimerState::Running);
        EXPECT_TRUE(puzzles->IsPassPuzzle("Room/Bell"));
        if (c.endsStory) {
            EXPECT_EQ(gameOvers, 1);
        } else {
            EXPECT_EQ(Moved(), c.completesAtOnce);
        }
        Seconds(1.5);
        EXPECT_FALSE(Shown("Room/Bell"));
        if (!c.endsStory) {
            EXPECT_TRUE(Moved());
        }
    }
}

// A puzzle opened 20 s into a 30 s hint delay and solved a minute later: the hint comes 30 s after
// the solution, not at once.
TEST_F(MainDispatchTest, TheHintDelayStartsOverWhenAPuzzleIsSolved) {
    PuzzleTable(BELL);
    Story(R"({"GameFlowId":{"Id":10101},"Type":20,"Value":"Room/Bell","IsTransition":true,"TransitionEnter":"Quick"},
             {"GameFlowId":{"Id":10102},"Type":20,"Value":"Room/Other"})");
    Raise(ActionType::Hint_CurrentFlow, "30");
    Jump(20);
    Raise(ActionType::Puzzle_Start, "Room/Bell");
    ASSERT_TRUE(StepUntil([&] { return Shown("Room/Bell"); }));
    Jump(60);
    EXPECT_EQ(Said("OS_Lower Hint/Puzzle/Room/Other"), 0);
    Raise(ActionType::Puzzle_End, "Room/Bell");
    Jump(29);
    EXPECT_EQ(Said("OS_Lower Hint/Puzzle/Room/Other"), 0);
    Jump(1);
    EXPECT_EQ(Said("Hint_CurrentFlow "), 1);
    EXPECT_EQ(Said("OS_Lower Hint/Puzzle/Room/Other"), 1);
}

// Under an item page a one-time hint is lost; a looping one shows at its next period.
TEST_F(MainDispatchTest, HintsUnderAnItemPage) {
    Story(R"({"GameFlowId":{"Id":10101},"Type":20,"Value":"Room/Bell"})");
    ingame->Notebook->AddItem(std::string("Letter"));
    Seconds(0.5);
    ASSERT_TRUE(ingame->IsRunningItemPage());
    Raise(ActionType::Hint_NextFlow, "5");
    Jump(5);
    EXPECT_EQ(main->Timer().State(), GameFlowTimerState::Stop);
    Raise(ActionType::Hint_Current_TimerStart, "5");
    Jump(5);
    EXPECT_EQ(Said("Hint_CurrentFlow "), 0);
    ASSERT_TRUE(StepUntil(
        [&] {
            ingame->ItemPage->Desc()->TriggerClose();
            return !ingame->IsRunningItemPage();
        },
        5));
    Jump(5);
    EXPECT_EQ(Said("Hint_NextFlow "), 0);
    EXPECT_EQ(Said("Hint_CurrentFlow "), 1);
    EXPECT_EQ(Said("OS_Lower Hint/Puzzle/Room/Bell"), 1);
}

// A puzzle whose pigment cut-scene comes first plays it, records the pigment as shown before the
// puzzle comes in, and fades the puzzle in; its next start goes straight to the puzzle.
TEST_F(MainDispatchTest, PigmentInsertionPlaysTheCutSceneAndRecordsThePigmentFirst) {
    PuzzleTable(R"({"Target":"Bell","Path":"Puzzles/TapBell","NotebookState":2,"IsEnterBefore":3,"IsEnterAfter":3,
                    "IsUsingPigment":true})");
    Story(R"({"GameFlowId":{"Id":10101},"Type":20,"Value":"Room/Bell"})");
    PigmentCacher::HasItem = [](const std::string& item) { return item == "Pigment_Yellow"; };
    Puzzles::PuzzleHooks::HasItem = PigmentCacher::HasItem;
    puzzles->CurrentPuzzle("Room/Bell");
    Raise(ActionType::Puzzle_Start, "Room/Bell");
    EXPECT_EQ(ingame->Notebook->State(), NotebookState::Hidden);
    bool recordedFirst = true;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (Shown("Room/Bell"))
                recordedFirst &= DeviceCacher::GetPigmentData(FlowMode::Ingame).IsShowCinema(PigmentColor::Yellow);
            return Shown("Room/Bell");
        },
        15));
    EXPECT_TRUE(recordedFirst);
    EXPECT_EQ(Said("Cinema_Pigment Pigment_Yellow"), 1);
    EXPECT_EQ(Said("Cinema_Pigment Yellow"), 1);
    EXPECT_EQ(Said("Cinema_End Pigment_Yellow"), 0);
    EXPECT_FALSE(Inputs::BackController::I()->IsRegistered(BackPriority::Cinema));
    EXPECT_TRUE(CameraLocked());

    Raise(ActionType::Puzzle_Pending, "Room/Bell");
    Seconds(1.5);
    Raise(ActionType::Puzzle_Start, "Room/Bell");
    EXPECT_EQ(Said("Cinema_Pigment Pigment_Yellow"), 1);
}

// DayToNight holds the flow for its seconds (advances asked meanwhile are dropped), then moves it.
TEST_F(MainDispatchTest, DayToNightHoldsTheFlowUntilTheMaskIsDark) {
    Story(R"({"GameFlowId":{"Id":10101},"Type":10,"Value":"Painter","IsAuto":true})");
    Raise(ActionType::DayToNight, "2.5");
    main->FlowManager().NextFlow(0);
    Seconds(2.4);
    EXPECT_EQ(Said("NPC_RequestClick Painter"), 0);
    EXPECT_TRUE(main->FlowManager().IsLock);
    Seconds(0.2);
    EXPECT_FALSE(main->FlowManager().IsLock);
    EXPECT_EQ(Said("NPC_RequestClick Painter"), 1);
    EXPECT_TRUE(ingame->Mask()->IsActive());
}

// During a cut-scene the back key does nothing; after its end it asks again.
TEST_F(MainDispatchTest, TheBackKeyIsSwallowedDuringACutScene) {
    Story(R"({"GameFlowId":{"Id":10101},"Type":1,"Value":"Pigment_Yellow"},
             {"GameFlowId":{"Id":10201},"Type":3,"Value":"Q","IsAuto":true})");
    int asked = 0;
    Inputs::BackController::I()->Register(BackPriority::Panoramic, [&] { ++asked; });
    Raise(ActionType::Cinema_Start, "Pigment_Yellow");
    EXPECT_TRUE(CameraLocked());
    Frames(2);
    Platform::Input::TapKey(Platform::KeyCode::Escape);
    Frames(2);
    EXPECT_EQ(asked, 0);
    ASSERT_TRUE(StepUntil([&] { return Said("Cinema_End Pigment_Yellow") == 1; }, 10));
    EXPECT_TRUE(CameraFree());
    EXPECT_TRUE(Moved());
    Platform::Input::TapKey(Platform::KeyCode::Escape);
    Frames(2);
    EXPECT_EQ(asked, 1);
}

// A cut-scene that cannot be shown (a key the table lacks, a video that does not load) ends at
// once with a log line: its group completes, the camera lock and the back-key entry go.
TEST_F(MainDispatchTest, ACutSceneThatCannotBeShownEndsAtOnce) {
    for (const char* key : {"NoSuchCutScene", "MissingVideo"}) {
        SCOPED_TRACE(key);
        TearDown();
        SetUp();
        auto setting = Platform::Resources::Load<CinemaSetting>("Settings/CinemaSetting");
        ASSERT_TRUE(setting && !setting->Infos.empty());
        CinemaInfo broken = setting->Infos[0];
        broken.Key = "MissingVideo";
        broken.Path = "Videos/NoSuchVideo";
        setting->Infos.push_back(broken);
        Story(std::string(R"({"GameFlowId":{"Id":10101},"Type":1,"Value":")") + key +
              R"("},{"GameFlowId":{"Id":10201},"Type":3,"Value":"Q","IsAuto":true})");
        Platform::LogCapture log;
        Raise(ActionType::Cinema_Start, key);
        ASSERT_TRUE(StepUntil([&] { return Moved(); }, 5));
        EXPECT_TRUE(log.Contains("cannot be shown", Platform::LogLevel::Error));
        EXPECT_EQ(Said(std::string("Cinema_End ") + key), 1);
        EXPECT_TRUE(CameraFree());
        EXPECT_FALSE(Inputs::BackController::I()->IsRegistered(BackPriority::Cinema));
    }
}

// A chapter title and a quote play after their transitions, report their own ends, and the story
// moves on through them to its end.
TEST_F(MainDispatchTest, ChapterTitleAndQuotePlayAndCompleteThemselves) {
    Story(R"({"GameFlowId":{"Id":10101},"Type":5,"Value":"Ch1","IsAuto":true},
             {"GameFlowId":{"Id":10201},"Type":3,"Value":"Quote/Ch2/Street","IsAuto":true,"TransitionEnter":"Quick"})");
    main->FlowManager().NextFlow(0);
    EXPECT_EQ(Said("ChapterTitle_Start Ch1"), 1);
    ASSERT_TRUE(StepUntil([&] { return Said("ChapterTitle_End Ch1") == 1; }));
    EXPECT_EQ(Said("Quote_Start Quote/Ch2/Street"), 1);
    ASSERT_TRUE(StepUntil([&] { return Said("Quote_End Quote/Ch2/Street") == 1; }));
    EXPECT_EQ(gameOvers, 1);
}

// Reading the current target while the story has none is logged; nothing breaks.
TEST_F(MainDispatchTest, ActionsWithoutACurrentStepAreLoggedAndSkipped) {
    Story("");
    Platform::LogCapture log;
    Raise(ActionType::Quote_Start, "Q");
    Raise(ActionType::Quote_End, "Q");
    Raise(ActionType::Cinema_End, "C");
    Raise(ActionType::Puzzle_End, "Room/Bell");
    Seconds(1);
    EXPECT_GE(log.Count("while the story has no current step", Platform::LogLevel::Warning), 3);
    EXPECT_TRUE(CameraFree());
}

// Music triggers fire the matching sound events of every current group, in order; a scene's
// hooks pass on every exact match in list order.
TEST_F(MainDispatchTest, MusicTriggersReachTheCurrentGroupsInOrder) {
    Story(R"({"GameFlowId":{"Id":10101},"Type":20,"Value":"Room/Bell",
              "Audios":[{"ListeningEvent":"Peak","Key":"A1"},{"ListeningEvent":"Other","Key":"A2"},
                        {"ListeningEvent":"Peak","Key":"A3"}]},
             {"GameFlowId":{"Id":10102},"Type":10,"Value":"Painter",
              "Audios":[{"ListeningEvent":"peak","Key":"B0"},{"ListeningEvent":"Peak","Key":"B1"}]},
             {"GameFlowId":{"Id":10103},"Type":3,"Value":"Q","UnlockIds":[10101],
              "Audios":[{"ListeningEvent":"Peak","Key":"Locked"}]})");
    struct Restore {
        ~Restore() { Audio::AudioEvent::SetPlayer(&Audio::PlayAudioEvent); }
    } restore;
    Audio::AudioEvent::SetPlayer(&RecordSound);
    main->TriggerMusicAction("Peak");
    EXPECT_EQ(Played(), (std::vector<std::string>{"A1", "A3", "B1"}));

    std::vector<std::string> passed;
    MusicAction::TriggerMusicAction = [&](const std::string& name) { passed.push_back(name); };
    MusicAction hooks;
    Platform::JsonUtility::FromJsonOverwrite(R"({"Actions":[{"TriggerAction":"One","InFlowEvent":"Stage"},
        {"TriggerAction":"Case","InFlowEvent":"stage"},{"TriggerAction":"Two","InFlowEvent":"Stage"}]})",
                                             hooks);
    hooks.Trigger("Stage");
    EXPECT_EQ(passed, (std::vector<std::string>{"One", "Two"}));
}

}  // namespace
