#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/io/Base64.h"
#include "online/publisher/RateMe.h"
#include "online/publisher/TrackingAPI.h"
#include "online/review/ReviewController.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Application.h"
#include "platform/device/DeviceServices.h"
#include "platform/device/Preferences.h"
#include "platform/device/SystemInfo.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "support/DataFolderTest.h"

namespace {

using namespace QZArcadeDemo::Analytics;
using Platform::NetworkReachability;
using Strovi::RateMeExperience::RateMeManager;
using Strovi::RateMeExperience::RateMeSettings;
using Strovi::RateMeExperience::RateMeView;
using Tovasi::Online::TrackingClient;

// The wrapper with a client that has no address: what it would send arrives in `sent`.
class PublisherTest : public TestSupport::DataFolderTest {
protected:
    PublisherTest() : DataFolderTest("tovasi-publisher") {}
    void SetUp() override {
        DataFolderTest::SetUp();
        TrackingClient::Outbox() = [this](const std::string& line) { sent.push_back(line); };
        Platform::SystemInfo::SetDeviceUniqueIdentifier("device-id-4711");
        Platform::SystemInfo::SetDeviceName("Alices-Phone");
    }
    void TearDown() override {
        TrackingClient::Outbox() = nullptr;
        DataFolderTest::TearDown();
    }
    TrackingAPI* MakeApi(bool enabled = true) {
        auto* o = Platform::SceneObject::Create("Publisher");
        o->SetActive(false);
        auto* api = o->AddComponent<TrackingAPI>();
        api->analyticsEnabled = enabled;
        api->appConfig = std::make_shared<DemoAppConfig>();
        api->appConfig->trackingApiConfig = std::make_shared<TrackingAPIConfig>();
        api->appConfig->trackingApiConfig->eventSource = "tovasi_test";
        o->SetActive(true);
        Frames(3);
        return api;
    }
    static void Frames(int n) { Platform::Engine::StepFrames(n, 1.0f / 60); }
    // The sent lines of one event name, in order.
    std::vector<std::string> Named(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& line : sent)
            if (line.rfind("track " + name + " ", 0) == 0) out.push_back(line);
        return out;
    }
    static std::vector<std::string> Keys(const Json& j) {
        std::vector<std::string> keys;
        for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
        return keys;
    }

    std::vector<std::string> sent;
};

TEST_F(PublisherTest, PropertiesMergeCallFirstThenGlobalsThenTheTimestamp) {
    TrackingAPI* api = MakeApi();
    api->SetGlobalMetaData(MetaDataKeyNames::GameName, "Another");  // a text never replaces
    api->SetGlobalMetaData(MetaDataKeyNames::Version, 3);
    const Json merged = api->ApplyGlobalMetaData(Json{{"zeta", 1}, {"gameName", "Mine"}});
    EXPECT_EQ(Keys(merged),
              (std::vector<std::string>{"zeta", "gameName", "gameId", "eventSource", "version", "timestamp"}));
    EXPECT_EQ(merged["gameName"], "Mine");
    EXPECT_EQ(api->GlobalMetaData()["gameName"], "Tovasi");
    EXPECT_EQ(merged["eventSource"], "tovasi_test");
}

// Three events offline and one online: the three go first, in order, and the stored queue goes.
TEST_F(PublisherTest, EventsTrackedOfflineAreKeptAndSentInOrderOnceOnline) {
    TrackingAPI* api = MakeApi();
    Platform::Application::SetInternetReachability(NetworkReachability::NotReachable);
    for (int i = 1; i <= 3; ++i) api->Track(Actions::GameCompleted, Json{{"n", i}});
    EXPECT_EQ(api->OfflineQueue().size(), 3u);
    EXPECT_TRUE(Named("Game Completed").empty());
    Platform::ApplicationFocus::Set(false);  // backgrounded: the queue is stored
    ASSERT_TRUE(Platform::Preferences::HasKey(TrackingAPI::OFFLINE_QUEUE_KEY));
    const auto stored = Orvane::Base64::Decode(Platform::Preferences::GetString(TrackingAPI::OFFLINE_QUEUE_KEY));
    ASSERT_TRUE(stored);
    EXPECT_EQ(Json::parse(*stored)["events"].size(), 4u);  // with the backgrounding itself

    Platform::Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    api->Track(Actions::GameCompleted, Json{{"n", 4}});
    const auto lines = Named("Game Completed");
    ASSERT_EQ(lines.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Json::parse(lines[i].substr(lines[i].find('{')))["n"], i + 1) << lines[i];
    EXPECT_FALSE(Platform::Preferences::HasKey(TrackingAPI::OFFLINE_QUEUE_KEY));
    EXPECT_TRUE(api->OfflineQueue().empty());
}

// Quitting without losing the focus first still stores the queue of an offline run, and the
// next run sends it.
TEST_F(PublisherTest, AnOfflineQueueIsStoredAtQuitAndReadBackInTheNextRun) {
    TrackingAPI* api = MakeApi();
    Platform::Application::SetInternetReachability(NetworkReachability::NotReachable);
    api->Track(Actions::GameStarted);
    Platform::Engine::Quit();
    ASSERT_TRUE(Platform::Preferences::HasKey(TrackingAPI::OFFLINE_QUEUE_KEY));

    Platform::Reset();
    Platform::Application::SetPersistentDataPath(m_dir.string());
    TrackingClient::Outbox() = [this](const std::string& line) { sent.push_back(line); };
    sent.clear();
    api = MakeApi();  // online now: its first event sends the stored ones first
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0].rfind("track Game Started {", 0), 0u) << sent[0];
    EXPECT_NE(sent[0].find("\"gameName\":\"Tovasi\""), std::string::npos) << sent[0];
    EXPECT_EQ(sent[1].rfind("track Application Closed ", 0), 0u) << sent[1];
    EXPECT_EQ(sent[2].rfind("track Application Opened ", 0), 0u) << sent[2];
    EXPECT_TRUE(api->OfflineQueue().empty());
    EXPECT_FALSE(Platform::Preferences::HasKey(TrackingAPI::OFFLINE_QUEUE_KEY));
}

// A property that is not UTF-8 is stored with a replacement character, never refused.
TEST_F(PublisherTest, APropertyThatIsNotUtf8IsKeptReplaced) {
    TrackingAPI* api = MakeApi();
    Platform::Application::SetInternetReachability(NetworkReachability::NotReachable);
    api->Track(Actions::GameCompleted, Json{{"name", "caf\xff"}});
    api->SaveOfflineEvents();
    ASSERT_TRUE(Platform::Preferences::HasKey(TrackingAPI::OFFLINE_QUEUE_KEY));
    Platform::Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    api->Track(Actions::GameStarted);
    ASSERT_EQ(Named("Game Completed").size(), 1u);
    EXPECT_NE(Named("Game Completed")[0].find("caf\xef\xbf\xbd"), std::string::npos) << Named("Game Completed")[0];
}

TEST_F(PublisherTest, ACorruptStoredQueueIsLoggedAndLeftUntilTheNextSend) {
    for (const std::string bad :
         {std::string("%%% not base64"), Orvane::Base64::Encode("{\"events\": [{\"ActionKey\": 3}]}"),
          Orvane::Base64::Encode("{\"events\"")}) {
        Platform::Preferences::SetString(TrackingAPI::OFFLINE_QUEUE_KEY, bad);
        Platform::LogCapture log;
        TrackingAPI* api = MakeApi();
        EXPECT_TRUE(api->OfflineQueue().empty()) << bad;
        EXPECT_EQ(log.Count("[Offline] Couldn't deserialize offline queue: ", Platform::LogLevel::Error), 1) << bad;
        EXPECT_EQ(log.Count("[Offline] ", Platform::LogLevel::Error), 2) << bad;
        EXPECT_EQ(Platform::Preferences::GetString(TrackingAPI::OFFLINE_QUEUE_KEY), bad);
        Platform::Object::DestroyImmediate(api->Owner());
    }
}

// A first launch reports the install with the version; a later one with another version the update.
TEST_F(PublisherTest, FirstLaunchIsAnInstallAndANewVersionAnUpdate) {
    Platform::Application::SetVersion("1.0");
    TrackingAPI* api = MakeApi();
    ASSERT_EQ(Named("Application Installed").size(), 1u);
    EXPECT_NE(Named("Application Installed")[0].find("\"version\":\"1.0\""), std::string::npos);
    EXPECT_EQ(Platform::Preferences::GetString(TrackingAPI::APP_VERSION_KEY), "1.0");
    EXPECT_EQ(Named("Application Opened").size(), 1u);
    Platform::Object::DestroyImmediate(api->Owner());

    Platform::Application::SetVersion("1.1");
    sent.clear();
    MakeApi();
    EXPECT_TRUE(Named("Application Installed").empty());
    ASSERT_EQ(Named("Application Updated").size(), 1u);
    EXPECT_EQ(Named("Application Updated")[0].find("\"version\""), std::string::npos);
    EXPECT_EQ(Platform::Preferences::GetString(TrackingAPI::APP_VERSION_KEY), "1.1");
}

TEST_F(PublisherTest, TheDeviceIdentifierAndNameNeverReachALogLine) {
    Platform::LogCapture log;
    TrackingAPI* api = MakeApi(true);
    api->Track(Actions::GameStarted);
    api->Screen(Actions::GameOnboarding);
    TrackingAPI* disabled = MakeApi(false);  // a second wrapper goes at once
    EXPECT_EQ(TrackingAPI::Instance(), api);
    (void)disabled;
    EXPECT_EQ(TrackingAPI::GlobalContextData().at("device")["id"], "device-id-4711");
    for (const auto& [level, line] : log.lines) {
        EXPECT_EQ(line.find("device-id-4711"), std::string::npos) << line;
        EXPECT_EQ(line.find("Alices-Phone"), std::string::npos) << line;
    }
    for (const auto& line : sent) EXPECT_EQ(line.find("device-id-4711"), std::string::npos) << line;
}

// ---- the rating popup ----

class RateMeTest : public PublisherTest {
protected:
    void SetUp() override {
        PublisherTest::SetUp();
        Platform::Resources::SetContentRoot(std::string(TOVASI_SOURCE_DIR) + "/content/demo");
        MakeApi();
        sent.clear();
    }
    RateMeManager* MakeManager(float minutes) {
        auto* o = Platform::SceneObject::Create("RateMe");
        o->SetActive(false);
        auto* manager = o->AddComponent<RateMeManager>();
        manager->_rateMeSettings = std::make_shared<RateMeSettings>();
        manager->_rateMeSettings->ShowRateMeAfterMinutes = minutes;
        manager->_rateMeViewPrefab = Platform::Resources::Load<Platform::Prefab>("UI/RateMe");
        o->SetActive(true);
        return manager;
    }
    static RateMeView* Popup() { return Platform::FindObjectOfType<RateMeView>(); }
};

TEST_F(RateMeTest, ThePopupShowsAfterItsMinutesAndNeverForZero) {
    MakeManager(0.5f);
    Platform::Engine::StepSeconds(29.5, 10);
    EXPECT_EQ(Popup(), nullptr);
    Platform::Engine::StepSeconds(1, 10);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Named("InGame Review Viewed").size(), 1u);
    Platform::Object::DestroyImmediate(RateMeManager::Instance()->Owner());
    Platform::Object::DestroyImmediate(Popup()->Owner());

    MakeManager(0);
    Platform::Engine::StepSeconds(120, 5);
    EXPECT_EQ(Popup(), nullptr);
}

TEST_F(RateMeTest, EachButtonReportsItsChoiceAndClosesThePopup) {
    RateMeManager* manager = MakeManager(0);
    struct Case {
        const char* button;
        std::string tracked;  // the "buttonText" reported
        std::string opened;   // the address opened, if any
    };
    for (const Case& c : {Case{"Close", "Close", ""}, Case{"ContactUs", "Contact Us", "help"}}) {
        sent.clear();
        manager->ShowPopup();
        Frames(1);
        RateMeView* view = Popup();
        ASSERT_NE(view, nullptr);
        if (std::string(c.button) == "Close")
            view->_closeButton->onClick.Invoke();
        else
            view->_contactUsButton->onClick.Invoke();
        Frames(2);
        EXPECT_EQ(Popup(), nullptr) << c.button;
        ASSERT_EQ(Named("InGame Review Clicked").size(), 1u) << c.button;
        EXPECT_NE(Named("InGame Review Clicked")[0].find("\"buttonText\":\"" + c.tracked + "\""), std::string::npos);
        if (!c.opened.empty()) {
            ASSERT_FALSE(Platform::Application::OpenedURLs().empty());
            EXPECT_NE(Platform::Application::OpenedURLs().back().find(c.opened), std::string::npos);
        }
    }
}

// The native review shown, then the focus lost and regained: submitted once, then closed.
TEST_F(RateMeTest, LeavingARatingReportsTheNativeViewAndOneSubmission) {
    RateMeManager* manager = MakeManager(0);
    manager->ShowPopup();
    Frames(1);
    RateMeView* view = Popup();
    view->_leaveRatingButton->onClick.Invoke();
    EXPECT_TRUE(view->HasViewedNativeRateMeModal());
    EXPECT_EQ(Named("InGame Review Viewed").size(), 2u);  // the popup, then the store's review
    Platform::ApplicationFocus::Set(false);
    Platform::ApplicationFocus::Set(true);
    Platform::ApplicationFocus::Set(false);
    Platform::ApplicationFocus::Set(true);
    EXPECT_EQ(Named("InGame Review Submitted").size(), 1u);
    Frames(2);
    EXPECT_EQ(Popup(), nullptr);

    // A store error closes the popup without an event.
    Platform::DeviceServices::Recorder()->RequestFlowError = Platform::ReviewErrorCode::NoNetwork;
    sent.clear();
    manager->ShowPopup();
    Frames(1);
    Platform::LogCapture log;
    Popup()->_leaveRatingButton->onClick.Invoke();
    Frames(2);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(log.Count("NoNetwork", Platform::LogLevel::Error), 1);
    EXPECT_EQ(Named("InGame Review Viewed").size(), 1u);  // only the popup's own
}

// The store review's two steps: each error code is logged and shown by name.
TEST_F(PublisherTest, TheReviewFlowShowsEachStepsErrorCode) {
    auto* recorder = Platform::DeviceServices::Recorder();
    ASSERT_TRUE(recorder);
    struct Case {
        Platform::ReviewErrorCode request, launch;
        std::string line;  // the last line of the flow
        bool launched;
    };
    using C = Platform::ReviewErrorCode;
    for (const Case& c : {Case{C::NoError, C::NoError, "### LaunchFlowOperation: NoError", true},
                          Case{C::StoreNotFound, C::NoError, "### RequestFlowOperation: StoreNotFound", false},
                          Case{C::NoError, C::InternalError, "### LaunchFlowOperation: InternalError", true}}) {
        recorder->RequestFlowError = c.request;
        recorder->LaunchFlowError = c.launch;
        const size_t before = recorder->Calls().size();
        Platform::LogCapture log;
        auto* review = Platform::SceneObject::Create("Review")->AddComponent<Tovasi::Review::ReviewController>();
        review->Show();
        Frames(3);
        EXPECT_EQ(log.Count("### ReviewController: Android"), 1);
        EXPECT_EQ(log.Count(c.line), 1) << c.line;
        EXPECT_EQ(recorder->Calls().size() - before, c.launched ? 1u : 0u) << c.line;
        EXPECT_FALSE(review->HasTicket());
        Platform::Object::DestroyImmediate(review->Owner());
    }
}

}  // namespace
