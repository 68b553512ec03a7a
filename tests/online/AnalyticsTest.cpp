#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/OnlineReport.h"
#include "online/analytics/AnalyticRecords.h"
#include "online/analytics/AnalyticsManager.h"
#include "online/analytics/EngineAnalyticCollector.h"
#include "online/analytics/EngineAnalyticsHandler.h"
#include "online/analytics/TovasiAnalyticsConstants.h"
#include "online/analytics/TovasiAnalyticsManager.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/core/Reset.h"
#include "storydata/events/LogReporter.h"
#include "storydata/settings/SettingManager.h"

namespace {

using namespace Tovasi::Analytics;
using Orvane::Analytics::AnalyticsManager;
using Orvane::Analytics::EngineAnalyticsHandler;
using Platform::AnalyticsParameters;
using Platform::AnalyticsService;
using Tovasi::BuildEnvironment;
using Tovasi::PigmentColor;

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
    void TearDown() override { Platform::Reset(); }

    static void SetEnvironment(BuildEnvironment environment) {
        Tovasi::SettingManager::I()->Debugger()->GetBuildSetting()->Environment = environment;
    }
    static const std::vector<Platform::AnalyticsEventRecord>& Sent() { return AnalyticsService::Recorder()->Events(); }
};

TEST_F(AnalyticsTest, EveryRecordSendsItsExactText) {
    PuzzleTimeData time;
    time.PuzzleKey = "A/B";
    time.TimeInSecond = 12;

    MainPaintAnalyticData mainEmpty;
    mainEmpty.PuzzleKey = "Ch1/Portrait";
    MainPaintAnalyticData main;
    main.PuzzleKey = "Ch1/Portrait";
    main.RegionPigmentPair = {{"Sky", PigmentColor::Red}, {"Coat", PigmentColor::Unknown}};

    RepairWrongAreaData repairArea;
    repairArea.PuzzleKey = "Ch2/Wall";
    repairArea.WrongAreas = {{45, "Door", "Window"}};
    RepairWrongColorData repairColor;
    repairColor.PuzzleKey = "Ch2/Wall";
    repairColor.WrongColors = {{PigmentColor::Blue, 80}, {PigmentColor::White, 0}};

    KitchenWrongAreaData kitchenArea;
    kitchenArea.PuzzleKey = "Ch3/Kitchen";
    kitchenArea.WrongAreas = {{"0.45", "Pan", "Cup"}};
    KitchenWrongColorData kitchenColor;
    kitchenColor.PuzzleKey = "Ch3/Kitchen";
    kitchenColor.WrongColors = {{PigmentColor::Black, "0.8"}};

    JackSignAnalytic sign;
    sign.Word = "Leave";
    sign.TryCount = 3;
    ChapterSpentData chapter;
    chapter.Chapter = Tovasi::GameFlow::Chapter::DLC1;
    chapter.SpentTimeInSecond = 3600;
    TriggerFlowTimeData trigger;
    trigger.FlowKey = "10203";
    trigger.TimeInSecond = 0;
    MenuSettingAnalyticData setting;
    setting.Type = MenuSettingType::Motion;
    setting.Enabled = true;
    LeaveFlowData leaveFlow;
    leaveFlow.GameFlowId = "10203";
    LeavePuzzleData leavePuzzle;
    leavePuzzle.Key = "A/B";

    struct Case {
        const IAnalyticData& record;
        const char* text;
    };
    const Case cases[] = {
        {time, R"({"PuzzleKey":"A/B","TimeInSecond":12})"},
        {mainEmpty, R"({"PuzzleKey":"Ch1/Portrait","RegionPigmentPair":[]})"},
        {main,
         R"({"PuzzleKey":"Ch1/Portrait","RegionPigmentPair":[{"Region":"Sky","Pigment":4},{"Region":"Coat","Pigment":-1}]})"},
        {repairArea,
         R"({"Type":"WrongArea","PuzzleKey":"Ch2/Wall","WrongAreas":[{"MaxPreren":45,"Correct":"Door","Incorrect":"Window"}]})"},
        {repairColor,
         R"({"Type":"WrongColor","PuzzleKey":"Ch2/Wall","WrongColors":[{"Pigment":2,"MaxPreren":80},{"Pigment":0,"MaxPreren":0}]})"},
        {kitchenArea,
         R"({"Type":"WrongArea","PuzzleKey":"Ch3/Kitchen","WrongAreas":[{"MaxPreren":"0.45","Correct":"Pan","Incorrect":"Cup"}]})"},
        {kitchenColor,
         R"({"Type":"WrongColor","PuzzleKey":"Ch3/Kitchen","WrongColors":[{"Pigment":6,"MaxPreren":"0.8"}]})"},
        {sign, R"({"Word":"Leave","TryCount":3})"},
        {chapter, R"({"Chapter":7,"SpentTimeInSecond":3600})"},
        {trigger, R"({"FlowKey":"10203","TimeInSecond":0})"},
        {setting, R"({"Type":3,"Enabled":true})"},
        {leaveFlow, "10203"},
        {leavePuzzle, "A/B"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.record.GetDataJson(), c.text);

    // Texts are written as they stand: quotes escaped, other characters kept.
    JackSignAnalytic odd;
    odd.Word = "Jos\"\xC3\xA9";
    EXPECT_EQ(odd.GetDataJson(), "{\"Word\":\"Jos\\\"\xC3\xA9\",\"TryCount\":0}");
}

TEST_F(AnalyticsTest, EachEnvironmentSendsLogsOrDropsAReport) {
    PuzzleTimeData time;
    time.PuzzleKey = "A/B";
    time.TimeInSecond = 12;
    const std::string json = R"({"PuzzleKey":"A/B","TimeInSecond":12})";

    struct Case {
        int environment;
        bool sent;
        bool logged;
    };
    const Case cases[] = {{0, true, false}, {1, true, false}, {2, false, true},
                          {3, true, false}, {4, true, false}, {5, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        Platform::Reset();
        Tovasi::LogReporter::SetIsRecord(true);
        SetEnvironment(static_cast<BuildEnvironment>(c.environment));
        TovasiAnalyticsManager::I()->Send(TovasiAnalyticsConstants::PUZZLE_ACTION, PuzzleActionConst::SpentTime, time);

        ASSERT_EQ(Sent().size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_FALSE(Sent()[0].IsStandard);
            EXPECT_EQ(Sent()[0].Name, "Puzzle");
            EXPECT_EQ(Sent()[0].Parameters, (AnalyticsParameters{{"SpentTime", json}}));
        }
        EXPECT_EQ(
            Tovasi::LogReporter::Log().find("action : Puzzle key : SpentTime value : " + json) != std::string::npos,
            c.logged);
        Tovasi::LogReporter::SetIsRecord(false);
    }
}

TEST_F(AnalyticsTest, LeaveReportsSendTheirPlainValue) {
    SetEnvironment(BuildEnvironment::Release);
    LeaveFlowData flow;
    flow.GameFlowId = "10203";
    LeavePuzzleData puzzle;
    puzzle.Key = "A/B";
    TovasiAnalyticsManager::I()->Send(TovasiAnalyticsConstants::PLAYER_ACTION, PlayerActionConst::LeaveGameFlow, flow);
    TovasiAnalyticsManager::I()->Send(TovasiAnalyticsConstants::PLAYER_ACTION, PlayerActionConst::LeavePuzzleKey,
                                      puzzle);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0].ToString(), "Player {LeaveFlow: 10203}");
    EXPECT_EQ(Sent()[1].ToString(), "Player {LeavePuzzle: A/B}");
    EXPECT_EQ(Tovasi::Online::OnlineReportLines(), (std::vector<std::string>{"analytics: Player {LeaveFlow: 10203}",
                                                                             "analytics: Player {LeavePuzzle: A/B}"}));
}

TEST_F(AnalyticsTest, TheManagerRegistersOneEngineHandlerAndQuitReportsRunInOrder) {
    SetEnvironment(BuildEnvironment::Release);
    auto* manager = TovasiAnalyticsManager::I();
    AnalyticsManager& registry = EngineAnalyticCollector::I()->Manager();
    ASSERT_EQ(registry.Count(), 1u);
    ASSERT_NE(registry.Find("Engine"), nullptr);

    std::vector<std::string> ran;
    auto first = TovasiAnalyticsManager::QuitAnalytic::Lambda([&] { ran.push_back("flow"); });
    auto second = TovasiAnalyticsManager::QuitAnalytic::Lambda([&] { ran.push_back("puzzle"); });
    auto third = TovasiAnalyticsManager::QuitAnalytic::Lambda([&] { ran.push_back("painting"); });
    manager->RegisterQuitAnalytic(first);
    manager->RegisterQuitAnalytic(second);
    manager->RegisterQuitAnalytic(third);
    manager->UnregisterQuitAnalytic(third);  // a puzzle that unloads takes its report away
    manager->SendOnQuitAnalytics();
    EXPECT_EQ(ran, (std::vector<std::string>{"flow", "puzzle"}));
}

// Records what it is given, to see the registry's fan-out.
class RecordingHandler : public EngineAnalyticsHandler {
public:
    explicit RecordingHandler(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    using EngineAnalyticsHandler::SendEvent;
    void SendEvent(const std::string& actionName, const std::string& key, const std::string& value) override {
        m_log.push_back(m_name + ":" + actionName + "/" + key + "=" + value);
    }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

TEST_F(AnalyticsTest, TheRegistryKeepsTheFirstHandlerPerKeyAndSendsInOrder) {
    std::vector<std::string> log;
    AnalyticsManager registry;
    auto first = std::make_shared<RecordingHandler>(log, "first");
    registry.Register("Engine", first);
    registry.Register("Engine", std::make_shared<RecordingHandler>(log, "second"));
    registry.Register("Empty", nullptr);
    registry.Register("Other", std::make_shared<RecordingHandler>(log, "other"));
    EXPECT_EQ(registry.Count(), 2u);
    EXPECT_EQ(registry.Find("Engine"), first.get());

    registry.SendEvent(std::string("Flow"), std::string("ChapterSpent"), std::string("{}"));
    registry.SendEvent("Flow", "EnterFlowTime", "x");  // a literal is a text, not a flag
    EXPECT_EQ(log, (std::vector<std::string>{"first:Flow/ChapterSpent={}", "other:Flow/ChapterSpent={}",
                                             "first:Flow/EnterFlowTime=x", "other:Flow/EnterFlowTime=x"}));

    registry.Unregister("Engine");
    registry.Unregister("Missing");
    EXPECT_EQ(registry.Count(), 1u);
    EXPECT_EQ(AnalyticsManager::Create(static_cast<AnalyticsManager::HandlerType>(7)), nullptr);
}

TEST_F(AnalyticsTest, TheEngineHandlerTurnsEventsIntoServiceEvents) {
    namespace SE = Orvane::Analytics::StandardEvent;
    EngineAnalyticsHandler handler;
    const AnalyticsParameters extra{{"chapter", 2}};
    handler.SendEvent("Open");
    handler.SendEvent("Puzzle", "Flag");
    handler.SendEvent("Puzzle", "On", true);
    handler.SendEvent("Puzzle", "Count", 4);
    handler.SendEvent("Puzzle", "Ratio", 0.5f);
    handler.SendEvents("Many", extra);
    handler.SendStandardEvent(SE::Scene::ScreenVisit, "Menu", extra);
    handler.SendStandardEvent(SE::Tutorial::TutorialStep, 3, "Paint", {});
    handler.SendStandardEvent(SE::Engagement::ChatMsgSent, 0, "", {});
    handler.SendStandardEvent(SE::User::Id, "name", "value");                         // nothing
    handler.SendStandardEvent(static_cast<SE::Level>(42), "Ch1", {});                 // nothing
    handler.SendStandardEvent(static_cast<SE::Advertisement>(9), false, "", "", {});  // nothing

    std::vector<std::string> texts;
    for (const auto& e : Sent()) texts.push_back(e.ToString());
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Open {}",
                         "Puzzle {Flag: null}",
                         "Puzzle {On: True}",
                         "Puzzle {Count: 4}",
                         "Puzzle {Ratio: 0.5}",
                         "Many {chapter: 2}",
                         "[standard] ScreenVisit {screenName: Menu} {chapter: 2}",
                         "[standard] TutorialStep {stepIndex: 3, tutorialId: Paint} {}",
                         "[standard] ChatMessageSent {} {}",
                     }));
}

}  // namespace
