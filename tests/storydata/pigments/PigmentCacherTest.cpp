/*
 * Checks how pigment questions are answered from the notebook fixture, where the story and the DLC
 * have separate tables. The cacher gets the current mode and item ownership through two hooks,
 * which the fixture points at its own mode and owned members. A test therefore changes a member
 * and asks again, without telling the cacher that anything changed. The cases cover choice of
 * table, held pigments, and draw colours with their fallback.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/core/Reset.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "storydata/pigments/PigmentCacher.h"

using Tovasi::ColorSwitch;
using Tovasi::PigmentCacher;
using Tovasi::PigmentColor;
using Tovasi::PigmentType;
using Tovasi::GameFlow::FlowMode;

namespace {

// Ingame table: Yellow (item Pigment_Yellow) and Red; DLC table: Blue.
class PigmentCacherTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        Platform::Resources::SetContentRoot(TOVASI_TEST_FIXTURES "/notebook");
        // Both hooks read the fixture's members at call time, so assigning mode or owned in a test
        // affects the next query.
        PigmentCacher::CurrentMode = [this] { return mode; };
        PigmentCacher::HasItem = [this](const std::string& key) { return owned.count(key) > 0; };
    }
    FlowMode mode = FlowMode::Ingame;
    std::set<std::string> owned;
};

TEST_F(PigmentCacherTest, AnswersFromTheTableOfTheModeBeingPlayed) {
    EXPECT_EQ(PigmentCacher::GetPigmentColor("Pigment_Yellow"), PigmentColor::Yellow);
    EXPECT_EQ(PigmentCacher::GetPigmentColor("Brush"), PigmentColor::Unknown);
    EXPECT_EQ(PigmentCacher::GetCinema(PigmentColor::Red), "Cinema/Pigment_Red");
    // The order is part of the result: Yellow comes before Red, as in the table.
    EXPECT_EQ(PigmentCacher::CinemaOrder(), (std::vector<PigmentColor>{PigmentColor::Yellow, PigmentColor::Red}));

    mode = FlowMode::DLC;
    // The yellow item exists only in the other table, so the same key that gave Yellow above is
    // now unknown.
    EXPECT_EQ(PigmentCacher::GetPigmentColor("Pigment_Yellow"), PigmentColor::Unknown);
    EXPECT_EQ(PigmentCacher::GetPigmentColor("Pigment_Blue"), PigmentColor::Blue);

    // Another mode keeps the table in use, with a warning.
    Platform::LogCapture log;
    mode = FlowMode::Unknown;
    // Blue is in the DLC table alone, so this answer shows that the table was neither dropped nor
    // swapped for the story one.
    EXPECT_EQ(PigmentCacher::GetPigmentColor("Pigment_Blue"), PigmentColor::Blue);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().second.find("Current game flow mode is wrong") != std::string::npos, true);

    mode = FlowMode::Ingame;
    EXPECT_EQ(PigmentCacher::GetPigmentColor("Pigment_Yellow"), PigmentColor::Yellow);
}

TEST_F(PigmentCacherTest, PigmentsAreHeldWhenTheNotebookHoldsTheirItems) {
    EXPECT_EQ(PigmentCacher::ToColorSwitch(), ColorSwitch{});
    owned = {"Pigment_Yellow", "Pigment_Blue"};
    EXPECT_TRUE(PigmentCacher::HasPigment(PigmentColor::Yellow));
    EXPECT_FALSE(PigmentCacher::HasPigment(PigmentColor::Blue));  // not in this mode's table
    EXPECT_FALSE(PigmentCacher::HasPigment(PigmentColor::Black));
    ColorSwitch expected;
    expected.ShowYellow = true;
    // Only Yellow is set although the blue item is owned too, because the switch is built from the
    // pigments of the mode being played.
    EXPECT_EQ(PigmentCacher::ToColorSwitch(), expected);
    PigmentCacher::HasItem = nullptr;  // no notebook: nothing is held
    EXPECT_FALSE(PigmentCacher::HasPigment(PigmentColor::Yellow));
}

TEST_F(PigmentCacherTest, DrawColoursByDayAndNightAndTheDefaultForAMissingColour) {
    const Platform::Color day(1, 0.8f, 0.1f, 1), night(0.5f, 0.4f, 0.05f, 1);
    EXPECT_EQ(PigmentCacher::GetDrawColor(PigmentColor::Yellow, PigmentType::Day), day);
    EXPECT_EQ(PigmentCacher::GetDrawColor(PigmentColor::Yellow, PigmentType::Night), night);
    // A type that is neither Day nor Night gets the day colour.
    EXPECT_EQ(PigmentCacher::GetDrawColor(PigmentColor::Yellow, static_cast<PigmentType>(5)), day);

    Platform::LogCapture log;
    // No table has Green, so the answer is opaque white plus a single log line naming the colour.
    EXPECT_EQ(PigmentCacher::GetDrawColor(PigmentColor::Green, PigmentType::Day), Platform::Color(1, 1, 1, 1));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].second.find("Green"), std::string::npos);

    // Before any valid mode there is no table at all: still the default and a line.
    Platform::Reset();
    PigmentCacher::CurrentMode = [] { return FlowMode::Unknown; };
    EXPECT_EQ(PigmentCacher::GetDrawColor(PigmentColor::Yellow, PigmentType::Night), Platform::Color(1, 1, 1, 1));
    // With no table loaded, the current colour is still Yellow.
    EXPECT_EQ(PigmentCacher::CurrentColor(), PigmentColor::Yellow);
}

}  // namespace
