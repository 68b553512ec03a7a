#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/analytics/TelemetryClient.h"
#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/resources/Resources.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"

namespace Tovasi::Common {

// The store pages of the app ("Settings/AppUpdateSettings"); the base addresses are settings.
class AppUpdateSettings : public Platform::Asset {
public:
    std::string appStoreId;
    std::string appStoreBaseUrl;    // ends with "/app/id": the store id is appended
    std::string googlePlayBaseUrl;  // ends with the query key "id": the application id is appended

    std::string GetGooglePlayUrl() const;
    std::string GetAppStoreUrl() const;

    template <class V>
    void Reflect(V& v) {
        v("appStoreId", appStoreId);
        v("appStoreBaseUrl", appStoreBaseUrl);
        v("googlePlayBaseUrl", googlePlayBaseUrl);
    }
};

// The publisher's remote settings of the start scene: telemetry options and the minimum app
// version. Ready once the fetched values are applied or the fetch failed; any error keeps the
// defaults and still ends ready, so the splash never waits for ever.
class RemoteSettingsController : public Platform::Behaviour {
public:
    Platform::TelemetryOptions Options;

    bool IsReady() const { return _configFlowComplete; }
    bool AppUpdateRequired() const;
    const std::map<std::string, std::string>& RemoteConfigDictionary() const { return m_remoteValues; }
    const std::string& MinAppVersion() const { return _minAppVersion; }
    const std::vector<std::string>& CountryCodes() const { return _countryCodes; }

    // The remote keys with their defaults, registered before the fetch.
    static std::map<std::string, std::string> Defaults();

    template <class V>
    void Reflect(V& v) {
        v("Options", Options);
    }

protected:
    void Start() override;

private:
    void Run();
    void Apply();
    void Finish(const std::string& why);

    std::map<std::string, std::string> m_remoteValues;
    std::string _minAppVersion = "1.0";
    std::vector<std::string> _countryCodes;
    bool _configFlowComplete = false;
};

// The update view's button: opens the app's page in the Android store.
class UpdateGameView : public Platform::Behaviour {
public:
    std::shared_ptr<AppUpdateSettings> _appUpdateSettings;

    void UpdateMyApp();

    template <class V>
    void Reflect(V& v) {
        Platform::ReflectAssetField(v, "_appUpdateSettings", _appUpdateSettings, m_settingsPath);
    }
    static void Bind(Platform::BindTable& b) { b("UpdateMyApp", &UpdateGameView::UpdateMyApp); }

private:
    std::string m_settingsPath;
};

// The start scene: a splash, then a wait for the remote settings, then the update view when the
// app is too old, else the game scene.
class StartSceneSequence : public Platform::Behaviour {
public:
    float SplashSeconds = 3;
    std::string GameSceneName = "_Main";
    Platform::Ref<Platform::SceneObject> UpdateView;
    Platform::Ref<RemoteSettingsController> Controller;

    template <class V>
    void Reflect(V& v) {
        v("SplashSeconds", SplashSeconds);
        v("GameSceneName", GameSceneName);
        v("UpdateView", UpdateView);
        v("Controller", Controller);
    }

protected:
    void Start() override;

private:
    Platform::Routine Sequence();
};

}  // namespace Tovasi::Common
