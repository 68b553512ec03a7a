#pragma once

#include <string>

#include "framework/core/SceneSingleton.h"
#include "online/analytics/IAnalyticData.h"
#include "platform/core/Delegate.h"

namespace Tovasi::Analytics {

// Sends the game's reports under an action and a key: to the engine service in shipped
// builds, to the in-memory log report in development builds. Keeps the reports that go out
// when the application quits.
class TovasiAnalyticsManager : public Orvane::SceneSingleton<TovasiAnalyticsManager> {
public:
    using QuitAnalytic = Platform::Delegate<void()>;

    void Send(const std::string& actionName, const std::string& key, const IAnalyticData& data);

    void RegisterQuitAnalytic(const QuitAnalytic& action);
    void UnregisterQuitAnalytic(const QuitAnalytic& action);
    // Runs every quit report, in registration order.
    void SendOnQuitAnalytics();

protected:
    // Registers the engine handler, once per run.
    void Awake() override;

private:
    Platform::Event<> m_quitAnalytics;
};

}  // namespace Tovasi::Analytics
