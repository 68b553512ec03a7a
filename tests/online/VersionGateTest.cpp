/*
 * Exercises the version gate from parsing up to the start scene, with a loopback HTTP server
 * standing in for the remote service. A typical test sets the build environment and app version,
 * points the remote settings at a route, adds the component under test, then steps engine frames
 * until a callback or ready flag shows that the answer has been handled. Environment, version and
 * remote address are held in shared platform state, not in the component, so they must be set
 * before the fetch. Some tests also depend on the order of their cases, because earlier answers
 * stay in use.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "online/remote/RemoteConfig.h"
#include "online/remote/StartScene.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Application.h"
#include "platform/net/AppRemoteConfig.h"
#include "platform/net/RemoteSettings.h"
#include "storydata/settings/SettingManager.h"
#include "support/DataFolderTest.h"
#include "support/LoopbackHttpServer.h"

namespace {

using namespace Tovasi::Common;
using Tovasi::BuildEnvironment;

// Fixture for the tests that need a data folder or remote answers. GoogleTest builds a new fixture
// object for each test, so routes served in one test are unknown to the server of the next.
class VersionGateTest : public TestSupport::DataFolderTest {
protected:
    VersionGateTest() : DataFolderTest("version-gate") {}

    // Writes into the settings singleton, so the value applies to every gate and stays until the
    // next call.
    static void SetEnvironment(BuildEnvironment environment) {
        Tovasi::SettingManager::I()->Debugger()->GetBuildSetting()->Environment = environment;
    }
    // Steps frames until `done` or about two seconds of wall time pass.
    template <class F>
    static bool StepUntil(F done) {
        // 400 passes with 5 ms of sleep make up the two seconds, while game time moves by up to
        // 400 × 0.02 = 8 s. The real sleep lets the server's reply arrive; without it the passes
        // could run out before the reply does.
        for (int i = 0; i < 400 && !done(); ++i) {
            Platform::Engine::Step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Asked once more so that a condition met by the very last step still counts.
        return done();
    }
    // One check with the given remote keys (or offline when `keys` is null).
    VerifyResult Check(BuildEnvironment environment, bool belvoran, const std::string& app, const char* keys) {
        SetEnvironment(environment);
        Platform::Application::SetVersion(app);
        if (keys) {
            // Both ids in the query are empty because this gate's CustomUserID and EnvironmentID
            // are left unset.
            server.Serve("/gate?userId=&environmentId=", keys);
            Platform::RemoteSettings::Configure(server.Base() + "gate", 1.0);
        } else {
            Platform::RemoteSettings::Configure("", 0);
        }
        // A new gate for each check keeps the cases apart: a gate that has had an answer goes on
        // judging by its versions after a failed fetch.
        auto* gate = Platform::SceneObject::Create("Main")->AddComponent<RemoteConfig>();
        // A counter instead of a flag, so that a callback that runs twice before the wait ends
        // fails the check as well.
        int answers = 0;
        gate->FetchConfigs(belvoran, [&] { ++answers; });
        EXPECT_TRUE(StepUntil([&] { return answers > 0; }));
        EXPECT_EQ(answers, 1);
        return gate->VerifyResult;
    }

    TestSupport::LoopbackHttpServer server{std::chrono::seconds(20)};
};

TEST(BundleVersionTest, TextsAndComparisons) {
    struct Case {
        const char* text;
        int major, version, number;
    };
    // A text must have exactly three parts, otherwise all three numbers are 0. Within three parts,
    // one that is not a number or does not fit an int becomes 0 by itself: "1.x.3" keeps its 1 and
    // 3.
    for (const Case& c : {Case{"1.2.3", 1, 2, 3}, Case{"", 0, 0, 0}, Case{"1.2", 0, 0, 0}, Case{"1.2.3.4", 0, 0, 0},
                          Case{"1.x.3", 1, 0, 3}, Case{"99999999999.1.1", 0, 1, 1}}) {
        BundleVersion v(c.text);
        EXPECT_EQ(v.Major, c.major) << c.text;
        EXPECT_EQ(v.Version, c.version) << c.text;
        EXPECT_EQ(v.Number, c.number) << c.text;
    }
    // The leftmost differing part decides: 1.3.0 is larger than 1.2.9 because 3 > 2, and the last
    // parts no longer matter.
    EXPECT_EQ(BundleVersion("1.3.0").Compare(BundleVersion("1.2.9")), CompareResult::Larger);
    EXPECT_EQ(BundleVersion("1.2.3").Compare(BundleVersion("1.2.3")), CompareResult::Equal);
    EXPECT_EQ(BundleVersion("1.2.3").Compare(BundleVersion("2.0.0")), CompareResult::Smaller);

    // Unlike BundleVersion, this comparison takes texts of different lengths. "1.0.9" is older
    // than "1.1" because 0 < 1 in the second part, and a missing part counts as 0, so "1.0" and
    // "1" are equal.
    EXPECT_TRUE(IsOlderVersion("1.0.9", "1.1"));
    EXPECT_FALSE(IsOlderVersion("2", "1.9.9"));
    EXPECT_FALSE(IsOlderVersion("1.0", "1"));
}

TEST_F(VersionGateTest, TheResultForEachBuildVersionAndAnswer) {
    // Release picks the Belvoran or Dromsel keys by the flag, Test and Demo read the Common keys,
    // and Strovi has its own. The two Release families differ in the allowed version alone, so the
    // same app version gets a different result from each.
    const char* keys = R"({"Belvoran_Android_CurrentVersion":"1.3.0","Belvoran_Android_AllowedVersion":"1.2.0",
        "Dromsel_Android_CurrentVersion":"1.3.0","Dromsel_Android_AllowedVersion":"1.2.4",
        "Common_Test_CurrentVersion":"1.3","Common_Demo_CurrentVersion":"1.2.3",
        "Strovi_Android_CurrentVersion":"2.0.0","Strovi_Android_AllowedVersion":"2.0.0"})";
    struct Case {
        BuildEnvironment environment;
        bool belvoran;
        const char* app;
        const char* keys;
        VerifyResult result;
    };
    // An app at or above the current version enters. Below it, the allowed version decides: 1.2.3
    // against current 1.3.0 gets a reminder when 1.2.0 is allowed and is forced to update when
    // 1.2.4 is. Develop enters whatever the versions say. The value 5 stands for an environment
    // the gate has no rule for: Unknown with an answer, NoNetwork without one.
    const Case cases[] = {
        {BuildEnvironment::Release, true, "1.3.0", keys, VerifyResult::EnterGame},
        {BuildEnvironment::Release, true, "1.2.3", keys, VerifyResult::ReminderUpdate},
        {BuildEnvironment::Release, false, "1.2.3", keys, VerifyResult::ForcedUpdate},
        {BuildEnvironment::Release, true, "1.2.3", "{}", VerifyResult::EnterGame},  // no current version
        {BuildEnvironment::Test, true, "1.2.3", keys, VerifyResult::ExitGame},      // "1.3" counts as empty
        {BuildEnvironment::Demo, true, "1.2.3", keys, VerifyResult::EnterGame},
        {BuildEnvironment::Strovi, true, "1.9.9", keys, VerifyResult::ForcedUpdate},
        {BuildEnvironment::Develop, true, "0.0.1", keys, VerifyResult::EnterGame},
        {static_cast<BuildEnvironment>(5), true, "1.2.3", keys, VerifyResult::Unknown},
        {BuildEnvironment::Release, true, "1.2.3", nullptr, VerifyResult::EnterGame},
        {BuildEnvironment::Develop, true, "1.2.3", nullptr, VerifyResult::EnterGame},
        {BuildEnvironment::Test, true, "1.2.3", nullptr, VerifyResult::NoNetwork},
        {static_cast<BuildEnvironment>(5), true, "1.2.3", nullptr, VerifyResult::NoNetwork},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Check(c.environment, c.belvoran, c.app, c.keys), c.result)
            << static_cast<int>(c.environment) << " " << c.app << " " << (c.keys ? c.keys : "offline");
}

TEST_F(VersionGateTest, AFailedFetchKeepsTheVersionsOfTheLastAnswerAndMarksTheDeviceOffline) {
    SetEnvironment(BuildEnvironment::Release);
    Platform::Application::SetVersion("1.2.3");
    // The space in the user id "U 1" has to arrive percent-encoded, so the route is registered
    // with U%201.
    server.Serve("/gate?userId=U%201&environmentId=E",
                 R"({"Belvoran_Android_CurrentVersion":"1.3.0","Belvoran_Android_AllowedVersion":"1.2.4",
                     "Belvoran_Android_URL_Store":"https://store.example/app"})");
    Platform::RemoteSettings::Configure(server.Base() + "gate", 1.0);
    auto* gate = Platform::SceneObject::Create("Main")->AddComponent<RemoteConfig>();
    // Both ids go into the request's query, so they must be set before FetchConfigs.
    gate->CustomUserID = "U 1";
    gate->EnvironmentID = "E";
    int first = 0, second = 0;
    gate->FetchConfigs(true, [&] { ++first; });
    gate->FetchConfigs(true, [&] { ++second; });  // replaces the pending callback
    // Waits for the second callback alone; the first count still being 0 afterwards shows that the
    // replaced callback was dropped, not merely delayed.
    ASSERT_TRUE(StepUntil([&] { return second > 0; }));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(gate->VerifyResult, VerifyResult::ForcedUpdate);
    EXPECT_EQ(gate->StoreUrl, "https://store.example/app");

    // The same route now fails. The callback must run all the same, or a caller waiting for the
    // verdict would hang.
    server.Set("/gate?userId=U%201&environmentId=E", {500, "down", false});
    int third = 0;
    gate->FetchConfigs(true, [&] { ++third; });
    ASSERT_TRUE(StepUntil([&] { return third > 0; }));
    EXPECT_EQ(gate->VerifyResult, VerifyResult::ForcedUpdate);  // the earlier answer's versions stay
    EXPECT_EQ(Platform::Application::InternetReachability(), Platform::NetworkReachability::NotReachable);
    EXPECT_EQ(Platform::RemoteSettings::GetString("Belvoran_Android_AllowedVersion"), "1.2.4");  // from the cache
}

// A failed fetch marks the device unreachable, but each later check asks the service again: the
// no-network retry gets in once the service answers, and a forced update is not let in by a
// failure that follows it.
TEST_F(VersionGateTest, EveryCheckAsksTheServiceAgainAfterAFailure) {
    // Test is used because it answers NoNetwork when nothing could be fetched, whereas Release
    // would let the app in and hide the failure.
    SetEnvironment(BuildEnvironment::Test);
    Platform::Application::SetVersion("1.2.3");
    const std::string path = "/gate?userId=&environmentId=";
    server.Set(path, {503, "busy", false});
    Platform::RemoteSettings::Configure(server.Base() + "gate", 1.0);
    auto* gate = Platform::SceneObject::Create("Main")->AddComponent<RemoteConfig>();
    // Every check goes through the same gate, so versions from an earlier answer can carry over
    // into a later failure.
    auto check = [&] {
        int answers = 0;
        gate->FetchConfigs(true, [&] { ++answers; });
        EXPECT_TRUE(StepUntil([&] { return answers > 0; }));
        return gate->VerifyResult;
    };
    // No answer has come yet, so there are no versions to fall back on, and failing twice gives
    // the same result twice.
    EXPECT_EQ(check(), VerifyResult::NoNetwork);
    EXPECT_EQ(check(), VerifyResult::NoNetwork);
    server.Serve(path, R"({"Common_Test_CurrentVersion":"1.3.0","Common_Test_AllowedVersion":"1.2.4"})");
    // 1.2.3 is below the allowed 1.2.4.
    EXPECT_EQ(check(), VerifyResult::ForcedUpdate);
    server.Set(path, {503, "busy", false});
    // The versions already known outweigh the failed fetch; otherwise going offline would be a way
    // round the update.
    EXPECT_EQ(check(), VerifyResult::ForcedUpdate);
    server.Serve(path, R"({"Common_Test_CurrentVersion":"1.2.3"})");
    EXPECT_EQ(check(), VerifyResult::EnterGame);

    // No address: offline at once, whatever the device says of its network; nothing is fetched.
    Platform::RemoteSettings::Configure("", 0);
    Platform::Application::SetInternetReachability(Platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    int answers = 0;
    gate->FetchConfigs(true, [&] { ++answers; });
    // The callback has already run inside FetchConfigs, with no frame stepped. Callers must have
    // their state ready before they make the call.
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(Platform::RemoteSettings::IsFetching());
    // The same gate let the same app version in one check earlier, yet without an address the
    // result is NoNetwork.
    EXPECT_EQ(gate->VerifyResult, VerifyResult::NoNetwork);
}

// Plain http, script, file and market addresses and an empty text must open nothing; https goes
// through.
TEST_F(VersionGateTest, OnlyASecureStoreAddressIsOpened) {
    for (const char* url : {"http://store.example/app", "javascript:alert(1)", "file:///etc/passwd", "market://x", ""})
        OpenAppStore(url);
    // Opened addresses pile up in one list, so a single look after the loop covers all of the
    // refused ones.
    EXPECT_TRUE(Platform::Application::OpenedURLs().empty());
    OpenAppStore("https://store.example/app");
    EXPECT_EQ(Platform::Application::OpenedURLs(), (std::vector<std::string>{"https://store.example/app"}));
}

// The controller must become ready whether the service answers, fails, stalls or sends broken
// JSON. In the last three cases the defaults stand: minimum version 1.0 and a session rate of 100.
TEST_F(VersionGateTest, TheStartSceneIsReadyWithFetchedValuesOrWithTheDefaults) {
    Platform::Application::SetVersion("1.0.5");
    Platform::Application::SetIdentifier("com.example.game");
    server.Serve("/answers", R"({"MinAppVersion":"1.1","CountryCodes":"FR,DE","SessionSampleRate":55.0})");
    server.Set("/fails", {503, "busy", false});
    server.Set("/stalls", {200, "", true});
    server.Serve("/bad", "{not json");
    struct Case {
        const char* path;
        const char* minimum;
        bool update;
        int sessionRate;
    };
    // Failures first: activated values stay for the rest of the run.
    for (const Case& c : {Case{"fails", "1.0", false, 100}, Case{"stalls", "1.0", false, 100},
                          Case{"bad", "1.0", false, 100}, Case{"answers", "1.1", true, 55}}) {
        // Configured before the controller is added, so that its fetch goes to this case's route.
        Platform::AppRemoteConfig::Configure(server.Base() + c.path, 0.5);
        auto* controller = Platform::SceneObject::Create("Remote")->AddComponent<RemoteSettingsController>();
        ASSERT_TRUE(StepUntil([&] { return controller->IsReady(); })) << c.path;
        EXPECT_EQ(controller->MinAppVersion(), c.minimum) << c.path;
        // App 1.0.5 is not older than the default 1.0 but is older than the fetched 1.1, so only
        // the last case asks for an update.
        EXPECT_EQ(controller->AppUpdateRequired(), c.update) << c.path;
        EXPECT_EQ(controller->Options.SessionSampleRate, c.sessionRate) << c.path;
        // The options file is expected after failed fetches too, when it is the defaults that
        // apply.
        EXPECT_TRUE(std::filesystem::exists(Platform::TelemetryClient::CachedOptionsPath())) << c.path;
        // Removes this case's controller before the next one is created, so that two never run
        // side by side.
        Platform::Object::Destroy(controller->Owner());
    }
}

TEST_F(VersionGateTest, TheStartSceneShowsTheUpdateViewForAnOldApp) {
    Platform::Application::SetVersion("1.0.5");
    Platform::Application::SetIdentifier("com.example.game");
    server.Serve("/answers", R"({"MinAppVersion":"1.1"})");
    Platform::AppRemoteConfig::Configure(server.Base() + "answers", 0.5);
    auto* root = Platform::SceneObject::Create("Start");
    auto* view = Platform::SceneObject::Create("UpdateView");
    // Starts hidden, so the view turning active can serve as the signal that the sequence has
    // decided.
    view->SetActive(false);
    auto* update = view->AddComponent<UpdateGameView>();
    // UpdateMyApp builds the store link from these settings by adding the application identifier
    // to the base address, so they must be in place before it is called.
    update->_appUpdateSettings = std::make_shared<AppUpdateSettings>();
    update->_appUpdateSettings->googlePlayBaseUrl = "https://play.example/store/apps/details?id=";
    auto* sequence = root->AddComponent<StartSceneSequence>();
    // The controller and the view are wired up before the first frame is stepped, since the
    // sequence works through both.
    sequence->Controller = root->AddComponent<RemoteSettingsController>();
    sequence->UpdateView = view;
    // A short splash keeps the sequence well within the wait of StepUntil.
    sequence->SplashSeconds = 0.1f;
    ASSERT_TRUE(StepUntil([&] { return view->ActiveSelf(); }));
    update->UpdateMyApp();
    EXPECT_EQ(Platform::Application::OpenedURLs(),
              (std::vector<std::string>{"https://play.example/store/apps/details?id=com.example.game"}));
}

}  // namespace
