/*
 * Declares one back end behind IAnalyticsHandler, covering both free-form custom events and the
 * fixed groups in StandardEvent. The enum type of the first argument picks the SendStandardEvent
 * overload, and the type of the value picks the SendEvent overload. SendOne and Standard are the
 * private helpers for the two families: the first works through a member table under a mutex, the
 * second is static and has no access to that table. The mutex member also makes a handler
 * impossible to copy.
 */
#pragma once

#include <mutex>

#include "online/analytics/IAnalyticsHandler.h"

namespace Orvane::Analytics {

// Turns events into the engine analytics service's custom and standard events.
class EngineAnalyticsHandler : public IAnalyticsHandler {
public:
    using IAnalyticsHandler::SendEvent;

    // Declaring any SendEvent here hides every base overload of that name. The using-declaration
    // above brings the const char* overload back, so a text literal sent through this type still
    // arrives as text.
    void SendEvent(const std::string& actionName) override;
    void SendEvent(const std::string& actionName, const std::string& key) override;
    void SendEvent(const std::string& actionName, const std::string& key, bool value) override;
    void SendEvent(const std::string& actionName, const std::string& key, int value) override;
    void SendEvent(const std::string& actionName, const std::string& key, float value) override;
    void SendEvent(const std::string& actionName, const std::string& key, const std::string& value) override;
    void SendEvent(const std::string& actionName, const std::string& key, const AnalyticsValue& value) override;
    void SendEvents(const std::string& actionName, const AnalyticsParameters& parameters) override;

    void SendStandardEvent(StandardEvent::Scene type, const std::string& key,
                           const AnalyticsParameters& parameters) override;
    void SendStandardEvent(StandardEvent::Level type, const std::string& key,
                           const AnalyticsParameters& parameters) override;
    void SendStandardEvent(StandardEvent::Tutorial type, int index, const std::string& key,
                           const AnalyticsParameters& parameters) override;
    void SendStandardEvent(StandardEvent::Engagement type, int index, const std::string& key,
                           const AnalyticsParameters& parameters) override;
    void SendStandardEvent(StandardEvent::Social type, const std::string& shareType, const std::string& socialNetwork,
                           const std::string& senderId, const std::string& recipientId,
                           const AnalyticsParameters& parameters) override;
    void SendStandardEvent(StandardEvent::Advertisement type, bool rewarded, const std::string& network,
                           const std::string& placementId, const AnalyticsParameters& parameters) override;
    // Here the extra parameters come before the item id and name, unlike in the other groups. The
    // neighbouring strings share one type, so swapped arguments still compile.
    void SendStandardEvent(StandardEvent::Store type, const std::string& storeType,
                           const AnalyticsParameters& parameters, const std::string& itemId,
                           const std::string& itemName) override;
    void SendStandardEvent(StandardEvent::Item type, const std::string& currencyType,
                           const std::string& transactionContext, float amount, const std::string& itemId,
                           float balance, const std::string& itemType, const std::string& level,
                           const std::string& transactionId, const AnalyticsParameters& parameters) override;
    void SendStandardEvent(StandardEvent::IAP type, const std::string& transactionContext, float price,
                           const std::string& itemId, const std::string& itemType, const std::string& level,
                           const std::string& transactionId, const AnalyticsParameters& parameters) override;
    void SendStandardEvent(StandardEvent::User type, const std::string& name, const std::string& property) override;

private:
    // One custom event with one parameter, through the reused table.
    void SendOne(const std::string& actionName, const std::string& key, AnalyticsValue value);
    // Takes its arguments table by value, so each call owns a copy it can extend without changing
    // the caller's extra parameters.
    static void Standard(const std::string& name, AnalyticsParameters arguments, const AnalyticsParameters& parameters);

    // Reused for every single-parameter event; guarded so a send from another thread cannot
    // mix its parameter into an event in flight.
    AnalyticsParameters parameters;
    // Must be held from filling the shared table until the event built from it has been handed
    // over.
    std::mutex m_parametersLock;
};

}  // namespace Orvane::Analytics
