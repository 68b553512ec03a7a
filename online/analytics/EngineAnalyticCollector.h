#pragma once

#include <memory>
#include <string>

#include "framework/core/Singleton.h"
#include "online/analytics/AnalyticsManager.h"

namespace Tovasi::Analytics {

// The game's way into the analytics registry: one engine handler, registered by Init.
class EngineAnalyticCollector : public Orvane::Singleton<EngineAnalyticCollector> {
public:
    void Init();

    void SendData(const std::string& actionName, const std::string& key, const std::string& value);
    void SendData(const std::string& actionName, const std::string& key);
    // Three values as the JSON text of an object whose "Items" is their array.
    void SendData(const std::string& sheetName, const std::string& dataName, const std::string& val1,
                  const std::string& val2, const std::string& val3);

    Orvane::Analytics::AnalyticsManager& Manager();

private:
    friend class Orvane::Singleton<EngineAnalyticCollector>;
    EngineAnalyticCollector() = default;

    std::unique_ptr<Orvane::Analytics::AnalyticsManager> m_analyticsManager;
};

}  // namespace Tovasi::Analytics
