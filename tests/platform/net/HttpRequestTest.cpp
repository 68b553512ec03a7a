/*
 * Runs HTTP requests against a loopback server while the test itself turns the engine's frames. A
 * request is started, RunUntilDone steps the engine until it reports done or the frames run out,
 * and then its error, text or file is checked. Completion arrives through those steps, so nothing
 * can be read from a request before frames have run, except after an abort.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/net/HttpRequest.h"
#include "support/DataFolderTest.h"
#include "support/LoopbackHttpServer.h"

namespace {

class HttpRequestTest : public TestSupport::DataFolderTest {
protected:
    HttpRequestTest() : DataFolderTest("http") {}

    // Steps frames until the request is done (bounded).
    static void RunUntilDone(const Platform::HttpRequest& r, int maxFrames = 1500) {
        // Running out of frames ends the loop silently, so a test that depends on completion must
        // check IsDone itself. With the default 1500 frames and the sleep below, the wait lasts at
        // least 3 seconds of real time.
        for (int i = 0; i < maxFrames && !r.IsDone(); ++i) {
            Platform::Engine::Step(1.0f / 60.0f);
            // The step passes a nominal 1/60 second but returns as soon as its work is done; the
            // sleep gives the server real time to answer before the frames are used up.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

TEST_F(HttpRequestTest, RepliesAndFailuresCompleteOnTheFrameLoop) {
    TestSupport::LoopbackHttpServer server;
    server.Serve("/ok.txt", "hello");
    server.Set("/broken", {500, "no", false});

    auto ok = Platform::HttpRequest::Get(server.Base() + "ok.txt");
    auto missing = Platform::HttpRequest::Get(server.Base() + "missing");
    auto broken = Platform::HttpRequest::Get(server.Base() + "broken");
    EXPECT_FALSE(ok->IsDone());  // never within the call
    bool called = false;
    // Registering after Get has returned is early enough, because no frame has been stepped yet.
    // The lambda refers to a local, which must outlive the request's completion.
    ok->OnCompleted([&](Platform::AsyncOperation&) { called = true; });
    RunUntilDone(*ok);
    RunUntilDone(*missing);
    RunUntilDone(*broken);

    EXPECT_TRUE(called);
    EXPECT_EQ(ok->Error(), "");
    EXPECT_EQ(ok->Text(), "hello");
    EXPECT_FLOAT_EQ(ok->DownloadProgress(), 1.0f);
    EXPECT_EQ(missing->Error(), "HTTP/1.1 404");
    EXPECT_EQ(broken->Error(), "HTTP/1.1 500");
}

TEST_F(HttpRequestTest, StalledServerTimesOutAndAbortStopsAtOnce) {
    TestSupport::LoopbackHttpServer server;
    server.Set("/stall", {200, "", true});

    auto timed = Platform::HttpRequest::Get(server.Base() + "stall", 0.3);
    RunUntilDone(*timed);
    ASSERT_TRUE(timed->IsDone());
    EXPECT_NE(timed->Error(), "");

    // A slow reply that keeps sending is not a stalled one.
    server.Set("/slow", {200, "0123456789", false, 60});
    // Uses the same 0.3 limit as the stalled request, yet must end with no error and all ten
    // characters.
    auto slow = Platform::HttpRequest::Get(server.Base() + "slow", 0.3);
    RunUntilDone(*slow);
    EXPECT_EQ(slow->Error(), "");
    EXPECT_EQ(slow->Text(), "0123456789");

    const std::string file = (m_dir / "body").string();
    // The long timeout of 30 keeps the abort, not a timeout, as what ends this request.
    auto aborted = Platform::HttpRequest::Download(server.Base() + "stall", file, 30.0);
    Platform::Engine::Step(1.0f / 60.0f);
    // No frame is stepped between the abort and the checks, so it must finish the request and
    // remove its file within the call.
    aborted->Abort();
    EXPECT_TRUE(aborted->IsDone());
    EXPECT_EQ(aborted->Error(), "aborted");
    EXPECT_FALSE(std::filesystem::exists(file));  // no partial file stays
}

TEST_F(HttpRequestTest, RepliesBeyondTheirCapFailAndLeaveNoFile) {
    TestSupport::LoopbackHttpServer server;
    const std::string big(300000, 'x');
    server.Serve("/announced", big);
    server.Set("/unannounced", {200, big, false, 0, true});
    server.Serve("/small", "fits");
    // The cases share this path, and the failing ones expect no file there. Each download in the
    // table fails; a successful one added before them would leave its file behind and break their
    // check.
    const std::string file = (m_dir / "body").string();
    struct Case {
        const char* path;
        // The cap is inclusive: 300000 bytes pass under a cap of 300000 and "fits" passes under 4,
        // but fails under 3.
        uint64_t cap;
        bool toFile;
        bool fails;
    } cases[] = {
        {"announced", 100000, false, true},
        {"unannounced", 100000, false, true},
        {"announced", 100000, true, true},
        {"unannounced", 100000, true, true},
        {"announced", 300000, false, false},
        {"small", 4, false, false},
        {"small", 3, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " cap " + std::to_string(c.cap) + (c.toFile ? " to a file" : ""));
        auto r = c.toFile ? Platform::HttpRequest::Download(server.Base() + c.path, file, 5.0, c.cap)
                          : Platform::HttpRequest::Get(server.Base() + c.path, 5.0, c.cap);
        RunUntilDone(*r);
        ASSERT_TRUE(r->IsDone());
        if (c.fails) {
            EXPECT_EQ(r->Error(), "reply larger than " + std::to_string(c.cap) + " bytes");
            // The reply may be cut off part way, but the text kept in memory must never exceed the
            // cap.
            EXPECT_LE(r->Text().size(), c.cap);
            EXPECT_FALSE(std::filesystem::exists(file));
        } else {
            EXPECT_EQ(r->Error(), "");
        }
    }
    // The default cap of a reply kept in memory is a few megabytes.
    EXPECT_LE(Platform::HttpRequest::DefaultMaxReplyBytes, uint64_t(8) << 20);
}

TEST_F(HttpRequestTest, OnlyWebAndFileSchemesAreFetched) {
    auto refused = Platform::HttpRequest::Get("gopher://127.0.0.1:1/x", 1.0);
    RunUntilDone(*refused);
    EXPECT_NE(refused->Error(), "");

    // The stream that fills this file is a temporary, so the text is flushed and closed before the
    // request opens it.
    std::filesystem::path local = m_dir / "local.txt";
    { std::ofstream(local) << "from disk"; }
    auto file = Platform::HttpRequest::Get("file://" + local.string());
    RunUntilDone(*file);
    EXPECT_EQ(file->Error(), "");
    EXPECT_EQ(file->Text(), "from disk");
}

}  // namespace
