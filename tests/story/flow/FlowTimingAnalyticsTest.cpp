/*
 * Drives the chapter timer and the wait timer by stepping the engine clock, and compares the
 * recorded analytics events as text. Each test starts from a platform reset with a Release build,
 * feeds flow ids, quits or registrations to a recorder, and checks what was sent. The chapter
 * tests also read the device cache, which carries a chapter's time over a return to the menu.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/analytics/AnalyticsService.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "story/flow/FlowTimingAnalytics.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/settings/SettingManager.h"

namespace {

using namespace Tovasi::GameFlow;

class FlowTimingAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        Tovasi::SettingManager::I()->Debugger()->GetBuildSetting()->Environment = Tovasi::BuildEnvironment::Release;
    }
    void TearDown() override { Platform::Reset(); }

    // Turns the time into whole steps of 0.1 s, so 4.5 gives 45. Adding 0.5 before the cast keeps
    // a product just under a whole number from losing a step.
    static void Play(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) Platform::Engine::Step(0.1f);
    }
    static std::vector<std::string> Sent() {
        std::vector<std::string> lines;
        for (const auto& event : Platform::AnalyticsService::Recorder()->Events()) lines.push_back(event.ToString());
        return lines;
    }
};

TEST_F(FlowTimingAnalyticsTest, AChapterIsSentOnceWithItsSecondsRoundedUp) {
    ChapterSpentAnalytics chapter;
    chapter.OnFlowChanged(20101);
    Play(100.2);
    chapter.OnChapterEnd(Chapter::Ch2);
    EXPECT_EQ(Sent(), (std::vector<std::string>{R"(Flow {ChapterSpent: {"Chapter":2,"SpentTimeInSecond":101}})"}));
    // Once the chapter is sent, the cache holds the COMPLETE mark in place of a time.
    EXPECT_EQ(DeviceCacher::GetAnalyticChapterTime(Chapter::Ch2), ChapterSpentAnalytics::COMPLETE);

    // A finished chapter is not recorded again; neither are later steps nor DLC chapters.
    chapter.OnFlowChanged(20101);
    EXPECT_EQ(chapter.RecordingChapter, Chapter::Unknown);
    chapter.OnFlowChanged(30201);
    chapter.OnFlowChanged(70101);
    EXPECT_EQ(chapter.RecordingChapter, Chapter::Unknown);
    chapter.OnChapterEnd(Chapter::Ch2);
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(FlowTimingAnalyticsTest, TimeCarriedOverAfterAReturnToTheMenuCountsOnce) {
    ChapterSpentAnalytics chapter;
    chapter.OnFlowChanged(30101);
    Play(50);
    chapter.OnGameQuit();
    EXPECT_FLOAT_EQ(DeviceCacher::GetAnalyticChapterTime(Chapter::Ch3), 50.0f);

    // Continue the same chapter in the same run: only the new 10 s are added.
    chapter.Init(Chapter::Ch3);
    Play(10);
    chapter.OnGameQuit();
    EXPECT_FLOAT_EQ(DeviceCacher::GetAnalyticChapterTime(Chapter::Ch3), 60.0f);

    // No Init comes between the quit and the chapter's end, yet these seconds count: 50 + 10 + 5
    // gives the 65 sent.
    Play(5);
    chapter.OnChapterEnd(Chapter::Ch3);
    EXPECT_EQ(Sent(), (std::vector<std::string>{R"(Flow {ChapterSpent: {"Chapter":3,"SpentTimeInSecond":65}})"}));

    // A chapter without a stored time leaves the recorder as it was.
    ChapterSpentAnalytics fresh;
    fresh.Init(Chapter::Ch4);
    EXPECT_EQ(fresh.RecordingChapter, Chapter::Unknown);
}

TEST_F(FlowTimingAnalyticsTest, AWaitIsSentOnceFromItsLastRegistration) {
    TriggerFlowTimeAnalytic waits;
    waits.Send("Ch1/Never");
    waits.Register("Ch1/Lock");
    Play(30);
    // Starts the wait anew: the 30 s before it are dropped, and 4.5 s are rounded up to 5.
    waits.Register("Ch1/Lock");  // the group stayed current while others passed
    Play(4.5);
    waits.Send("Ch1/Lock");
    // The first send used up the registration, so this one adds no event.
    waits.Send("Ch1/Lock");
    EXPECT_EQ(Sent(), (std::vector<std::string>{R"(Flow {EnterFlowTime: {"FlowKey":"Ch1/Lock","TimeInSecond":5}})"}));
}

}  // namespace
