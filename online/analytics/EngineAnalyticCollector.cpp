/*
 * Passes game events to an analytics registry that it owns and creates on first use; events sent
 * before Init go nowhere unless a handler was registered through Manager.
 */
#include "online/analytics/EngineAnalyticCollector.h"

#include "platform/serial/Json.h"

namespace Tovasi::Analytics {

using Orvane::Analytics::AnalyticsManager;

AnalyticsManager& EngineAnalyticCollector::Manager() {
    if (!m_analyticsManager) m_analyticsManager = std::make_unique<AnalyticsManager>();
    return *m_analyticsManager;
}

// Calling it again adds nothing, since the registry keeps the first handler under a name.
void EngineAnalyticCollector::Init() { Manager().CreateAndRegister(AnalyticsManager::HandlerType::Engine); }

void EngineAnalyticCollector::SendData(const std::string& actionName, const std::string& key,
                                       const std::string& value) {
    Manager().SendEvent(actionName, key, value);
}

void EngineAnalyticCollector::SendData(const std::string& actionName, const std::string& key) {
    Manager().SendEvent(actionName, key);
}

void EngineAnalyticCollector::SendData(const std::string& sheetName, const std::string& dataName,
                                       const std::string& val1, const std::string& val2, const std::string& val3) {
    Platform::Json items = Platform::Json::object();
    // Values a, b and c give the text {"Items":["a","b","c"]}, sent as the one value under
    // dataName.
    items["Items"] = Platform::Json::array({val1, val2, val3});
    Manager().SendEvent(sheetName, dataName, items.dump());
}

}  // namespace Tovasi::Analytics
