/*
 * Pins down the small value types that the story records are made of: group ids, chapter masks,
 * action events, chapter settings and text keys. Several of these forms are stored in tables and
 * saves, so a changed number or key would make existing data mean something else. The id cases run
 * in both directions, building an id from its parts and splitting it again.
 */
#include <gtest/gtest.h>

#include "platform/core/Reset.h"
#include "platform/serial/Json.h"
#include "storydata/records/ActionEvent.h"
#include "storydata/records/ChapterSetting.h"
#include "storydata/records/GameFlowId.h"
#include "storydata/records/StoryTypes.h"
#include "storydata/records/TextKeys.h"

namespace {

using namespace Tovasi::GameFlow;

class StoryRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
};

TEST_F(StoryRecordsTest, GameFlowIdArithmetic) {
    struct Case {
        int chapter, step, group, id;
    };
    // An id is chapter * 10000 + step * 100 + group: 3, 12, 5 gives 31205. Step and group have two
    // digits each, so 99 is their upper limit.
    for (const Case& c : {Case{3, 12, 5, 31205}, Case{0, 0, 0, 0}, Case{10, 99, 99, 109999}, Case{1, 1, 0, 10100}}) {
        GameFlowId built(c.chapter, c.step, c.group);
        EXPECT_EQ(built.Id, c.id);
        GameFlowId parsed(c.id);
        EXPECT_EQ(parsed.Chapter(), c.chapter);
        EXPECT_EQ(parsed.Step(), c.step);
        EXPECT_EQ(parsed.Group(), c.group);
        EXPECT_TRUE(parsed == built);
    }
    // At the edge of int: parts outside their ranges name no group instead of wrapping.
    EXPECT_EQ(GameFlowId(GameFlowId::MAX_CHAPTER, 99, 99).Id, 2147479999);
    for (const Case& c : {Case{2147483647, 1, 1, 0}, Case{1, 2147483647, 1, 0}, Case{1, 1, 2147483647, 0},
                          Case{GameFlowId::MAX_CHAPTER + 1, 0, 0, 0}, Case{-1, 1, 1, 0}, Case{1, -1, 1, 0},
                          Case{1, 100, 1, 0}, Case{1, 1, 100, 0}})
        EXPECT_EQ(GameFlowId(c.chapter, c.step, c.group).Id, 0) << c.chapter << " " << c.step << " " << c.group;
    // A raw number is split without a range check: this one gives chapter 214748, step 36 and
    // group 47, which add up to the same number again.
    const GameFlowId top(2147483647);
    EXPECT_EQ(top.Chapter() * 10000 + top.Step() * 100 + top.Group(), 2147483647);
}

TEST_F(StoryRecordsTest, ChapterMaskAndNumbers) {
    // 96 is 32 + 64, so bits 5 and 6 are set and bit 4 is not.
    EXPECT_TRUE(ChapterHelper::IsMasked(96, Chapter::Ch5));
    EXPECT_TRUE(ChapterHelper::IsMasked(96, Chapter::Ch6));
    EXPECT_FALSE(ChapterHelper::IsMasked(96, Chapter::Ch4));
    EXPECT_EQ(static_cast<int>(ActionType::SetAchievement), 1500);
    // Adding or removing an action type changes this count, so the test has to be updated with it.
    EXPECT_EQ(Platform::EnumTable<ActionType>().size(), 50u);
    EXPECT_EQ(static_cast<int>(Tovasi::PigmentColor::Unknown), -1);
}

TEST_F(StoryRecordsTest, ActionEventJsonStoresTypeNumber) {
    ActionEvent e(ActionType::Puzzle_End, "Room/Lock");
    EXPECT_EQ(Platform::JsonUtility::ToJson(e), R"({"Type":251,"Value":"Room/Lock"})");
    EXPECT_EQ(Platform::JsonUtility::FromJson<ActionEvent>(R"({"Type":251,"Value":"Room/Lock"})"), e);
    EXPECT_EQ(ActionEvent(ActionType::OS_End).Value, "");
}

TEST_F(StoryRecordsTest, PostProcessLookUp) {
    ChapterInfo info;
    EXPECT_EQ(info.GetPostProcessSettings("Room"), nullptr);  // empty list answers none
    info.PanoramicPostEffectSettings = {{"Room", {}, {}}, {"Street", {}, {}}};
    EXPECT_EQ(info.GetPostProcessSettings("Street")->Panoramic, "Street");
    // An unknown name falls back to the first entry, so null comes back only for an empty list.
    EXPECT_EQ(info.GetPostProcessSettings("Nowhere")->Panoramic, "Room");
    EXPECT_EQ(PanoramicPostEffectSetting{}.TintColor, Platform::Color(1, 1, 1, 1));
}

TEST_F(StoryRecordsTest, TextKeys) {
    EXPECT_EQ(Tovasi::TextKeys::GetHintKey("Puzzle", "Room/Lock"), "Hint/Puzzle/Room/Lock");
    EXPECT_EQ(Tovasi::TextKeys::GetItemTitleKey("Brush"), "Item/Brush/Title");
    EXPECT_EQ(Tovasi::TextKeys::GetItemDescKey("Brush"), "Item/Brush/Desc");
}

}  // namespace
