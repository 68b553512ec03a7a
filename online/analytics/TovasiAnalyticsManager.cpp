/*
 * Routes each game report by the build environment: to the log report in Develop, to the engine
 * collector in the four environments listed together. Awake initialises that collector, so it has
 * to run before the first Send. Quit reports are only stored as delegates and run when
 * SendOnQuitAnalytics is called.
 */
#include "online/analytics/TovasiAnalyticsManager.h"

#include "online/analytics/EngineAnalyticCollector.h"
#include "storydata/events/LogReporter.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::Analytics {

void TovasiAnalyticsManager::Awake() {
    SceneSingleton::Awake();
    EngineAnalyticCollector::I()->Init();
}

void TovasiAnalyticsManager::Send(const std::string& actionName, const std::string& key, const IAnalyticData& data) {
    // Built before the switch, so GetDataJson runs even when the environment sends nothing.
    const std::string value = data.GetDataJson();
    switch (SettingManager::I()->Debugger()->GetBuildSetting()->Environment) {
        case BuildEnvironment::Develop:
            // Gives, for example, "action : Puzzle key : SpentTime value : " followed by the
            // record's text.
            LogReporter::Add("action : " + actionName + " key : " + key + " value : " + value);
            break;
        case BuildEnvironment::Release:
        case BuildEnvironment::Test:
        case BuildEnvironment::Demo:
        case BuildEnvironment::Strovi:
            EngineAnalyticCollector::I()->SendData(actionName, key, value);
            break;
        default:
            break;  // an environment this build does not know sends nothing
    }
}

void TovasiAnalyticsManager::RegisterQuitAnalytic(const QuitAnalytic& action) { m_quitAnalytics.Add(action); }

void TovasiAnalyticsManager::UnregisterQuitAnalytic(const QuitAnalytic& action) { m_quitAnalytics.Remove(action); }

void TovasiAnalyticsManager::SendOnQuitAnalytics() { m_quitAnalytics.Invoke(); }

}  // namespace Tovasi::Analytics
