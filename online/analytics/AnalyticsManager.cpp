/*
 * Keeps analytics handlers in a list under unique names, where Register guards the uniqueness and
 * Find scans the list, and builds the built-in handler by its type.
 */
#include "online/analytics/AnalyticsManager.h"

#include <algorithm>

#include "online/analytics/EngineAnalyticsHandler.h"

namespace Orvane::Analytics {

std::shared_ptr<IAnalyticsHandler> AnalyticsManager::Create(HandlerType type) {
    switch (type) {
        case HandlerType::Engine:
            return std::make_shared<EngineAnalyticsHandler>();
    }
    return nullptr;
}

void AnalyticsManager::CreateAndRegister(HandlerType type) {
    switch (type) {
        case HandlerType::Engine:
            // A repeat call builds a second handler, but Register drops it because the name is
            // taken, so events are not sent twice.
            Register("Engine", Create(type));
            break;
    }
}

void AnalyticsManager::Register(const std::string& key, std::shared_ptr<IAnalyticsHandler> handler) {
    if (!handler || Find(key)) return;
    handlers.emplace_back(key, std::move(handler));
}

void AnalyticsManager::Unregister(const std::string& key) {
    std::erase_if(handlers, [&](const auto& entry) { return entry.first == key; });
}

IAnalyticsHandler* AnalyticsManager::Find(const std::string& key) const {
    for (const auto& [name, handler] : handlers)
        if (name == key) return handler.get();
    return nullptr;
}

}  // namespace Orvane::Analytics
