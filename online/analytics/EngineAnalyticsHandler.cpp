/*
 * Translates typed event calls into the two forms the platform's analytics service takes: custom
 * events, with a name and parameters, and standard events, which also carry a separate set of
 * fixed arguments. Single-value sends go through SendOne, which fills a parameter map shared by
 * the whole object under a lock. The standard overloads turn an enumerator into an event name with
 * the argument names it needs and hand both to Standard; a value outside the enumeration sends
 * nothing. The current service is asked for at each event, so the handler keeps no reference to
 * one.
 */
#include "online/analytics/EngineAnalyticsHandler.h"

#include <utility>

namespace Orvane::Analytics {

using Platform::AnalyticsService;

// Sends an event with exactly one parameter. The map is a member, so the lock stays held until the
// service call has returned and the map is cleared; without the clear, the key of one event would
// also appear in the next. A std::mutex is not recursive, so nothing that CustomEvent runs may
// come back here on the same thread.
void EngineAnalyticsHandler::SendOne(const std::string& actionName, const std::string& key, AnalyticsValue value) {
    std::lock_guard<std::mutex> lock(m_parametersLock);
    parameters[key] = std::move(value);
    AnalyticsService::Current().CustomEvent(actionName, parameters);
    parameters.clear();
}

// The fixed arguments and the caller's extra parameters are passed apart, so an extra parameter
// named levelName does not overwrite the levelName argument here.
void EngineAnalyticsHandler::Standard(const std::string& name, AnalyticsParameters arguments,
                                      const AnalyticsParameters& parameters) {
    AnalyticsService::Current().StandardEvent(name, arguments, parameters);
}

// With no parameter to carry, the shared map and its lock are not needed.
void EngineAnalyticsHandler::SendEvent(const std::string& actionName) {
    AnalyticsService::Current().CustomEvent(actionName, {});
}
void EngineAnalyticsHandler::SendEvent(const std::string& actionName, const std::string& key) {
    // The monostate stands for "no value": the key still goes out as a parameter, with nothing
    // attached to it.
    SendOne(actionName, key, std::monostate{});
}
void EngineAnalyticsHandler::SendEvent(const std::string& actionName, const std::string& key, bool value) {
    SendOne(actionName, key, value);
}
void EngineAnalyticsHandler::SendEvent(const std::string& actionName, const std::string& key, int value) {
    SendOne(actionName, key, value);
}
void EngineAnalyticsHandler::SendEvent(const std::string& actionName, const std::string& key, float value) {
    SendOne(actionName, key, value);
}
void EngineAnalyticsHandler::SendEvent(const std::string& actionName, const std::string& key,
                                       const std::string& value) {
    SendOne(actionName, key, value);
}
void EngineAnalyticsHandler::SendEvent(const std::string& actionName, const std::string& key,
                                       const AnalyticsValue& value) {
    SendOne(actionName, key, value);
}
// The caller's map goes straight to the service, so several parameters can travel in one event and
// the shared map stays untouched.
void EngineAnalyticsHandler::SendEvents(const std::string& actionName, const AnalyticsParameters& parameters) {
    AnalyticsService::Current().CustomEvent(actionName, parameters);
}

// The type also decides which argument holds the key: "Intro" is sent as screenName for a visit,
// but as name for a cutscene's start or skip.
void EngineAnalyticsHandler::SendStandardEvent(StandardEvent::Scene type, const std::string& key,
                                               const AnalyticsParameters& parameters) {
    switch (type) {
        case StandardEvent::Scene::ScreenVisit:
            Standard("ScreenVisit", {{"screenName", key}}, parameters);
            break;
        case StandardEvent::Scene::CutsceneStart:
            Standard("CutsceneStart", {{"name", key}}, parameters);
            break;
        case StandardEvent::Scene::CutsceneSkip:
            Standard("CutsceneSkip", {{"name", key}}, parameters);
            break;
    }
}

void EngineAnalyticsHandler::SendStandardEvent(StandardEvent::Level type, const std::string& key,
                                               const AnalyticsParameters& parameters) {
    using L = StandardEvent::Level;
    // Stays null for a value that matches no case, and the check after the switch then sends
    // nothing.
    const char* name = nullptr;
    switch (type) {
        case L::GameStart:
            // This event takes no level, so the key is dropped and the method returns before the
            // call that would add levelName.
            Standard("GameStart", {}, parameters);
            return;
        case L::GameOver:
            name = "GameOver";
            break;
        case L::LevelStart:
            name = "LevelStart";
            break;
        case L::LevelComplete:
            name = "LevelComplete";
            break;
        case L::LevelFail:
            name = "LevelFail";
            break;
        case L::LevelQuit:
            name = "LevelQuit";
            break;
        case L::LevelSkip:
            name = "LevelSkip";
            break;
        case L::LevelUp:
            name = "LevelUp";
            break;
    }
    if (name) Standard(name, {{"levelName", key}}, parameters);
}

// The index matters to TutorialStep alone; the other types ignore it, so callers may pass any
// number there.
void EngineAnalyticsHandler::SendStandardEvent(StandardEvent::Tutorial type, int index, const std::string& key,
                                               const AnalyticsParameters& parameters) {
    using T = StandardEvent::Tutorial;
    switch (type) {
        case T::FirstInteraction:
            Standard("FirstInteraction", {{"actionId", key}}, parameters);
            break;
        case T::TutorialStart:
            Standard("TutorialStart", {{"tutorialId", key}}, parameters);
            break;
        case T::TutorialStep:
            // Index 2 with key "mixing" is sent as stepIndex 2 and tutorialId "mixing".
            Standard("TutorialStep", {{"stepIndex", index}, {"tutorialId", key}}, parameters);
            break;
        case T::TutorialComplete:
            Standard("TutorialComplete", {{"tutorialId", key}}, parameters);
            break;
        case T::TutorialSkip:
            Standard("TutorialSkip", {{"tutorialId", key}}, parameters);
            break;
    }
}

// What the key means depends on the type: a message, an achievement or a sign-up network.
// PushNotificationEnable and ChatMsgSent ignore it, and only AchievementStep uses the index.
void EngineAnalyticsHandler::SendStandardEvent(StandardEvent::Engagement type, int index, const std::string& key,
                                               const AnalyticsParameters& parameters) {
    using E = StandardEvent::Engagement;
    switch (type) {
        case E::PushNotificationEnable:
            Standard("PushNotificationEnable", {}, parameters);
            break;
        case E::PushNotificationClick:
            Standard("PushNotificationClick", {{"messageId", key}}, parameters);
            break;
        case E::ChatMsgSent:
            // The name sent is spelled out in full and differs from the enumerator, so it cannot
            // be derived from the enumerator's own name.
            Standard("ChatMessageSent", {}, parameters);
            break;
        case E::AchievementUnlocked:
            Standard("AchievementUnlocked", {{"achievementId", key}}, parameters);
            break;
        case E::AchievementStep:
            Standard("AchievementStep", {{"stepIndex", index}, {"achievementId", key}}, parameters);
            break;
        case E::UserSignup:
            Standard("UserSignup", {{"authorizationNetwork", key}}, parameters);
            break;
    }
}

void EngineAnalyticsHandler::SendStandardEvent(StandardEvent::Social type, const std::string& shareType,
                                               const std::string& socialNetwork, const std::string& senderId,
                                               const std::string& recipientId, const AnalyticsParameters& parameters) {
    // Both social events take the same four arguments, so the map is built once. At most one case
    // runs, which is why each can move the map away.
    AnalyticsParameters arguments{{"shareType", shareType},
                                  {"socialNetwork", socialNetwork},
                                  {"senderId", senderId},
                                  {"recipientId", recipientId}};
    switch (type) {
        case StandardEvent::Social::SocialShare:
            Standard("SocialShare", std::move(arguments), parameters);
            break;
        case StandardEvent::Social::SocialAccept:
            // Here too the name sent differs from the enumerator: SocialAccept goes out as
            // SocialShareAccept.
            Standard("SocialShareAccept", std::move(arguments), parameters);
            break;
    }
}

// Advertisement events differ only in name, so the switch just picks the name and a single call
// below it adds the same three arguments for each.
void EngineAnalyticsHandler::SendStandardEvent(StandardEvent::Advertisement type, bool rewarded,
                                               const std::string& network, const std::string& placementId,
                                               const AnalyticsParameters& parameters) {
    using A = StandardEvent::Advertisement;
    const char* name = nullptr;
    switch (type) {
        case A::AdOffer:
            name = "AdOffer";
            break;
        case A::AdStart:
            name = "AdStart";
            break;
        case A::AdComplete:
            name = "AdComplete";
            break;
        case A::AdSkip:
            name = "AdSkip";
            break;
        case A::PostAdAction:
            name = "PostAdAction";
            break;
    }
    if (name) Standard(name, {{"rewarded", rewarded}, {"network", network}, {"placementId", placementId}}, parameters);
}

// Opening the store reports only its type: itemId and itemName are dropped unless the event is an
// item click.
void EngineAnalyticsHandler::SendStandardEvent(StandardEvent::Store type, const std::string& storeType,
                                               const AnalyticsParameters& parameters, const std::string& itemId,
                                               const std::string& itemName) {
    switch (type) {
        case StandardEvent::Store::StoreOpened:
            Standard("StoreOpened", {{"storeType", storeType}}, parameters);
            break;
        case StandardEvent::Store::StoreItemClick:
            Standard("StoreItemClick", {{"storeType", storeType}, {"itemId", itemId}, {"itemName", itemName}},
                     parameters);
            break;
    }
}

// Gaining and spending share all eight arguments, and only the event name tells them apart. The
// amount is passed on unchanged, so spending 5 is sent as ItemSpent with amount 5, not as -5.
void EngineAnalyticsHandler::SendStandardEvent(StandardEvent::Item type, const std::string& currencyType,
                                               const std::string& transactionContext, float amount,
                                               const std::string& itemId, float balance, const std::string& itemType,
                                               const std::string& level, const std::string& transactionId,
                                               const AnalyticsParameters& parameters) {
    AnalyticsParameters arguments{{"currencyType", currencyType},
                                  {"transactionContext", transactionContext},
                                  {"amount", amount},
                                  {"itemId", itemId},
                                  {"balance", balance},
                                  {"itemType", itemType},
                                  {"level", level},
                                  {"transactionId", transactionId}};
    switch (type) {
        case StandardEvent::Item::ItemAcquired:
            Standard("ItemAcquired", std::move(arguments), parameters);
            break;
        case StandardEvent::Item::ItemSpent:
            Standard("ItemSpent", std::move(arguments), parameters);
            break;
    }
}

void EngineAnalyticsHandler::SendStandardEvent(StandardEvent::IAP type, const std::string& transactionContext,
                                               float price, const std::string& itemId, const std::string& itemType,
                                               const std::string& level, const std::string& transactionId,
                                               const AnalyticsParameters& parameters) {
    // Only one purchase event exists here, so any other value leaves before the arguments are
    // built.
    if (type != StandardEvent::IAP::IapTransaction) return;
    Standard("IapTransaction",
             {{"transactionContext", transactionContext},
              {"price", price},
              {"itemId", itemId},
              {"itemType", itemType},
              {"level", level},
              {"transactionId", transactionId}},
             parameters);
}

void EngineAnalyticsHandler::SendStandardEvent(StandardEvent::User, const std::string&, const std::string&) {
    // The service has no user events: nothing is sent.
}

}  // namespace Orvane::Analytics
