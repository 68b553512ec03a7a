#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "online/analytics/IAnalyticsHandler.h"

namespace Orvane::Analytics {

// The registry of analytics back ends: every event goes to each registered handler, in the
// order they were registered.
class AnalyticsManager {
public:
    enum class HandlerType { Engine = 0 };

    virtual ~AnalyticsManager() = default;

    // A new handler of the type, or none for a value that names no handler.
    static std::shared_ptr<IAnalyticsHandler> Create(HandlerType type);
    // Registers a new handler of the type under the type's name.
    void CreateAndRegister(HandlerType type);

    // Adds the handler unless it is absent or the key is taken (the first one stays).
    virtual void Register(const std::string& key, std::shared_ptr<IAnalyticsHandler> handler);
    virtual void Unregister(const std::string& key);

    IAnalyticsHandler* Find(const std::string& key) const;
    size_t Count() const { return handlers.size(); }

    // Each form calls the same form on every handler.
    template <class... A>
    void SendEvent(const A&... args) {
        for (auto& [name, handler] : handlers) handler->SendEvent(args...);
    }
    void SendEvents(const std::string& actionName, const AnalyticsParameters& parameters) {
        for (auto& [name, handler] : handlers) handler->SendEvents(actionName, parameters);
    }
    template <class... A>
    void SendStandardEvent(const A&... args) {
        for (auto& [name, handler] : handlers) handler->SendStandardEvent(args...);
    }

private:
    std::vector<std::pair<std::string, std::shared_ptr<IAnalyticsHandler>>> handlers;
};

}  // namespace Orvane::Analytics
