/*
 * Checks that a numbered placeholder takes the argument at its index, that {2} with two arguments
 * becomes empty, and that other braces stay as written.
 */
#include <gtest/gtest.h>

#include "storydata/records/AudioText.h"

using Tovasi::Audio::FormatText;

TEST(AudioTextTest, OnlyNumberedPlaceholdersAreFilled) {
    struct Case {
        const char* format;
        const char* expected;
    } cases[] = {
        {"{0} : {1}", "Room : 0.5"},
        {"{1}{0}", "0.5Room"},
        {"{2} stays empty", " stays empty"},
        {"{x} and {} and {", "{x} and {} and {"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatText(c.format, {"Room", "0.5"}), c.expected) << c.format;
}
