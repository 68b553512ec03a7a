/*
 * Checks that the log reporter keeps lines only while recording is on and joins them with line
 * feeds.
 */
#include <gtest/gtest.h>

#include "platform/core/Reset.h"
#include "storydata/events/LogReporter.h"

namespace {

using Tovasi::LogReporter;

class LogReporterTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
};

TEST_F(LogReporterTest, RecordsOnlyWhenOnAndJoinsByLineFeed) {
    LogReporter::Add("off");
    EXPECT_EQ(LogReporter::Log(), "");
    LogReporter::SetIsRecord(true);
    // An empty entry leaves nothing behind, so the next one gets no line feed in front.
    LogReporter::Add("");
    EXPECT_EQ(LogReporter::Log(), "");
    LogReporter::Add("a");
    LogReporter::Add("b");
    EXPECT_EQ(LogReporter::Log(), "a\nb");
    LogReporter::SetIsRecord(false);
    LogReporter::Add("c");
    EXPECT_EQ(LogReporter::Log(), "a\nb");
    LogReporter::Clear();
    EXPECT_EQ(LogReporter::Log(), "");
}

}  // namespace
