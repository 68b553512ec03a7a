/*
 * Checks the random helpers in two ways: by exact results from a known seed or generator state,
 * and by limits that must hold over many draws. The Gaussian test sets the state of
 * Platform::Random itself, because GaussianNumber draws from that shared generator. Any extra draw
 * in between would therefore change its result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "framework/util/RandomHelper.h"
#include "platform/core/Reset.h"
#include "platform/device/Screen.h"
#include "platform/random/Random.h"

namespace {

using Orvane::RandomHelper;

class RandomHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        // A fixed seed makes the draws the same on each run, so the checks with a tolerance don't
        // fail now and then.
        RandomHelper::SetRandomSeed(12345);
    }
};

TEST_F(RandomHelperTest, GeneratorIsDeterministicPerSeed) {
    std::vector<int> first, second;
    Platform::Random::InitState(9);
    for (int i = 0; i < 20; ++i) first.push_back(Platform::Random::Range(0, 1000));
    Platform::Random::InitState(9);
    for (int i = 0; i < 20; ++i) second.push_back(Platform::Random::Range(0, 1000));
    EXPECT_EQ(first, second);
    EXPECT_EQ(Platform::Random::Range(4, 4), 4);
    RandomHelper::SetRandomSeed(77);
    EXPECT_EQ(RandomHelper::RandomSeed(), 77);
}

TEST_F(RandomHelperTest, NumberRanges) {
    for (int i = 0; i < 200; ++i) {
        // The ends may come in either order; the lower one is included and the upper one is not.
        int a = RandomHelper::Number(5, 2), b = RandomHelper::Number(2, 5);
        EXPECT_TRUE(a >= 2 && a <= 4) << a;
        EXPECT_TRUE(b >= 2 && b <= 4) << b;
        // The single-argument form behaves like Number(0, n - 1), so 5 gives 0 to 3. This also
        // explains the results below: 1 leaves the empty range at 0, and 0 turns into the range
        // from -1 up to 0, which holds only -1.
        int c = RandomHelper::Number(5);
        EXPECT_TRUE(c >= 0 && c <= 3) << c;
        float f = RandomHelper::Float(-1.0f, 1.0f);
        EXPECT_TRUE(f >= -1.0f && f <= 1.0f);
    }
    EXPECT_EQ(RandomHelper::Number(3, 3), 3);
    EXPECT_EQ(RandomHelper::Number(1), 0);
    EXPECT_EQ(RandomHelper::Number(0), -1);
}

TEST_F(RandomHelperTest, ListsAndShuffles) {
    EXPECT_EQ(RandomHelper::List(1), std::vector<int>{0});
    EXPECT_TRUE(RandomHelper::List(0).empty());
    auto perm = RandomHelper::List(10);
    // Once sorted, a shuffle must show each index exactly once.
    std::sort(perm.begin(), perm.end());
    EXPECT_EQ(perm, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    auto up = RandomHelper::List(2, 5, 3);
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
    // The order of the ends sets the direction of the list, while the values still come from 2 to
    // 4.
    auto down = RandomHelper::List(5, 2, 3);
    EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
    for (int v : down) EXPECT_TRUE(v >= 2 && v <= 4);
    std::string s = RandomHelper::String(3, true);
    ASSERT_EQ(s.size(), 3u);
    for (char c : s) EXPECT_TRUE(c >= 'a' && c <= '{');
    EXPECT_EQ(RandomHelper::Pick(std::vector<int>{}), 0);
}

TEST_F(RandomHelperTest, WeightedChoiceNeverTakesZeroWeight) {
    for (int i = 0; i < 300; ++i) {
        std::vector<int> indexes = {0, 1};
        EXPECT_EQ(RandomHelper::IndexFromWeightList({0, 5}, indexes), 1);
        // The chosen index is taken out of the caller's list, so repeated calls draw without
        // putting back. The list has to be built anew for each independent draw.
        EXPECT_EQ(indexes, std::vector<int>{0});
    }
    // Proportional: weights 1 and 3 give about a quarter and three quarters.
    int ones = 0;
    for (int i = 0; i < 4000; ++i) {
        std::vector<int> indexes = {0, 1};
        ones += RandomHelper::IndexFromWeightList({1, 3}, indexes) == 1;
    }
    // The standard deviation of this share is about 0.007 over 4000 draws, so 0.04 leaves ample
    // room.
    EXPECT_NEAR(ones / 4000.0, 0.75, 0.04);
    std::vector<int> none;
    EXPECT_EQ(RandomHelper::IndexFromWeightList({1}, none), 0);
    for (int i = 0; i < 50; ++i) {
        // Asking for as many as there are weights brings in the index of weight 0 too, and none
        // comes twice.
        auto order = RandomHelper::IndexesFromWeightList({0, 2, 1}, 3);
        std::sort(order.begin(), order.end());
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    }
}

TEST_F(RandomHelperTest, GaussianNumbers) {
    for (int i = 0; i < 200; ++i) {
        // In ranges this narrow there is no spread left and the middle comes out each time. For -3
        // to 0 that is -1.5, cut toward zero to -1.
        EXPECT_EQ(RandomHelper::GaussianNumber(0, 4), 2);
        EXPECT_EQ(RandomHelper::GaussianNumber(-3, 0), -1);
    }
    // A generator state whose next draw is exactly 0 (the first word and the last are 0), so
    // the first draw would make the logarithm infinite: that draw is taken again, the second
    // stays as drawn.
    RandomHelper::SetRandomSeed(1);
    const Platform::Random::State zeroNext{0, 0x12345678u, 0x9ABCDEF1u, 0};
    Platform::Random::SetState(zeroNext);
    const float d1 = Platform::Random::Value();
    const float d2 = Platform::Random::Value();
    const float d3 = Platform::Random::Value();
    ASSERT_EQ(d1, 0.0f);
    // A zero here as well would make the expected value below infinite.
    ASSERT_GT(d3, 0.0f);
    // Winds the generator back, so the helper meets the same three draws.
    Platform::Random::SetState(zeroNext);
    // The Box-Muller formula with d3 in place of the refused d1: sqrt(-2 ln d3) x cos(2 pi d2). It
    // is then scaled by 1, moved to the middle of 0 to 10 and cut to a whole number.
    const int expected = static_cast<int>(std::sqrt(-2.0f * std::log(d3)) * std::cos(d2 * 6.2831855f) * 1.0f + 5.0f);
    EXPECT_EQ(RandomHelper::GaussianNumber(0, 10), expected);
}

TEST_F(RandomHelperTest, OutScreenPositionLiesOnTheBorder) {
    Platform::Screen::SetResolution(1080, 1920);
    for (int i = 0; i < 200; ++i) {
        auto p = RandomHelper::OutScreenPosition(0, 0, 1);
        // Measured from the centre, the border lies a full screen width or height away and not
        // half of one. One coordinate sits exactly on it while the other may lie anywhere between
        // the corners.
        bool side = std::fabs(p.x) == 1080.0f && std::fabs(p.y) <= 1920.0f;
        bool edge = std::fabs(p.y) == 1920.0f && std::fabs(p.x) <= 1080.0f;
        EXPECT_TRUE(side || edge) << p.x << "," << p.y;
    }
}

}  // namespace
