/*
 * Checks that `LoadManager` works through its requests in order, one load at a time, and carries
 * on after failures. The fixture writes small text files to a temporary content root and keeps the
 * error lines that are logged. `Record` callbacks note what arrived and in which frame, while
 * `Frames` moves the engine on, so the expected strings fix both order and timing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/log/Log.h"
#include "services/loading/LoadManager.h"
#include "storydata/events/LogReporter.h"

using namespace Tovasi;
using Platform::TextAsset;

namespace {

class LoadManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        LogReporter::Clear();
        LogReporter::SetIsRecord(false);
        // The process id keeps test processes that run at the same time out of each other's
        // folders. Each file contains its own name, so a result shows which file was read.
        dir = std::filesystem::temp_directory_path() / ("load_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Resources");
        for (const char* name : {"a", "b", "c", "d"})
            std::ofstream(dir / "Resources" / (std::string(name) + ".txt")) << name;
        Platform::Resources::SetContentRoot(dir.string());
        capture = Platform::Log::AddCapture([this](Platform::LogLevel level, const std::string& line) {
            if (level == Platform::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        // The capture writes to this fixture's `errors`, so it has to be removed before the
        // fixture is destroyed.
        Platform::Log::RemoveCapture(capture);
        std::filesystem::remove_all(dir);
    }
    // Builds entries such as "1:a@1": the tag, the loaded text and the frame of arrival. A null
    // asset would be written as "null", so a callback made for a failed load would be visible.
    std::function<void(const std::shared_ptr<TextAsset>&)> Record(const std::string& tag) {
        return [this, tag](const std::shared_ptr<TextAsset>& t) {
            order.push_back(tag + ":" + (t ? t->text : "null") + "@" + std::to_string(frame));
        };
    }
    void Frames(int n) {
        for (int k = 0; k < n; ++k) {
            // Counted before the step, so callbacks that run inside the first step see frame 1.
            ++frame;
            Platform::Engine::Step(1.0f / 30);
        }
    }
    std::filesystem::path dir;
    int capture = 0;
    int frame = 0;
    std::vector<std::string> order, errors;
};

TEST_F(LoadManagerTest, ServesRequestsInOrderOneAtATime) {
    LoadManager* lm = LoadManager::I();
    lm->Load<TextAsset>("a", Record("1"));
    lm->Load<TextAsset>("b", Record("2"));
    lm->Load<TextAsset>("c", Record("3"));
    EXPECT_TRUE(lm->IsLoading());
    // The first request is already in flight and does not count as queued, which leaves two of the
    // three.
    EXPECT_EQ(lm->QueuedCount(), 2u);
    Frames(1);
    // Each load completes in the loading pass of a later frame; only one is in flight.
    EXPECT_EQ(order, (std::vector<std::string>{"1:a@1"}));
    EXPECT_EQ(lm->QueuedCount(), 1u);
    Frames(3);
    EXPECT_EQ(order, (std::vector<std::string>{"1:a@1", "2:b@2", "3:c@3"}));
    EXPECT_FALSE(lm->IsLoading());
}

TEST_F(LoadManagerTest, RequestFromACallbackGoesBeforeLaterOnes) {
    LoadManager* lm = LoadManager::I();
    lm->Load<TextAsset>("a", [&](const std::shared_ptr<TextAsset>& t) {
        Record("1")(t);
        // The next load is taken from the queue after this callback returns. "c" is therefore
        // under way before "b" is requested, and arrives in frame 2 with "b" in frame 3.
        lm->Load<TextAsset>("c", Record("inner"));
        EXPECT_EQ(lm->QueuedCount(), 1u);  // only queued while the busy flag is set
    });
    Frames(1);
    lm->Load<TextAsset>("b", Record("later"));
    Frames(3);
    EXPECT_EQ(order, (std::vector<std::string>{"1:a@1", "inner:c@2", "later:b@3"}));
}

TEST_F(LoadManagerTest, FailuresAreLoggedAndDoNotHoldUpTheQueue) {
    LoadManager* lm = LoadManager::I();
    // Neither failure calls its callback, so `order` holds "ok" alone. It arrives in frame 3
    // although three requests come before it, so one of the failures costs no frame. The null
    // callback is accepted and logs no error.
    lm->Load<TextAsset>("", Record("empty"));
    lm->Load<TextAsset>("missing", Record("missing"));
    lm->Load<TextAsset>("d", nullptr);
    lm->Load<TextAsset>("a", Record("ok"));
    Frames(4);
    EXPECT_EQ(order, (std::vector<std::string>{"ok:a@3"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"下載路徑錯誤: ", "下載失敗: missing"}));
}

TEST_F(LoadManagerTest, ThrowingCallbackEndsItsLoadAndTheQueueGoesOn) {
    LoadManager* lm = LoadManager::I();
    // The exception must not leave `Engine::Step` or keep the busy flag set; it becomes one error
    // line with the path and the message, and "b" still arrives in frame 2.
    lm->Load<TextAsset>("a", [](const std::shared_ptr<TextAsset>&) { throw std::runtime_error("boom"); });
    lm->Load<TextAsset>("b", Record("next"));
    Frames(3);
    EXPECT_EQ(order, (std::vector<std::string>{"next:b@2"}));
    EXPECT_FALSE(lm->IsLoading());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("a failed: boom"), std::string::npos) << errors[0];
}

TEST_F(LoadManagerTest, TimingLinesOnlyWhileRecording) {
    LoadManager* lm = LoadManager::I();
    LoadManager::CurrentChapter = [] { return GameFlow::Chapter::Ch2; };
    lm->Load<TextAsset>("a", nullptr);
    Frames(2);
    EXPECT_EQ(LogReporter::Log(), "");
    LogReporter::SetIsRecord(true);
    lm->Load<TextAsset>("b", nullptr);
    lm->Load<TextAsset>("missing", nullptr);
    Frames(3);
    // The hook is static and would outlive this test.
    LoadManager::CurrentChapter = nullptr;
    const std::string& log = LogReporter::Log();
    // `rfind` from position 0 tests for a prefix; what follows the last comma is not compared.
    // Starting with "b" also shows that the load of "a", made while recording was off, left no
    // line.
    EXPECT_EQ(log.rfind("# Download End: Ch2, TextAsset, b, ", 0), 0u) << log;
    EXPECT_EQ(log.find("missing"), std::string::npos);
}

}  // namespace
