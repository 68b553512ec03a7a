/*
 * Defines the contract between the code that reports events and a service that receives them.
 * Custom events are chosen by the type of their value, standard events by the enum type of their
 * group, so the compiler does the dispatch and a caller needs no type tag. Everything is pure
 * virtual except the const char* overload, which forwards to the std::string one and so reaches
 * the implementation of the derived class.
 */
#pragma once

#include <string>

#include "online/analytics/StandardEvent.h"
#include "platform/analytics/AnalyticsService.h"

namespace Orvane::Analytics {

using Platform::AnalyticsParameters;
using Platform::AnalyticsValue;

// One analytics back end: custom events with zero or one parameter or a whole table, and the
// standard events of each group.
class IAnalyticsHandler {
public:
    // Virtual, so a handler can be deleted through a pointer to this interface.
    virtual ~IAnalyticsHandler() = default;

    virtual void SendEvent(const std::string& actionName) = 0;
    // With two strings the second one is the key of a parameter without a value, not a value.
    virtual void SendEvent(const std::string& actionName, const std::string& key) = 0;
    virtual void SendEvent(const std::string& actionName, const std::string& key, bool value) = 0;
    virtual void SendEvent(const std::string& actionName, const std::string& key, int value) = 0;
    // A double matches bool, int and float equally well, so passing 0.5 is ambiguous and does not
    // compile; pass 0.5f.
    virtual void SendEvent(const std::string& actionName, const std::string& key, float value) = 0;
    virtual void SendEvent(const std::string& actionName, const std::string& key, const std::string& value) = 0;
    virtual void SendEvent(const std::string& actionName, const std::string& key, const AnalyticsValue& value) = 0;
    virtual void SendEvents(const std::string& actionName, const AnalyticsParameters& parameters) = 0;

    virtual void SendStandardEvent(StandardEvent::Scene type, const std::string& key,
                                   const AnalyticsParameters& parameters) = 0;
    virtual void SendStandardEvent(StandardEvent::Level type, const std::string& key,
                                   const AnalyticsParameters& parameters) = 0;
    // The index stands directly after the type, in this group and in Engagement; the other groups
    // have none.
    virtual void SendStandardEvent(StandardEvent::Tutorial type, int index, const std::string& key,
                                   const AnalyticsParameters& parameters) = 0;
    virtual void SendStandardEvent(StandardEvent::Engagement type, int index, const std::string& key,
                                   const AnalyticsParameters& parameters) = 0;
    virtual void SendStandardEvent(StandardEvent::Social type, const std::string& shareType,
                                   const std::string& socialNetwork, const std::string& senderId,
                                   const std::string& recipientId, const AnalyticsParameters& parameters) = 0;
    virtual void SendStandardEvent(StandardEvent::Advertisement type, bool rewarded, const std::string& network,
                                   const std::string& placementId, const AnalyticsParameters& parameters) = 0;
    virtual void SendStandardEvent(StandardEvent::Store type, const std::string& storeType,
                                   const AnalyticsParameters& parameters, const std::string& itemId,
                                   const std::string& itemName) = 0;
    virtual void SendStandardEvent(StandardEvent::Item type, const std::string& currencyType,
                                   const std::string& transactionContext, float amount, const std::string& itemId,
                                   float balance, const std::string& itemType, const std::string& level,
                                   const std::string& transactionId, const AnalyticsParameters& parameters) = 0;
    virtual void SendStandardEvent(StandardEvent::IAP type, const std::string& transactionContext, float price,
                                   const std::string& itemId, const std::string& itemType, const std::string& level,
                                   const std::string& transactionId, const AnalyticsParameters& parameters) = 0;
    virtual void SendStandardEvent(StandardEvent::User type, const std::string& name, const std::string& property) = 0;

    // A text literal is a text value, not a flag.
    void SendEvent(const std::string& actionName, const std::string& key, const char* value) {
        // Without this overload a literal would go to the bool version, because pointer to bool is
        // a built-in conversion and ranks above building a std::string: "Easy" would be sent as
        // true. The pointer must not be null, since std::string cannot be built from one. A
        // derived class that overrides SendEvent needs a using-declaration to keep this overload
        // visible.
        SendEvent(actionName, key, std::string(value));
    }
};

}  // namespace Orvane::Analytics
