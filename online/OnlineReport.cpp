#include "online/OnlineReport.h"

#include "online/achievements/AchievementManager.h"
#include "online/achievements/DummyAchievementReciever.h"
#include "platform/analytics/AnalyticsService.h"

namespace Tovasi::Online {

std::vector<std::string> OnlineReportLines() {
    std::vector<std::string> lines;
    if (auto* recorder = Platform::AnalyticsService::Recorder())
        for (const auto& event : recorder->Events()) lines.push_back("analytics: " + event.ToString());
    // Only a manager that exists already: the report must not create one at the end of a run.
    if (Orvane::SceneSingleton<Achievement::AchievementManager>::HasCreated()) {
        auto* manager = Achievement::AchievementManager::I();
        if (auto* dummy = manager ? dynamic_cast<Achievement::DummyAchievementReciever*>(manager->Reciever()) : nullptr)
            for (const auto& record : dummy->Records())
                lines.push_back("achievement: " + record.Key + " : " + (record.IsGet ? "True" : "False"));
    }
    return lines;
}

}  // namespace Tovasi::Online
