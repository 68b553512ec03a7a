/*
 * Checks the enum helpers: the order of the names, stepping with and without wrap-around, look-up
 * by index or value, and two kinds of parsing. The helpers work on enums registered with
 * PLATFORM_ENUM. Two local ones supply the awkward values, negative, combined and shared, while
 * the story enums supply ordinary ones.
 */
#include <gtest/gtest.h>

#include "framework/util/EnumHelper.h"
#include "platform/core/Reset.h"
#include "platform/random/Random.h"
#include "storydata/records/StoryTypes.h"

namespace {

using Orvane::EnumHelper;
using Tovasi::PigmentColor;
using Tovasi::GameFlow::Chapter;

// All is declared before CameraRotate but has to sort after it. 10 is a name of its own and also
// the bits of Drag and Motion, 2 + 8.
enum class Lock { None = 0, Click = 1, Drag = 2, Zoom = 4, Motion = 8, All = -1, CameraRotate = 10 };
PLATFORM_ENUM(Lock, None, Click, Drag, Zoom, Motion, All, CameraRotate)

enum class Shared { A = 0, B = 1, BAlias = 1, C = 2 };
// B and BAlias are equal as values and differ only by position, 1 and 2 in the list.
PLATFORM_ENUM(Shared, A, B, BAlias, C)

class EnumHelperTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
};

TEST_F(EnumHelperTest, ValueOrderPutsNegativeValuesLast) {
    EXPECT_EQ(EnumHelper::GetStrings<Lock>(),
              (std::vector<std::string>{"None", "Click", "Drag", "Zoom", "Motion", "CameraRotate", "All"}));
    EXPECT_EQ(EnumHelper::First<PigmentColor>(), PigmentColor::White);
    EXPECT_EQ(EnumHelper::Last<PigmentColor>(), PigmentColor::Unknown);
    EXPECT_EQ(EnumHelper::CircularNext(PigmentColor::Unknown), PigmentColor::White);
}

TEST_F(EnumHelperTest, Stepping) {
    EXPECT_EQ(EnumHelper::Next(Chapter::Ch6), Chapter::DLC1);
    // Next stops at the last value, while the circular forms wrap at both ends.
    EXPECT_EQ(EnumHelper::Next(Chapter::Max), Chapter::Max);
    EXPECT_EQ(EnumHelper::CircularPrev(Chapter::Ch1), Chapter::Unknown);
    EXPECT_EQ(EnumHelper::CircularPrev(Chapter::Unknown), Chapter::Max);
    EXPECT_EQ(EnumHelper::CircularNext(Chapter::Max), Chapter::Unknown);
    // A value without a name has no neighbours and comes back unchanged.
    EXPECT_EQ(EnumHelper::Next(static_cast<Chapter>(42)), static_cast<Chapter>(42));
    // Shared values: the first name is found, so Next stays inside the group.
    EXPECT_EQ(EnumHelper::Next(Shared::B), Shared::BAlias);
    EXPECT_EQ(EnumHelper::Next(Shared::BAlias), Shared::BAlias);
}

TEST_F(EnumHelperTest, LookUps) {
    // A miss gives the count, one past the last index, so callers can't test for -1.
    EXPECT_EQ(EnumHelper::IndexOf(static_cast<Chapter>(42)), EnumHelper::Count<Chapter>());
    // An index outside the list, on either side, gives Unknown and does not throw.
    EXPECT_EQ(EnumHelper::GetEnumByIndex<Chapter>(-1), Chapter::Unknown);
    EXPECT_EQ(EnumHelper::GetEnumByIndex<Chapter>(EnumHelper::Count<Chapter>()), Chapter::Unknown);
    // Looks up by value and not by position: 1 gives the first of its two names, and an unused
    // value gives empty text.
    EXPECT_EQ(Orvane::EnumExtensions<Shared>::GetEnumString(1), "B");
    EXPECT_EQ(Orvane::EnumExtensions<Shared>::GetEnumString(5), "");
    Platform::Random::InitState(3);
    for (int i = 0; i < 50; ++i) EXPECT_GE(EnumHelper::IndexOf(EnumHelper::CreateRandom<Chapter>()), 0);
}

TEST_F(EnumHelperTest, ParseWithAnswerTakesOnlyExactNames) {
    Chapter c = Chapter::Ch1;
    EXPECT_TRUE(EnumHelper::Parse("Ch3", c));
    EXPECT_EQ(c, Chapter::Ch3);
    for (const char* refused : {"ch3", "3", " Ch3", "Ch3 "}) {
        // Set again for each text, to show that a refused parse leaves the answer untouched.
        c = Chapter::Ch1;
        EXPECT_FALSE(EnumHelper::Parse(refused, c)) << refused;
        EXPECT_EQ(c, Chapter::Ch1) << refused;
    }
}

TEST_F(EnumHelperTest, ThrowingParseAndStoredNames) {
    // This form is looser: it trims spaces, joins a comma list by bits (1 | 2 = 3) and takes
    // numbers, even ones without a name. Case still matters, and it throws where the other form
    // returns false.
    EXPECT_EQ(EnumHelper::Parse<Lock>(" Drag "), Lock::Drag);
    EXPECT_EQ(EnumHelper::Parse<Lock>("Click, Drag"), static_cast<Lock>(3));
    EXPECT_EQ(EnumHelper::Parse<Lock>("77"), static_cast<Lock>(77));
    EXPECT_THROW(EnumHelper::Parse<Lock>("drag"), std::invalid_argument);
    EXPECT_THROW(EnumHelper::Parse<Lock>(""), std::invalid_argument);

    using Stored = Orvane::Utils::StringifyEnum<Chapter>;
    // A stored name that is empty or not known reads as Unknown, while a number in text form is
    // still accepted.
    EXPECT_EQ(Stored{""}.GetEnum(), Chapter::Unknown);
    EXPECT_EQ(Stored{"Chx"}.GetEnum(), Chapter::Unknown);
    EXPECT_EQ(Stored{"DLC2"}.GetEnum(), Chapter::DLC2);
    EXPECT_EQ(Stored{"5"}.GetEnum(), Chapter::Ch5);
}

}  // namespace
