/*
 * Times story progress against the game clock and sends the results as analytics records. A
 * chapter's clock time is added to the seconds carried over from earlier runs: OnGameQuit stores
 * the sum, Init picks it up again, and OnChapterEnd sends it and stores COMPLETE in its place. For
 * single groups, Register stamps a key with the current time and Send turns that stamp into a
 * wait.
 */
#include "story/flow/FlowTimingAnalytics.h"

#include <cmath>

#include "online/analytics/AnalyticRecords.h"
#include "online/analytics/TovasiAnalyticsConstants.h"
#include "online/analytics/TovasiAnalyticsManager.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "storydata/records/GameFlowId.h"
#include "storydata/save/DeviceCacher.h"

namespace Tovasi::GameFlow {

namespace {

float Now() { return static_cast<float>(Platform::Time::GameTime()); }

int CeilSeconds(float seconds) { return static_cast<int>(std::ceil(seconds)); }

void SendFlow(const char* key, const Analytics::IAnalyticData& data) {
    if (auto* manager = Analytics::TovasiAnalyticsManager::I())
        manager->Send(Analytics::TovasiAnalyticsConstants::FLOW_ACTION, key, data);
}

}  // namespace

void ChapterSpentAnalytics::Init(Chapter chapter) {
    const float stored = DeviceCacher::GetAnalyticChapterTime(chapter);
    // COMPLETE is -1, so a finished chapter fails this test and the fields keep their values.
    if (stored > 0.0f) {
        RecordingChapter = chapter;
        PreviousPlayTime = stored;
        StartTime = Now();
    }
}

void ChapterSpentAnalytics::OnFlowChanged(int groupId) {
    const GameFlowId id(groupId);
    if (id.Step() != 1) return;
    const auto chapter = static_cast<Chapter>(id.Chapter());
    if (DeviceCacher::GetAnalyticChapterTime(chapter) != COMPLETE) {
        RecordingChapter = chapter;
        StartTime = Now();
        PreviousPlayTime = 0.0f;
    } else {
        RecordingChapter = Chapter::Unknown;
    }
}

void ChapterSpentAnalytics::OnChapterEnd(Chapter completed) {
    if (completed != RecordingChapter) {
        Platform::Log::Info("Not recording");
        return;
    }
    Analytics::ChapterSpentData data;
    data.Chapter = RecordingChapter;
    // Rounded up to whole seconds: 120 carried over plus 30.2 on the clock is sent as 151.
    data.SpentTimeInSecond = CeilSeconds(Now() - StartTime + PreviousPlayTime);
    SendFlow(Analytics::FlowActionConst::ChapterSpent, data);
    DeviceCacher::SaveAnalyticChapterTime(completed, COMPLETE);
}

void ChapterSpentAnalytics::OnGameQuit() {
    if (RecordingChapter == Chapter::Unknown) return;
    DeviceCacher::SaveAnalyticChapterTime(RecordingChapter,
                                          static_cast<float>(CeilSeconds(Now() - StartTime)) + PreviousPlayTime);
}

void TriggerFlowTimeAnalytic::Register(const std::string& value) { m_registered[value] = Now(); }

void TriggerFlowTimeAnalytic::Send(const std::string& value) {
    auto found = m_registered.find(value);
    if (found == m_registered.end()) return;
    Analytics::TriggerFlowTimeData data;
    data.FlowKey = value;
    data.TimeInSecond = CeilSeconds(Now() - found->second);
    // The stamp goes once it is used, so a second Send for the same key reports nothing until the
    // key is registered again.
    m_registered.erase(found);
    SendFlow(Analytics::FlowActionConst::EnterFlowTime, data);
}

}  // namespace Tovasi::GameFlow
