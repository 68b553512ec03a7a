/*
 * Runs jobs over index ranges with different worker counts and batch sizes, and checks that
 * results, completion and errors do not depend on how the work was split. ParallelFor has finished
 * when it returns, while a scheduled job is finished by stepping the engine one frame. The worker
 * count is static state that the tests change and the fixture puts back.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/device/Jobs.h"

using Platform::Jobs;

namespace {

class JobsTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
    void TearDown() override { Jobs::SetWorkerCount(3); }
};

TEST_F(JobsTest, SameResultForAnyWorkerCountAndBatch) {
    // Neither 7 nor 64 divides 10007, so the last batch is short (4 and 23 elements), and n + 5
    // puts everything into one batch.
    const int n = 10007;
    std::vector<long long> expected(n);
    for (int i = 0; i < n; ++i) expected[i] = 1LL * i * i % 977;
    for (int workers : {0, 1, 4}) {
        Jobs::SetWorkerCount(workers);
        for (int batch : {1, 7, 64, n + 5}) {
            // Results lie between 0 and 976, so a -1 left over marks an index that never ran.
            std::vector<long long> out(n, -1);
            Jobs::ParallelFor(n, batch, [&](int i) { out[i] = 1LL * i * i % 977; });
            EXPECT_EQ(out, expected) << workers << " workers, batch " << batch;
        }
    }
}

TEST_F(JobsTest, ScheduledJobFinishesByTheEndOfTheFrameAndErrorsReachItsOwner) {
    Jobs::SetWorkerCount(2);
    std::vector<int> out(5000, 0);
    Platform::JobHandle h = Jobs::Schedule(5000, 16, [&](int i) { out[i] = i + 1; });
    Platform::Engine::Step(1.0f / 60);
    EXPECT_TRUE(h.IsCompleted());
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(out[i], i + 1);

    Platform::JobHandle bad = Jobs::Schedule(100, 10, [](int i) {
        if (i == 42) throw std::runtime_error("element 42");
    });
    Platform::Engine::Step(1.0f / 60);
    EXPECT_THROW(bad.Complete(), std::runtime_error);
    // The first Complete hands the error over; completing the same handle again does not repeat
    // it.
    EXPECT_NO_THROW(bad.Complete());
    EXPECT_NO_THROW(Jobs::Schedule(0, 1, [](int) {}).Complete());
}

// A job of one batch has nothing to share: it runs on the thread that completes it (at the
// latest the end of the frame), and ParallelFor of one batch runs it in the call.
TEST_F(JobsTest, AJobOfOneBatchRunsOnTheCompletingThread) {
    Jobs::SetWorkerCount(3);
    const std::thread::id self = std::this_thread::get_id();
    std::vector<std::thread::id> ran(8);
    Jobs::ParallelFor(8, 8, [&](int i) { ran[i] = std::this_thread::get_id(); });
    for (const auto& id : ran) EXPECT_EQ(id, self);

    std::vector<std::thread::id> scheduled(4);
    Platform::JobHandle h = Jobs::Schedule(4, 16, [&](int i) { scheduled[i] = std::this_thread::get_id(); });
    EXPECT_FALSE(h.IsCompleted());  // no worker took it
    Platform::Engine::Step(1.0f / 60);
    EXPECT_TRUE(h.IsCompleted());
    for (const auto& id : scheduled) EXPECT_EQ(id, self);

    // Three elements fit one batch of four, so the error leaves the call directly.
    EXPECT_THROW(Jobs::ParallelFor(3, 4, [](int i) {
        if (i == 1) throw std::runtime_error("element 1");
    }), std::runtime_error);
}

}  // namespace
