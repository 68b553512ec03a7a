/*
 * Pins down how floating-point values become integers at the edges of the target type. One table
 * drives the fit check, the saturating cast and the optional-returning conversion together, so the
 * three must agree on each value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/math/Checked.h"
#include "platform/math/Mathf.h"

using namespace Platform;

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(CheckedTest, ConversionsOfValuesThatDoNotFitAreRefusedOrHeld) {
    struct Case {
        double value;
        bool fitsInt;
        int saturated;
    } cases[] = {
        {0.0, true, 0},
        {-2147483648.0, true, std::numeric_limits<int>::min()},
        {-2147483648.5, false, std::numeric_limits<int>::min()},
        {2147483647.9, true, std::numeric_limits<int>::max()},
        {2147483648.0, false, std::numeric_limits<int>::max()},
        {3e9, false, std::numeric_limits<int>::max()},
        {-1e300, false, std::numeric_limits<int>::min()},
        {kInf, false, std::numeric_limits<int>::max()},
        {kNan, false, 0},
    };
    // The fraction is dropped before the upper limit is judged: 2147483647.9 fits as 2147483647,
    // while 2147483648.0 is one too many and is held at the maximum.
    for (const Case& c : cases) {
        EXPECT_EQ(FitsIn<int>(c.value), c.fitsInt) << c.value;
        EXPECT_EQ(SaturatingCast<int>(c.value), c.saturated) << c.value;
        EXPECT_EQ(ToInteger<int>(c.value).has_value(), c.fitsInt) << c.value;
    }
    EXPECT_TRUE(FitsIn<uint32_t>(-0.5f));  // truncates to 0
    EXPECT_FALSE(FitsIn<uint32_t>(-1.0f));
    // This literal is exactly 2^64 as a double, one past the largest uint64_t. The next one rounds
    // to 2^64 - 2048, the closest double below it.
    EXPECT_FALSE(FitsIn<uint64_t>(1.8446744073709552e19));
    EXPECT_TRUE(FitsIn<uint64_t>(1.8446744073709550e19));
    EXPECT_FALSE(FitsIn<int64_t>(9.2233720368547758e18));
    // The second argument replaces 0 as the result for NaN.
    EXPECT_EQ(SaturatingCast<int>(kNan, -1), -1);
}

TEST(CheckedTest, RoundingHelpersHoldOutsideValuesAtIntsEnds) {
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3e38f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::FloorToInt(-3e38f), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::CeilToInt(kNan), 0);
}

}  // namespace
