#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Json.h"
#include "puzzles/core/PuzzleManager.h"
#include "scenes/panoramic/PanoramicManager.h"
#include "services/audio/AudioEvent.h"
#include "services/audio/ZEBAudioManager.h"
#include "story/driver/Main.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/pigments/PigmentCacher.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/settings/SettingManager.h"
#include "support/DataFolderTest.h"
#include "ui/notebook/NotebookManager.h"
#include "ui/root/UIManager.h"

namespace {

using namespace Tovasi::GameFlow;
using Tovasi::DomainEvents;
using Tovasi::DomainListener;
using Tovasi::Audio::AudioAction;
using Tovasi::Audio::AudioEvent;

constexpr float DT = 1.0f / 60.0f;

std::shared_ptr<FlowData> Save(Chapter chapter, int step, std::vector<int> passGroups = {}) {
    auto save = std::make_shared<FlowData>(chapter, step);
    save->PassGroups = std::move(passGroups);
    return save;
}

// Two chapters. Chapter 1 gives a pigment and items and raises what must stay in chapter 1.
// Chapter 2, step 1: a cut-scene whose results cover every replay rule, a puzzle passed for good
// (IsOverPass) and one passed on the way; step 2: a bookkeeping group and a quote; steps 3 and 4:
// a panoramic scene and one the content does not set up.
const char* TABLE = R"({"Infos":[
    {"GameFlowId":{"Id":10101},"Type":1,"Value":"C1","IsAuto":true,"End_Getting":["Pigment_Yellow","Letter"],
     "Results":[{"Action":{"Type":302,"Value":"Yellow"}},{"Action":{"Type":302,"Value":"Red"}},
                {"Action":{"Type":302,"Value":"Teal"}},{"Action":{"Type":302,"Value":"Yellow"}},
                {"Action":{"Type":350,"Value":"Memory_Room"}},{"Action":{"Type":801,"Value":"Far"}},
                {"Action":{"Type":1500,"Value":"Chapter1"}}],
     "Audios":[{"ListeningEvent":"End","Action":10,"Key":"Chapter1Theme"}]},
    {"GameFlowId":{"Id":20101},"Type":1,"Value":"C2","IsAuto":true,"Enter_Getting":["Ticket"],
     "Results":[{"Action":{"Type":801,"Value":"A"}},{"Action":{"Type":1000}},{"Action":{"Type":351,"Value":"Night"}},
                {"Action":{"Type":250,"Value":"Desk/Bell"}},{"Action":{"Type":350,"Value":"Street"},"IsTriggerInStart":false},
                {"Action":{"Type":202,"Value":"Line"}},{"Action":{"Type":1500,"Value":"Again"},"IsTriggerInStart":false},
                {"Action":{"Type":400,"Value":"1"}},{"Action":{"Type":201,"Value":"Hint"}},{"Action":{"Type":900}}],
     "Audios":[{"ListeningEvent":"End","Action":10,"Key":"Theme"},{"ListeningEvent":"Start","Action":20},
               {"ListeningEvent":"Start","Action":40,"Ambient":{"Sound":"Rain","Volume":0.6}}]},
    {"GameFlowId":{"Id":20102},"Type":20,"Value":"Shelf/Lever","IsOverPass":true,"Enter_Using":["Ticket"],
     "End_Getting":["StreetMap"],"Results":[{"Action":{"Type":802,"Value":"B"}},{"Action":{"Type":351,"Value":"Day"}}]},
    {"GameFlowId":{"Id":20103},"Type":20,"Value":"Desk/Bell","End_Getting":["Photo"],
     "Results":[{"Action":{"Type":1500,"Value":"Bell"}}],"Audios":[{"ListeningEvent":"End","Action":10,"Key":"BellTheme"}]},
    {"GameFlowId":{"Id":20201},"Type":4,"Enter_Using":["Brush"],"Results":[{"Action":{"Type":1001}}]},
    {"GameFlowId":{"Id":20202},"Type":3,"Value":"Q2","IsAuto":true},
    {"GameFlowId":{"Id":20301},"Type":2,"Value":"Room","IsAuto":true},
    {"GameFlowId":{"Id":20401},"Type":2,"Value":"Nowhere","IsAuto":true}
]})";

std::vector<std::string> g_played;
bool g_withMixer = false;
void RecordPlay(const AudioEvent& event) {
    const std::string& what = event.Action == AudioAction::JoinAmbience ? event.Ambient.Sound : event.Key;
    std::string line = Platform::EnumToString(event.Action) + " " + what;
    if (g_withMixer) {
        // The sound channel's mixer group at the moment the event plays, by its last name.
        auto* channel = Tovasi::Audio::ZEBAudioManager::I()->SoundChannel();
        auto group = channel ? channel->MixerGroup() : nullptr;
        line += " @" + (group ? group->Path().substr(group->Path().rfind('/') + 1) : std::string("-"));
    }
    g_played.push_back(line);
}

// The demo's UI and content with the two-chapter table in place of the demo's story, a driver
// on "_Main" and a record of every story action raised.
class MainReplayTest : public TestSupport::DataFolderTest {
protected:
    MainReplayTest() : DataFolderTest("tovasi-replay") {}

    void SetUp() override {
        DataFolderTest::SetUp();
        Platform::Resources::SetContentRoot(TOVASI_SOURCE_DIR "/content/demo");
        DeviceCacher::Init(true);
        Platform::JsonUtility::FromJsonOverwrite(TABLE, *Tovasi::SettingManager::I()->IngameFlowSetting());

        Platform::SceneObject* host = Platform::SceneObject::Create("UI");
        ui = host->AddComponent<Tovasi::UI::UIManager>();
        ui->m_pathCommon = "UI/Common";
        ui->m_pathOutgame = "UI/Outgame";
        ui->m_pathIngame = "UI/Ingame";
        ui->m_camera = Platform::SceneObject::Create("UICamera")->AddComponent<Platform::Camera>();
        ui->m_root = Platform::SceneObject::Create("UIRoot");
        bool loaded = false;
        ui->LoadCommon([&] { ui->LoadOutgame([&] { ui->LoadIngame([&] { loaded = true; }); }); });
        for (int i = 0; i < 30 && !loaded; ++i) Platform::Engine::Step(DT);
        ASSERT_TRUE(loaded && ui->Ingame && ui->Outgame && ui->Loading());

        main = Platform::SceneObject::Create("_Main")->AddComponent<Main>();
        Step(1);  // the driver's own start-up settles first
        if (!main->FlowManager().Flow(FlowMode::Ingame))
            main->FlowManager().Add(FlowMode::Ingame, Tovasi::SettingManager::I()->IngameFlowSetting());
        if (!Tovasi::PigmentCacher::CurrentMode) Tovasi::PigmentCacher::CurrentMode = [] { return FlowMode::Ingame; };

        DomainEvents::Register<ActionEvent>(DomainListener<ActionEvent>::Lambda(
            [this](const ActionEvent& e) {
                raised.push_back(Platform::EnumToString(e.Type) + (e.Value.empty() ? "" : " " + e.Value));
                if (onAction) onAction(e);
            },
            host));
    }

    void TearDown() override {
        AudioEvent::SetPlayer(&Tovasi::Audio::PlayAudioEvent);
        g_withMixer = false;
        DataFolderTest::TearDown();
    }

    // Enters the game at the saved position and steps frames until the driver says it is ready.
    void Enter(std::shared_ptr<FlowData> save, float seconds = 5) {
        done = false;
        main->InitGame(FlowMode::Ingame, std::move(save), [this] { done = true; });
        for (float t = 0; t < seconds && !done; t += DT) Platform::Engine::Step(DT);
        ASSERT_TRUE(done);
    }
    static void Step(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += DT) Platform::Engine::Step(DT);
    }
    std::vector<std::string> Raised() { return std::exchange(raised, {}); }
    std::vector<std::string> Items() const {
        auto* notebook = ui->Ingame->Notebook.Get();
        return notebook && notebook->Items() ? *notebook->Items() : std::vector<std::string>{};
    }

    Tovasi::UI::UIManager* ui = nullptr;
    Main* main = nullptr;
    bool done = false;
    std::vector<std::string> raised;
    std::function<void(const ActionEvent&)> onAction;
};

TEST_F(MainReplayTest, AChapterTwoSaveIsReplayedWithTheLastOfEachKindAndTheFlowHeldStill) {
    // The replay cannot move the story on, even without the title menu's lock.
    int asked = 0;
    onAction = [&](const ActionEvent& e) {
        if (e.Type != ActionType::OS_Upper) return;
        EXPECT_TRUE(main->FlowManager().IsLock);
        main->FlowManager().NextFlow(0);
        ++asked;
    };
    bool callbackEarly = false;
    main->FlowManager().IsLock = false;  // as when the game starts without the title menu
    g_played.clear();
    AudioEvent::SetPlayer(&RecordPlay);
    main->InitGame(FlowMode::Ingame, Save(Chapter::Ch2, 2, {20201}), [&] { done = true; });
    for (float t = 0; t < 5 && raised.empty(); t += DT) Platform::Engine::Step(DT);
    callbackEarly = done;
    Step(0.9f);
    EXPECT_FALSE(callbackEarly || done);  // about one second after the replay
    Step(0.2f);
    EXPECT_TRUE(done);
    AudioEvent::SetPlayer(&Tovasi::Audio::PlayAudioEvent);

    EXPECT_EQ(asked, 1);
    // A group's "End" sounds come after its others: the music it ends with is the one kept.
    EXPECT_EQ(g_played, (std::vector<std::string>{"PlayBGM Theme", "JoinAmbience Rain"}));
    // Chapter 2 alone raises: what passes at once in order, then one look-at (the later immediate
    // one), one letter box (the hide) and one light state (the last).
    EXPECT_EQ(Raised(), (std::vector<std::string>{"OS_Upper Line", "LookAtNPCImmediately B", "HideLetterBox",
                                                  "Panoramic_Change Day"}));
    // Items given then used are gone; a use of an item never given changes nothing; the puzzle
    // passed on the way gives nothing.
    EXPECT_EQ(Items(), (std::vector<std::string>{"Pigment_Yellow", "Letter", "StreetMap"}));
    auto* puzzles = Tovasi::Puzzles::PuzzleManager::I();
    EXPECT_TRUE(puzzles->IsPassPuzzle("Shelf/Lever"));
    EXPECT_FALSE(puzzles->IsPassPuzzle("Desk/Bell"));
    // The earlier chapter's pigment cut-scene counts as shown once its pigment is held; a pigment
    // not held and a name that is no colour are passed over.
    const PigmentData& pigments = DeviceCacher::GetPigmentData(FlowMode::Ingame);
    EXPECT_TRUE(pigments.YellowCinema);
    EXPECT_FALSE(pigments.RedCinema);

    EXPECT_TRUE(main->FlowManager().CurrentFlows() == std::vector<int>{20202});
    main->NextFlow();
    EXPECT_FALSE(main->FlowManager().IsLock);
    EXPECT_EQ(Raised(), (std::vector<std::string>{"Quote_Start Q2"}));
}

TEST_F(MainReplayTest, ALookAtTurnedLastIsReplayedAsAnImmediateOneAndTheShownLetterBoxStays) {
    Enter(Save(Chapter::Ch2, 1, {20101}));
    EXPECT_EQ(Raised(), (std::vector<std::string>{"OS_Upper Line", "LookAtNPCImmediately A", "ShowLetterBox",
                                                  "Panoramic_Change Night"}));
    EXPECT_EQ(Items(), (std::vector<std::string>{"Pigment_Yellow", "Letter", "Ticket"}));
}

TEST_F(MainReplayTest, APuzzleOnTheUnnecessaryListIsReplayedWithItsItemsResultsAndSounds) {
    DeviceCacher::SaveUnnecessaryPuzzle("Desk/Bell");
    g_played.clear();
    AudioEvent::SetPlayer(&RecordPlay);
    Enter(Save(Chapter::Ch2, 2, {20201}));
    AudioEvent::SetPlayer(&Tovasi::Audio::PlayAudioEvent);
    // Both demo puzzles passed: the puzzle manager's own pass action comes with the first replayed pass.
    EXPECT_EQ(Raised(), (std::vector<std::string>{"OS_Upper Line", "SetAchievement Achievement/FirstPuzzle",
                                                  "SetAchievement Bell", "LookAtNPCImmediately B", "HideLetterBox",
                                                  "Panoramic_Change Day"}));
    EXPECT_EQ(Items(), (std::vector<std::string>{"Pigment_Yellow", "Letter", "StreetMap", "Photo"}));
    EXPECT_TRUE(Tovasi::Puzzles::PuzzleManager::I()->IsPassPuzzle("Desk/Bell"));
    // One music event, the last; the earlier chapter's music is not part of the replay.
    EXPECT_EQ(g_played, (std::vector<std::string>{"PlayBGM BellTheme", "JoinAmbience Rain"}));
}

TEST_F(MainReplayTest, TheSoundsLeftAfterAReplayAreOneMusicTheJoinedAmbienceAndTheLastMixer) {
    auto event = [](AudioAction action, const std::string& key, const std::string& sound = "", float volume = 1) {
        AudioEvent e;
        e.Action = action;
        e.Key = key;
        e.Ambient = Tovasi::Audio::AmbientEnv(sound, volume, 1);
        return e;
    };
    auto names = [](const std::vector<AudioEvent>& events) {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(Platform::EnumToString(e.Action) + " " + e.Key);
        return out;
    };
    struct Case {
        std::vector<AudioEvent> events;
        std::vector<std::string> kept;
    };
    const std::vector<Case> cases = {
        {{event(AudioAction::PlayBGM, "Theme"), event(AudioAction::StopBGM, ""),
          event(AudioAction::JoinAmbience, "A", "Rain"), event(AudioAction::JoinAmbience, "B", "Wind"),
          event(AudioAction::LeaveAmbience, "", "Rain")},
         {"JoinAmbience B"}},
        // The later join of the same environment replaces the first; another volume is another one;
        // a change clears what was joined; one-shots are dropped.
        {{event(AudioAction::CrossBGM, "Theme"), event(AudioAction::JoinAmbience, "A", "Rain"),
          event(AudioAction::VertMixBGM, "Mix"), event(AudioAction::PlaySFX, "Bell"),
          event(AudioAction::JoinAmbience, "A2", "Rain"), event(AudioAction::JoinAmbience, "Q", "Rain", 0.5f)},
         {"VertMixBGM Mix", "JoinAmbience Q", "JoinAmbience A2"}},  // by environment key: "Rain : 0.5" first
        {{event(AudioAction::JoinAmbience, "A", "Rain"), event(AudioAction::ChangeAmbience, "C", "Wind"),
          event(AudioAction::PlayStinger, "Hit"), event(AudioAction::PlayBGM, "Theme")},
         {"PlayBGM Theme", "ChangeAmbience C"}},
        {{event(AudioAction::JoinAmbience, "A", "Rain"), event(AudioAction::ClearAmbience, "")}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(names(main->FilterEvents(c.events)), c.kept);

    // The last mixer is routed before any kept event plays.
    auto* audio = Tovasi::Audio::ZEBAudioManager::I();
    audio->Init();
    g_played.clear();
    AudioEvent::SetPlayer(&RecordPlay);
    g_withMixer = true;
    main->TriggerPassEvents({event(AudioAction::PlayBGM, "Theme"), event(AudioAction::EnviromentMixer, "Sound_Indoor"),
                             event(AudioAction::EnviromentMixer, "Sound_Outdoor")});
    AudioEvent::SetPlayer(&Tovasi::Audio::PlayAudioEvent);
    EXPECT_EQ(g_played, (std::vector<std::string>{"PlayBGM Theme @Sound_Outdoor"}));
}

TEST_F(MainReplayTest, TheSceneEnteredIsTheCurrentPanoramicOrTheLastEnteredOfTheChapterOrItsDefault) {
    struct Case {
        FlowData save;
        std::string scene;
    };
    const std::vector<Case> cases = {
        {FlowData(Chapter::Ch2, 3), "Room"},  // a Panoramic group is current
        // The last Panoramic_Enter of the saved chapter, raised again on replay or not.
        {FlowData(Chapter::Ch2, 2), "Street"},
        // Only the saved chapter counts: chapter 2 has no default scene in the demo.
        {FlowData(Chapter::Ch2, 1), Tovasi::Panoramics::PanoramicManager::I()->GetPanoramic(Chapter::Ch2)},
        {FlowData(Chapter::Ch1, 1), "Room"},  // the chapter's default
    };
    for (const auto& c : cases) {
        auto save = std::make_shared<FlowData>(c.save);
        main->FlowManager().Init(FlowMode::Ingame, save);
        EXPECT_EQ(main->GetCurrentPanoramic(*save), c.scene) << static_cast<int>(c.save.Chapter) << "." << c.save.Step;
    }
    EXPECT_NE(Tovasi::Panoramics::PanoramicManager::I()->GetPanoramic(Chapter::Ch2), "Memory_Room");
}

TEST_F(MainReplayTest, AGameEntersTheSavedSceneAndAnUnknownOneDoesNotHoldTheLoadingScreen) {
    Enter(Save(Chapter::Ch2, 2, {20201}));
    EXPECT_EQ(Tovasi::Panoramics::PanoramicManager::I()->Current, "Street");
    Enter(std::make_shared<FlowData>(Chapter::Ch2, 4));
    EXPECT_EQ(Tovasi::Panoramics::PanoramicManager::I()->Current, "Street");
}

TEST_F(MainReplayTest, EnteringTheSecondStoryForgetsItsPerVisitStreetData) {
    if (!main->FlowManager().Flow(FlowMode::DLC))
        main->FlowManager().Add(FlowMode::DLC, Tovasi::SettingManager::I()->DLCFlowSetting());
    for (FlowMode mode : {FlowMode::Ingame, FlowMode::DLC}) {
        DeviceCacher::GameDataDLC().StreetSwitchSceneCount = 4;
        DeviceCacher::GameDataDLC().StreetNPCDataDLC.SetState("Street/Baker", 2);
        done = false;
        main->InitGame(mode, std::make_shared<FlowData>(mode), [this] { done = true; });
        Step(0.5f);  // the notebook is in, the replay still waits
        const bool cleared = mode == FlowMode::DLC;
        EXPECT_EQ(DeviceCacher::GameDataDLC().StreetSwitchSceneCount, cleared ? 0 : 4);
        EXPECT_EQ(DeviceCacher::GameDataDLC().StreetNPCDataDLC.GetState("Street/Baker") == nullptr, cleared);
        Step(2);
        EXPECT_TRUE(done);
        EXPECT_EQ(main->CurrentMode(), mode);
    }
}

// A continued second story keeps the nodes its street characters were saved on, so a run that
// ended mid-street resumes there.
TEST_F(MainReplayTest, ContinuingTheSecondStoryKeepsItsStreetCharactersNodes) {
    if (!main->FlowManager().Flow(FlowMode::DLC))
        main->FlowManager().Add(FlowMode::DLC, Tovasi::SettingManager::I()->DLCFlowSetting());
    DeviceCacher::GameDataDLC().StreetSwitchSceneCount = 4;
    DeviceCacher::GameDataDLC().StreetNPCDataDLC.SetState("Street/Baker", 2);
    done = false;
    auto saved = std::make_shared<FlowData>(Chapter::DLC1, 2);
    main->InitGame(FlowMode::DLC, saved, [this] { done = true; });
    Step(2.5f);
    EXPECT_TRUE(done);
    ASSERT_NE(DeviceCacher::GameDataDLC().StreetNPCDataDLC.GetState("Street/Baker"), nullptr);
    EXPECT_EQ(*DeviceCacher::GameDataDLC().StreetNPCDataDLC.GetState("Street/Baker"), 2);
    EXPECT_EQ(DeviceCacher::GameDataDLC().StreetSwitchSceneCount, 4);
}

TEST_F(MainReplayTest, EnteringOnAQuoteHoldsTheUpperMaskBlackForTheLoadingFadeAndTwoSeconds) {
    main->FlowManager().Init(FlowMode::Ingame, Save(Chapter::Ch2, 2, {20201}));
    main->FlowManager().IsLock = true;
    const float fadeOut = ui->Loading()->FadeOutTime();
    Tovasi::UI::MaskHandler* upper = ui->Ingame->Mask();
    main->EnterGame();
    EXPECT_EQ(upper->Alpha(), 1.0f);
    Step(fadeOut + 2 - 0.1f);
    EXPECT_TRUE(Raised().empty());
    EXPECT_TRUE(main->FlowManager().IsLock);
    EXPECT_EQ(upper->Alpha(), 1.0f);
    Step(0.2f);
    EXPECT_EQ(Raised(), (std::vector<std::string>{"Quote_Start Q2"}));
    EXPECT_FALSE(main->FlowManager().IsLock);
}

TEST_F(MainReplayTest, EnteringOnAnotherGroupStartsItAtOnceWhileTheMaskFadesAway) {
    struct Case {
        FlowData save;
        const char* started;
        bool upperFades;
    };
    const float fadeOut = ui->Loading()->FadeOutTime();
    for (const Case& c : {Case{FlowData(Chapter::Ch2, 3), "Panoramic_Enter_GameFlow Room", false},
                          Case{FlowData(Chapter::Ch2, 1), "Cinema_Start C2", true}}) {
        main->FlowManager().Init(FlowMode::Ingame, std::make_shared<FlowData>(c.save));
        main->FlowManager().IsLock = true;
        Platform::Ref<Tovasi::UI::MaskHandler> outgame = ui->Outgame ? ui->Outgame->Mask() : nullptr;
        Tovasi::UI::MaskHandler* upper = ui->Ingame->Mask();
        if (outgame) outgame->OnBlack(true);
        upper->OnBlack(true);
        Raised();
        main->EnterGame();
        EXPECT_EQ(Raised(), (std::vector<std::string>{c.started}));
        // The panoramic fades the title screens' mask; any other group clears it at once and
        // fades the in-game mask with the same timing.
        if (outgame) {
            EXPECT_EQ(outgame->Alpha(), c.upperFades ? 0.0f : 1.0f) << c.started;
        }
        EXPECT_EQ(upper->Alpha(), 1.0f);
        Step(1 + 0.5f * (fadeOut + 1));
        if (c.upperFades) {
            EXPECT_GT(upper->Alpha(), 0.0f);
            EXPECT_LT(upper->Alpha(), 1.0f);
        }
        Step(0.5f * (fadeOut + 1) + 0.1f);
        EXPECT_EQ(upper->Alpha(), c.upperFades ? 0.0f : 1.0f) << c.started;
        if (outgame) {
            EXPECT_EQ(outgame->Alpha(), 0.0f) << c.started;
        }
    }
}

}  // namespace
