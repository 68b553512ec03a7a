/*
 * Runs a flow over small step tables written as JSON and compares, in order, what it raises, saves
 * and asks of its collaborators. Make loads a table and wires the flow's callbacks into one list
 * of text lines; Said hands that list over and empties it, so a check covers only what happened
 * since the last one. Init sets the current groups, NextFlow starts the automatic ones, and End
 * reports a finished group by Exit and then OnCompleted. Ids read as chapter, step and group:
 * 10102 is chapter 1, step 1, group 2.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsService.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/serial/Json.h"
#include "story/flow/GameFlowManager.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/settings/SettingManager.h"

namespace {

using namespace Tovasi::GameFlow;
using Tovasi::DomainEvents;
using Tovasi::DomainListener;

// A step table, a flow on it and a record of everything the flow says.
class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        m_owner = Platform::SceneObject::Create("Listener");
        DomainEvents::Register<ActionEvent>(DomainListener<ActionEvent>::Lambda(
            [this](const ActionEvent& e) {
                // The line is noted before onAction runs, so whatever a test causes from inside
                // the event comes after it in the list.
                said.push_back(Platform::EnumToString(e.Type) + " " + e.Value);
                if (onAction) onAction(e);
            },
            m_owner));
    }
    void TearDown() override { Platform::Reset(); }

    // Takes the rows without the array brackets. A second call replaces flow and destroys the
    // earlier one, so references from the first call must not be used after it.
    GameFlowBase& Make(const std::string& infos, FlowMode mode = FlowMode::Ingame) {
        Platform::JsonUtility::FromJsonOverwrite(R"({"Infos":[)" + infos + "]}", table);
        flow = std::make_unique<GameFlowBase>(mode, &table);
        Wire(*flow);
        return *flow;
    }
    void Wire(GameFlowBase& f) {
        f.ChangeChapterEvent.push_back([this](Chapter from, Chapter to, std::function<void()> resume) {
            said.push_back("chapter " + Platform::EnumToString(from) + " -> " + Platform::EnumToString(to));
            // Only keeps the continuation. The new chapter stays unstarted until a test calls
            // resume.
            this->resume = std::move(resume);
        });
        f.UpdateCurrentEvent.push_back([this](GameFlowId id) { updated.push_back(id.Id); });
        f.GameOverEvent.push_back([this] { said.push_back("game over"); });
        f.SaveDataEvent.push_back([this](std::shared_ptr<FlowData> record, bool isRecord) {
            // Writes the record as chapter and step, with 2 for Ch2 and 1 for any other chapter:
            // Ch1 at step 2 gives "save 1.2".
            said.push_back("save " + std::to_string(record->Chapter == Chapter::Ch2 ? 2 : 1) + "." +
                           std::to_string(record->Step) + (isRecord ? " recorded" : " not recorded"));
        });
        f.Collaborators.PreloadPuzzle = [this](const std::string& key, bool isCreate) {
            said.push_back(std::string("preload puzzle ") + key + (isCreate ? " created" : ""));
            return std::string();
        };
        f.Collaborators.PreloadCinema = [this](const std::string& key) { said.push_back("preload cinema " + key); };
    }
    // The driver's answer to a finished thing: exit, then completion.
    void End(GameFlowBase& f, ActionType type, const std::string& value) {
        f.Exit(ActionEvent(type, value));
        // The callback's line shows when the flow passes the completion on: after its save, and
        // before the next step or the game over.
        f.OnCompleted(ActionEvent(type, value), [this](const ActionEvent& e) { said.push_back("npc " + e.Value); });
    }
    std::vector<std::string> Said() {
        auto out = said;
        said.clear();
        return out;
    }

    // The flow is built on this table's address. Declared before flow, the table is destroyed
    // after it.
    GameFlowSetting table;
    std::unique_ptr<GameFlowBase> flow;
    std::vector<std::string> said;
    std::vector<int> updated;
    std::function<void()> resume;
    // Empty unless a test sets it, to answer an action while it is still being raised.
    std::function<void(const ActionEvent&)> onAction;

private:
    Platform::SceneObject* m_owner = nullptr;
};

// Step 1: an automatic cut-scene, a puzzle it unlocks and an optional character tap; step 2: a quote.
const char* TWO_STEPS = R"(
    {"GameFlowId":{"Id":10101},"Type":1,"Value":"C1","IsAuto":true},
    {"GameFlowId":{"Id":10102},"Type":20,"Value":"P1","UnlockIds":[10101]},
    {"GameFlowId":{"Id":10103},"Type":10,"Value":"N1","IsNecessary":false},
    {"GameFlowId":{"Id":10201},"Type":3,"Value":"Q1","IsAuto":true,"IsRecord":false})";

TEST_F(GameFlowTest, AStepUnlocksPassesAndDropsItsOptionalGroup) {
    auto& f = Make(TWO_STEPS);
    f.Init(std::make_shared<FlowData>(Chapter::Ch1, 1));
    // 10102 is held back because 10101 has not passed. 10103 is listed although it is optional, as
    // it has nothing to wait for.
    EXPECT_EQ(f.CurrentFlows(), (std::vector<int>{10101, 10103}));
    EXPECT_EQ(f.NextFlows(), (std::vector<int>{10201}));
    EXPECT_TRUE(Said().empty());  // Init starts nothing

    f.NextFlow(0);
    EXPECT_EQ(Said(), (std::vector<std::string>{"Cinema_Start C1"}));
    EXPECT_EQ(updated, (std::vector<int>{10101, 10103}));
    ASSERT_NE(f.CurrentStep(), nullptr);
    EXPECT_EQ(f.CurrentStep()->GameFlowId.Id, 10101);

    End(f, ActionType::Cinema_End, "C1");
    // The exit of C1 lets P1 join, which preloads it. The step goes on, since P1 is necessary and
    // still open.
    EXPECT_EQ(Said(), (std::vector<std::string>{"preload puzzle P1", "save 1.1 recorded", "npc C1"}));
    EXPECT_EQ(f.CurrentFlows(), (std::vector<int>{10102, 10103}));
    EXPECT_EQ(f.Record()->PassGroups, (std::vector<int>{10101}));

    End(f, ActionType::Puzzle_End, "P1");
    // With P1 passed, no necessary group is left, so the step ends although N1 was never tapped.
    // Step 2 is saved before its quote starts, and the list of passed groups begins empty again.
    EXPECT_EQ(Said(), (std::vector<std::string>{"save 1.1 recorded", "npc P1", "save 1.2 recorded", "Quote_Start Q1"}));
    EXPECT_EQ(f.CurrentFlows(), (std::vector<int>{10201}));
    EXPECT_TRUE(f.Record()->PassGroups.empty());

    // The end of the table: the last pass finds nothing more.
    End(f, ActionType::Quote_End, "Q1");
    // The row of Q1 sets IsRecord to false, and its save carries that flag. The save on entering
    // step 2 was still a recorded one.
    EXPECT_EQ(Said(), (std::vector<std::string>{"save 1.2 not recorded", "npc Q1", "game over"}));
    EXPECT_TRUE(f.IsGameOver());
}

TEST_F(GameFlowTest, ReportsThatBelongToNoCurrentGroupChangeNothing) {
    auto& f = Make(TWO_STEPS);
    f.Init(std::make_shared<FlowData>(Chapter::Ch1, 1));
    f.NextFlow(0);
    Said();
    End(f, ActionType::Puzzle_End, "P1");      // locked, not current
    End(f, ActionType::Cinema_End, "Other");   // no such group
    End(f, ActionType::Puzzle_Pending, "C1");  // an action that belongs to no group type
    EXPECT_TRUE(Said().empty());
    EXPECT_TRUE(f.Record()->PassGroups.empty());
}

TEST_F(GameFlowTest, AGroupJoinsOnlyOnceAllItsUnlocksHavePassed) {
    auto& f = Make(R"(
        {"GameFlowId":{"Id":10101},"Type":3,"Value":"A"},{"GameFlowId":{"Id":10102},"Type":3,"Value":"B"},
        {"GameFlowId":{"Id":10103},"Type":20,"Value":"Both","UnlockIds":[10101,10102]},
        {"GameFlowId":{"Id":10104},"Type":20,"Value":"Relocked","RelockIds":[10102]})");
    f.Init(std::make_shared<FlowData>(Chapter::Ch1, 1));
    f.NextFlow(0);
    Said();
    f.Exit(ActionEvent(ActionType::Quote_End, "A"));
    // Exit alone does not take A out of the list; that waits for OnCompleted. 10103 needs both A
    // and B, so it stays out, while 10104 is current from the start because it has no unlocks.
    EXPECT_EQ(f.CurrentFlows(), (std::vector<int>{10101, 10102, 10104}));
    f.OnCompleted(ActionEvent(ActionType::Quote_End, "A"), nullptr);
    Said();
    // Exiting B withdraws the group it relocks and lets the other join, once however often it exits.
    f.Exit(ActionEvent(ActionType::Quote_End, "B"));
    f.Exit(ActionEvent(ActionType::Quote_End, "B"));
    // A is gone since its completion, and B remains because only its exit was reported. The skip
    // of the withdrawn puzzle is raised before the new one is preloaded.
    EXPECT_EQ(f.CurrentFlows(), (std::vector<int>{10102, 10103}));
    EXPECT_EQ(Said(), (std::vector<std::string>{"Puzzle_Skip Relocked", "preload puzzle Both"}));
}

TEST_F(GameFlowTest, ABookkeepingGroupPassesAtOnceWithItsResults) {
    // The cut-scene is noted for starting before the bookkeeping group moves the story on: it
    // still starts once.
    auto& f = Make(R"(
        {"GameFlowId":{"Id":10101},"Type":1,"Value":"C1","IsAuto":true},
        {"GameFlowId":{"Id":10102},"Type":4,"IsNecessary":false,
         "Results":[{"Action":{"Type":1500,"Value":"Ach"}},{"Action":{"Type":201,"Value":"Line"}}]})");
    f.Init(std::make_shared<FlowData>(Chapter::Ch1, 1));
    f.NextFlow(0);
    // The bookkeeping group needs no report from outside: its results go out in table order, then
    // the save, and only then the start of C1.
    EXPECT_EQ(Said(), (std::vector<std::string>{"SetAchievement Ach", "OS_Lower Line", "save 1.1 recorded",
                                                "Cinema_Start C1"}));
    // C1 is necessary and still playing, so the step stays and keeps 10102 as its one passed
    // group.
    EXPECT_EQ(f.Record()->PassGroups, (std::vector<int>{10102}));
}

TEST_F(GameFlowTest, AScenePassSwitchesBeforeTheOtherResultsAndItems) {
    auto& f = Make(R"(
        {"GameFlowId":{"Id":10101},"Type":3,"Value":"Q","End_Getting":["Key"],
         "Results":[{"Action":{"Type":201,"Value":"One"}},{"Action":{"Type":350,"Value":"Room"}},
                    {"Action":{"Type":201,"Value":"Two"}},{"Action":{"Type":1500,"Value":"Three"}}]},
        {"GameFlowId":{"Id":10201},"Type":3,"Value":"Next","IsAuto":true})");
    // The two collaborators only store their callbacks, so the test decides when the scene switch
    // and the item display are over.
    std::function<void()> switched, closed;
    f.Collaborators.SwitchPanoramic = [&](const std::string& scene, std::function<void()> done) {
        said.push_back("switch " + scene);
        switched = std::move(done);
    };
    f.Collaborators.AddItems = [&](const std::vector<std::string>& keys, std::function<void()> done) {
        said.push_back("items " + keys.front());
        closed = std::move(done);
    };
    f.Init(std::make_shared<FlowData>(Chapter::Ch1, 1));
    f.NextFlow(0);
    Said();
    End(f, ActionType::Quote_End, "Q");
    // Nothing else goes out until the switch is done, not even result One, which stands before the
    // switch in the table.
    EXPECT_EQ(Said(), (std::vector<std::string>{"switch Room"}));
    switched();
    switched();  // a second call of the same callback changes nothing
    // The remaining results keep their table order without the scene row, and the items of
    // End_Getting come last.
    EXPECT_EQ(Said(), (std::vector<std::string>{"OS_Lower One", "OS_Lower Two", "SetAchievement Three", "items Key"}));
    closed();
    closed();
    // The save, the completion and the next step wait until the items are closed. The repeated
    // call adds no second save or start.
    EXPECT_EQ(Said(),
              (std::vector<std::string>{"save 1.1 recorded", "npc Q", "save 1.2 recorded", "Quote_Start Next"}));
}

TEST_F(GameFlowTest, ANewChapterStartsOnlyWhenTheDriverResumes) {
    auto& f = Make(R"(
        {"GameFlowId":{"Id":10101},"Type":3,"Value":"Last"},
        {"GameFlowId":{"Id":20101},"Type":5,"Value":"Ch2","IsAuto":true})");
    f.Init(std::make_shared<FlowData>(Chapter::Ch1, 1));
    // The look-up crosses the chapter border: step 1 is the last one of Ch1, so the next group is
    // the first of Ch2.
    EXPECT_EQ(f.NextFlows(), (std::vector<int>{20101}));
    f.NextFlow(0);
    Said();
    End(f, ActionType::Quote_End, "Last");
    // The record already stands at Ch2 step 1 when the driver is told of the change, but the title
    // has not started yet.
    EXPECT_EQ(Said(),
              (std::vector<std::string>{"save 1.1 recorded", "npc Last", "save 2.1 recorded", "chapter Ch1 -> Ch2"}));
    ASSERT_TRUE(resume);
    resume();
    EXPECT_EQ(Said(), (std::vector<std::string>{"ChapterTitle_Start Ch2"}));
}

TEST_F(GameFlowTest, ACompletionFromInsideAStartIsDeliveredInOrder) {
    // A cut-scene that cannot play ends from inside its own start.
    auto& f = Make(R"(
        {"GameFlowId":{"Id":10101},"Type":1,"Value":"Broken","IsAuto":true},
        {"GameFlowId":{"Id":10201},"Type":1,"Value":"Second","IsAuto":true})");
    // Plays the driver inside the start event: it reports the entry and the end of Broken while
    // NextFlow is still running. Other events fall through, so Second starts and keeps playing.
    onAction = [&](const ActionEvent& e) {
        if (e.Type != ActionType::Cinema_Start || e.Value != "Broken") return;
        f.Enter(e);
        End(f, ActionType::Cinema_End, "Broken");
    };
    f.Init(std::make_shared<FlowData>(Chapter::Ch1, 1));
    f.NextFlow(0);
    // Broken is saved and passed on in full before Second starts, and Second starts only once. Its
    // preload stands first because it happens before Broken is started.
    EXPECT_EQ(Said(), (std::vector<std::string>{"preload cinema Second", "Cinema_Start Broken", "save 1.1 recorded",
                                                "npc Broken", "save 1.2 recorded", "Cinema_Start Second"}));
    EXPECT_EQ(f.CurrentFlows(), (std::vector<int>{10201}));
}

TEST_F(GameFlowTest, LookUpsNeverDisturbAPlayingChapter) {
    auto& f = Make(TWO_STEPS);
    f.Init(std::make_shared<FlowData>(Chapter::Ch1, 1));
    f.NextFlow(0);
    // The table rows do not set this flag, so it is true only through the start. Still finding it
    // true after a look-up shows that the run-time state was kept.
    ASSERT_TRUE(f.GetInfo(10101)->IsTrigger);
    EXPECT_EQ(f.GetInfo(10199), nullptr);  // not in the table: the loaded chapter is not reloaded
    EXPECT_TRUE(f.GetInfo(10101)->IsTrigger);

    // A separate record at step 2: all of step 1 counts as passed, the optional 10103 included,
    // although PassGroups names only groups of step 2.
    FlowData record(Chapter::Ch1, 2);
    record.PassGroups = {10201, 10250};
    std::vector<int> passed;
    for (auto* group : f.GetPassInfo(record, true)) passed.push_back(group->GameFlowId.Id);
    EXPECT_EQ(passed, (std::vector<int>{10101, 10102, 10103, 10201}));  // 10250 is logged and skipped
}

TEST_F(GameFlowTest, TheManagerForwardsToItsModeAndHoldsTheStoryUnderItsLock) {
    Platform::JsonUtility::FromJsonOverwrite(R"({"Infos":[)" + std::string(TWO_STEPS) + "]}", table);
    GameFlowSetting dlc;
    Platform::JsonUtility::FromJsonOverwrite(R"({"Infos":[{"GameFlowId":{"Id":70101},"Type":20,"Value":"D"}]})", dlc);
    GameFlowManager manager;
    Wire(*manager.Add(FlowMode::Ingame, &table));
    manager.Add(FlowMode::DLC, &dlc);
    manager.Init(FlowMode::Ingame, std::make_shared<FlowData>(Chapter::Ch1, 1));
    // Setting up the second mode does not make it the current one: NextFlow below still starts C1.
    manager.Init(FlowMode::DLC, std::make_shared<FlowData>(Chapter::DLC1, 1));
    EXPECT_EQ(manager.GetInfo(FlowMode::DLC, 70101)->Value, "D");

    manager.IsLock = true;
    manager.NextFlow(0);
    EXPECT_TRUE(Said().empty());  // dropped, not deferred
    manager.IsLock = false;
    manager.NextFlow(0);
    EXPECT_EQ(Said(), (std::vector<std::string>{"Cinema_Start C1"}));

    EXPECT_FALSE(manager.CheckCurrentPuzzle("P1"));  // still locked
    // The exit is enough to make P1 current; no completion has been reported at this point.
    manager.Exit(ActionEvent(ActionType::Cinema_End, "C1"));
    EXPECT_TRUE(manager.CheckCurrentPuzzle("P1"));
    // From here the DLC flow answers. P1 is no longer found, although it is current in the other
    // flow.
    manager.Mode = FlowMode::DLC;
    EXPECT_TRUE(manager.CheckCurrentPuzzle("D"));
    EXPECT_FALSE(manager.CheckCurrentPuzzle("P1"));
}

TEST_F(GameFlowTest, HintsNameTheFirstGroupThatHasOne) {
    auto& f = Make(R"(
        {"GameFlowId":{"Id":10101},"Type":3,"Value":"Q"},{"GameFlowId":{"Id":10102},"Type":10,"Value":"Baker"},
        {"GameFlowId":{"Id":10103},"Type":20,"Value":"Lock"},{"GameFlowId":{"Id":10201},"Type":5,"Value":"T"})");
    f.Init(std::make_shared<FlowData>(Chapter::Ch1, 1));
    // The quote gives no hint, so the character is the first group that has one. The puzzle after
    // it stays silent, as one hint is enough.
    f.HintCurrentFlow();
    // The next step holds only a chapter title, which adds no line.
    f.HintNextFlow();
    EXPECT_EQ(Said(), (std::vector<std::string>{"OS_Lower Hint/NPC/Baker"}));
}

}  // namespace

namespace {

// The story's last chapter reports its time although the game-over handler starts the story anew
// (as the driver does) before the flow returns.
TEST_F(GameFlowTest, TheLastChapterSendsItsTimeBeforeTheStoryStartsAnew) {
    Tovasi::SettingManager::I()->Debugger()->GetBuildSetting()->Environment = Tovasi::BuildEnvironment::Release;
    auto& f = Make(R"({"GameFlowId":{"Id":20101},"Type":3,"Value":"Last","IsAuto":true})");
    f.Init(std::make_shared<FlowData>(Chapter::Ch2, 1));
    // This handler runs from inside the completion of Last and sets the same flow back to Ch1. The
    // time of Ch2 therefore has to be sent before the handler is called, or it would be lost with
    // the old state.
    f.GameOverEvent.push_back([&f] { f.Init(std::make_shared<FlowData>(Chapter::Ch1, 1)); });
    f.NextFlow(0);
    // Thirty steps of 0.1 s make the 3 s in the event.
    for (int i = 0; i < 30; ++i) Platform::Engine::Step(0.1f);
    End(f, ActionType::Quote_End, "Last");
    std::vector<std::string> sent;
    for (const auto& event : Platform::AnalyticsService::Recorder()->Events()) sent.push_back(event.ToString());
    EXPECT_EQ(sent, (std::vector<std::string>{R"(Flow {ChapterSpent: {"Chapter":2,"SpentTimeInSecond":3}})"}));
}

}  // namespace
