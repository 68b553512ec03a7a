#include <gtest/gtest.h>

#include <stdexcept>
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
    const int n = 10007;
    std::vector<long long> expected(n);
    for (int i = 0; i < n; ++i) expected[i] = 1LL * i * i % 977;
    for (int workers : {0, 1, 4}) {
        Jobs::SetWorkerCount(workers);
        for (int batch : {1, 7, 64, n + 5}) {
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
    EXPECT_NO_THROW(bad.Complete());
    EXPECT_NO_THROW(Jobs::Schedule(0, 1, [](int) {}).Complete());
}

}  // namespace
