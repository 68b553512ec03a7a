/*
 * Checks the step table of the story: looking up groups by chapter, finding mistakes in the table,
 * playing the sounds of a group, and counting down to a completion. Tables are written as JSON
 * text and read through the same serializer that fills the setting, so field names and number
 * formats are tested along with the logic. The sound test swaps the process-wide audio player for
 * a recorder and puts the usual one back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Reset.h"
#include "platform/serial/Json.h"
#include "services/audio/AudioEvent.h"
#include "storydata/records/GameFlowSetting.h"

namespace {

using namespace Tovasi::GameFlow;

// Takes the records as a comma-separated list and wraps them in the Infos array. The name is set
// because Validate() puts it at the front of its messages.
GameFlowSetting Table(const std::string& infos) {
    GameFlowSetting table;
    Platform::JsonUtility::FromJsonOverwrite(R"({"Infos":[)" + infos + "]}", table);
    table.SetName("Settings/GameFlowSetting");
    return table;
}

TEST(StepTableTest, AChapterHoldsItsGroupsInTableOrder) {
    Platform::Reset();
    GameFlowSetting table = Table(R"({"GameFlowId":{"Id":10101}},{"GameFlowId":{"Id":20201}},
        {"GameFlowId":{"Id":20101},"Results":[{"Action":{"Type":1500,"Value":"A"},"IsTriggerInStart":false}]})");
    // The chapter is the id divided by 10000, so 20201 and 20101 belong to chapter 2 and 10101
    // does not. The rows keep their table order and are not sorted by id.
    auto ch2 = table.GetGameFlowInfo(Chapter::Ch2);
    ASSERT_EQ(ch2.size(), 2u);
    EXPECT_EQ(ch2[0]->GameFlowId.Id, 20201);
    EXPECT_EQ(ch2[1]->GameFlowId.Id, 20101);
    ASSERT_EQ(ch2[1]->Results.size(), 1u);
    EXPECT_EQ(ch2[1]->Results[0].Action.Type, ActionType::SetAchievement);
    EXPECT_FALSE(ch2[1]->Results[0].IsTriggerInStart);
    EXPECT_TRUE(table.GetGameFlowInfo(Chapter::Ch3).empty());

    GameFlowInfo made(2, 3, 4);
    // 2 * 10000 + 3 * 100 + 4 = 20304.
    EXPECT_EQ(made.GameFlowId.Id, 20304);
    EXPECT_TRUE(made.IsNecessary);
    EXPECT_TRUE(made.IsRecord);
    EXPECT_FALSE(made.IsTrigger);
}

TEST(StepTableTest, ABrokenTableSaysWhereItBreaks) {
    Platform::Reset();
    struct Case {
        const char* infos;
        std::vector<std::string> problems;
    };
    // The first table is sound: steps 1 and 2 follow each other, and 10202 waits for 10201 in its
    // own step. Each later table breaks one rule. In the last one, 10102 and 10103 wait for each
    // other, while 10104 merely waits for the loop without being in it, so there is one message
    // and not three.
    const Case cases[] = {
        {R"({"GameFlowId":{"Id":10101},"Type":4},{"GameFlowId":{"Id":10201},"Type":4},{"GameFlowId":{"Id":10202},"Type":4,"UnlockIds":[10201]})",
         {}},
        {R"({"GameFlowId":{"Id":10101},"Type":4},{"GameFlowId":{"Id":10101},"Type":4})",
         {"Settings/GameFlowSetting: id 10101 is used twice; the first record is used"}},
        {R"({"GameFlowId":{"Id":10101},"Type":4},{"GameFlowId":{"Id":10301},"Type":4})",
         {"Settings/GameFlowSetting: chapter 1 has no step 2, so its steps from 3 on are never reached"}},
        {R"({"GameFlowId":{"Id":10101},"Type":4},{"GameFlowId":{"Id":10202},"Type":4})",
         {"Settings/GameFlowSetting: step 10200 has no group 1"}},
        {R"({"GameFlowId":{"Id":10101},"Type":4,"UnlockIds":[10201],"RelockIds":[10102]})",
         {"Settings/GameFlowSetting: group 10101 unlocks after 10201, which is no group of its step",
          "Settings/GameFlowSetting: group 10101 relocks on 10102, which is no group of its step"}},
        {R"({"Type":20})", {"Settings/GameFlowSetting: a group has no id"}},
        {R"({"GameFlowId":{"Id":10101}},{"GameFlowId":{"Id":10102},"Type":77})",
         {"Settings/GameFlowSetting: group 10101 has no known type; it never runs and its step cannot pass",
          "Settings/GameFlowSetting: group 10102 has no known type; it never runs and its step cannot pass"}},
        {R"({"GameFlowId":{"Id":10101},"Type":4,"RelockIds":[10101]})",
         {"Settings/GameFlowSetting: group 10101 relocks on itself; it locks again once passed"}},
        {R"({"GameFlowId":{"Id":10101},"Type":4},{"GameFlowId":{"Id":10102},"Type":4,"UnlockIds":[10103]},
            {"GameFlowId":{"Id":10103},"Type":4,"UnlockIds":[10102]},{"GameFlowId":{"Id":10104},"Type":4,"UnlockIds":[10102]})",
         {"Settings/GameFlowSetting: group 10102 waits for itself through 10103; none of the groups round that loop "
          "unlocks"}},
    };
    // The whole list is compared, so an extra message or a different order fails too. The JSON is
    // printed to tell which case it was.
    for (const auto& c : cases) EXPECT_EQ(Table(c.infos).Validate(), c.problems) << c.infos;
}

std::vector<std::string> g_played;
void RecordPlay(const Tovasi::Audio::AudioEvent& event) { g_played.push_back(event.Key); }

TEST(StepTableTest, AGroupPlaysTheSoundsListeningForAnExactName) {
    GameFlowSetting table = Table(R"({"GameFlowId":{"Id":10101},"Audios":[
        {"ListeningEvent":"Start","Action":31,"Key":"Door"},{"ListeningEvent":"start","Action":31,"Key":"Lower"},
        {"ListeningEvent":"Get_Key","Action":31,"Key":"Chime"},{"ListeningEvent":"Start","Action":10,"Key":"Theme"}]},
        {"GameFlowId":{"Id":10102}})");
    // The player is shared by the whole process, so it is put back below before the result is
    // checked.
    Tovasi::Audio::AudioEvent::SetPlayer(&RecordPlay);
    g_played.clear();
    table.Infos[0].TriggerAudioEvent("Start");
    table.Infos[0].TriggerAudioEvent("Get_Key");
    table.Infos[1].TriggerAudioEvent("Start");
    Tovasi::Audio::AudioEvent::SetPlayer(&Tovasi::Audio::PlayAudioEvent);
    // Lower is missing because "start" differs from "Start" in case. Theme plays although its
    // action number is another one: the name alone decides. Door and Theme come first since both
    // answer the first trigger, and the second group has no sounds to add.
    EXPECT_EQ(g_played, (std::vector<std::string>{"Door", "Theme", "Chime"}));
}

TEST(StepTableTest, ACounterCompletesOnceForItsOwnType) {
    int completed = 0;
    GameFlowCounter counter;
    counter.CompletedEvent = [&] { ++completed; };
    // Must have no effect: the count is still the full 2 after the start below and an increase of
    // another type.
    counter.Increase(GameFlowType::Puzzle);  // before Start
    counter.Start(GameFlowType::Puzzle, 2);
    counter.Increase(GameFlowType::Cinema);
    EXPECT_EQ(counter.CountDown, 2);
    counter.Increase(GameFlowType::Puzzle);
    counter.Increase(GameFlowType::Puzzle);
    // The count already reached zero on the previous call, so this extra one must not complete it
    // again.
    counter.Increase(GameFlowType::Puzzle);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(counter.IsTrigger);
    // A finished counter can be started again, here for another type, and then completes a second
    // time.
    counter.Start(GameFlowType::Cinema, 1);
    counter.Increase(GameFlowType::Cinema);
    EXPECT_EQ(completed, 2);
}

}  // namespace
