#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "online/publisher/TrackingClient.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "support/DataFolderTest.h"
#include "support/LoopbackHttpServer.h"

namespace {

using Platform::Json;
using Tovasi::Online::TrackingClient;
using Tovasi::Online::TrackingClientConfig;
using Reply = TestSupport::LoopbackHttpServer::Reply;

class TrackingClientTest : public TestSupport::DataFolderTest {
protected:
    TrackingClientTest() : DataFolderTest("tovasi-tracking") {}
    TrackingClientConfig Config(int flushAt = 1) {
        TrackingClientConfig c;
        c.WriteKey = "write-key-123";
        c.Endpoint = server.Base() + "v1/batch";
        c.StorageFolder = m_dir.string();
        c.FlushAt = flushAt;
        c.FlushInterval = 1000;
        c.RetryBaseSeconds = 0.2;
        c.TimeoutSeconds = 0.5;
        return c;
    }
    // Steps frames, ticking the client (real time passing too), until `done` or the seconds
    // are over.
    template <class F>
    static bool Until(TrackingClient& client, F done, double seconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            Platform::Engine::Step(1.0f / 60);
            client.Tick();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // The event names of every posted batch, in order.
    std::vector<std::string> Sent() const {
        std::vector<std::string> names;
        for (const auto& post : server.Posts()) {
            const Json body = Json::parse(post.Body);
            for (const Json& m : body.at("batch")) names.push_back(m.value("event", ""));
        }
        return names;
    }

    TestSupport::LoopbackHttpServer server;
};

TEST_F(TrackingClientTest, BatchesGoOutAsJsonWithTheWriteKeyAndLeaveTheQueue) {
    server.Set("/v1/batch", Reply{200, "{}"});
    auto client = std::make_unique<TrackingClient>(Config(3));
    client->Add([](Json& m) { m["context"]["locale"] = "en-US"; });
    client->Track("A", {{"n", 1}});
    client->Track("B", {{"n", 2}});
    EXPECT_EQ(client->Pending(), 2u);
    EXPECT_FALSE(client->Uploading());  // fewer than three wait
    client->Screen("Title", "", {});
    EXPECT_TRUE(Until(*client, [&] { return client->Pending() == 0; }));
    ASSERT_EQ(server.Posts().size(), 1u);
    const auto post = server.Posts()[0];
    EXPECT_NE(post.Headers.find("Content-Type: application/json"), std::string::npos);
    EXPECT_NE(post.Headers.find("Authorization: Basic d3JpdGUta2V5LTEyMzo="), std::string::npos);  // "write-key-123:"
    const Json batch = Json::parse(post.Body).at("batch");
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(batch[0]["type"], "track");
    EXPECT_EQ(batch[1]["properties"]["n"], 2);
    EXPECT_EQ(batch[2]["type"], "screen");
    EXPECT_EQ(batch[2]["name"], "Title");
    EXPECT_EQ(batch[0]["context"]["locale"], "en-US");
}

// A failing server, a stalled one and a slow one: the events stay until one upload is taken,
// and the retries wait longer each time.
TEST_F(TrackingClientTest, FailedAndStalledUploadsAreRetriedWithBackOffAndSlowOnesArrive) {
    struct Case {
        const char* name;
        Reply first;
    };
    for (const Case& c : {Case{"fails", Reply{503, "busy"}}, Case{"stalls", Reply{200, "", true}},
                          Case{"slow", Reply{200, "{\"ok\":true}", false, 30}}}) {
        TestSupport::LoopbackHttpServer local;
        local.Set("/v1/batch", c.first);
        TrackingClientConfig config = Config();
        config.Endpoint = local.Base() + "v1/batch";
        auto client = std::make_unique<TrackingClient>(config);
        client->Track("Kept", {});
        if (std::string(c.name) == "slow") {
            EXPECT_TRUE(Until(*client, [&] { return client->Pending() == 0; })) << c.name;
            EXPECT_EQ(client->Attempts(), 0) << c.name;
        } else {
            EXPECT_TRUE(Until(
                *client, [&] { return client->Attempts() >= 2; }, 8))
                << c.name;
            EXPECT_EQ(client->Pending(), 1u) << c.name;  // kept while the server does not take it
            local.Set("/v1/batch", Reply{200, "{}"});
            EXPECT_TRUE(Until(
                *client, [&] { return client->Pending() == 0; }, 8))
                << c.name;
            EXPECT_EQ(client->Attempts(), 0) << c.name;
        }
        client.reset();
    }
}

// What a run could not send goes out in the next one, in order; a corrupt store is dropped.
TEST_F(TrackingClientTest, UnsentEventsAreKeptAcrossRunsAndSentInOrder) {
    TrackingClientConfig offline = Config();
    offline.Endpoint = "http://127.0.0.1:1/v1/batch";  // nothing listens there
    {
        TrackingClient first(offline);
        first.Track("One", {});
        first.Track("Two", {});
        EXPECT_EQ(first.Pending(), 2u);
    }
    server.Set("/v1/batch", Reply{200, "{}"});
    auto second = std::make_unique<TrackingClient>(Config(10));
    EXPECT_EQ(second->Pending(), 2u);
    second->Track("Three", {});
    second->Flush();
    EXPECT_TRUE(Until(*second, [&] { return second->Pending() == 0; }));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"One", "Two", "Three"}));
    second.reset();

    std::ofstream(m_dir / TrackingClient::QUEUE_FILE) << "{\"events\": [";
    Platform::LogCapture log;
    TrackingClient third(Config());
    EXPECT_EQ(third.Pending(), 0u);
    EXPECT_EQ(log.Count("could not be read", Platform::LogLevel::Error), 1);
}

TEST_F(TrackingClientTest, TheWriteKeyGoesOnlyToHttpsOrThisDevice) {
    for (const auto& [url, allowed] :
         std::vector<std::pair<std::string, bool>>{{"https://api.example.com/v1/batch", true},
                                                   {"http://127.0.0.1:8080/v1/batch", true},
                                                   {"http://localhost/v1", true},
                                                   {"http://api.example.com/v1/batch", false},
                                                   {"http://127.0.0.1.example.com/", false},
                                                   {"ftp://api.example.com/", false},
                                                   {"https://", false}})
        EXPECT_EQ(TrackingClient::IsAllowedEndpoint(url), allowed) << url;

    TrackingClientConfig plain = Config();
    plain.Endpoint = "http://api.example.com/v1/batch";
    Platform::LogCapture log;
    TrackingClient client(plain);
    client.Track("Kept", {});
    EXPECT_FALSE(client.Uploading());
    EXPECT_EQ(client.Pending(), 1u);
    EXPECT_EQ(log.Count("not https", Platform::LogLevel::Error), 1);
    for (const auto& [level, line] : log.lines) EXPECT_EQ(line.find("write-key-123"), std::string::npos) << line;
}

}  // namespace
