/*
 * Checks the GUI helpers through the commands they record. Each helper call appends to the list of
 * the current pass, and the tests read its newest entries. Input is queued beforehand with calls
 * such as PressButton or SetFieldText, so it has to come before the helper that should receive it.
 * The background colour is shared state, and its value after a call is part of the expected
 * behaviour.
 */
#include <gtest/gtest.h>

#include "framework/devtools/GUIHelper.h"
#include "platform/core/Reset.h"

using namespace Orvane;
using Platform::GUI;
using Platform::GUICommand;

namespace {

class GUIHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        GUI::BeginPass();
    }
    // Needs at least one recorded command, since back() on an empty list is undefined.
    const GUICommand& Last() { return GUI::Commands().back(); }
};

TEST_F(GUIHelperTest, LabelsFieldsAndSlidersLayOutTheirParts) {
    GUIHelper::FixedLabel("Volume");
    EXPECT_FLOAT_EQ(Last().rect.width, GUI::LabelStyle().CalcSize("Volume").x);
    GUIHelper::FixedLabel("Big", 20, Platform::Color::Red());
    // The width follows the font size: size 20 takes twice what the default style measures.
    EXPECT_FLOAT_EQ(Last().rect.width, GUI::LabelStyle().CalcSize("Big").x * 2);
    EXPECT_EQ(Last().style.fontSize, 20);
    EXPECT_EQ(Last().style.textColor, Platform::Color::Red());

    GUI::SetFieldText("edited");
    EXPECT_EQ(GUIHelper::TextField("Name", "old", GUI::LabelStyle()), "edited");
    // The field is followed by a gap of 10, so the last command is the space and not the field.
    EXPECT_EQ(Last().kind, GUICommand::Kind::Space);
    EXPECT_FLOAT_EQ(Last().rect.height, 10);
    GUI::SetSliderValue(5);
    EXPECT_FLOAT_EQ(GUIHelper::HorizontalSlider("Speed", 0.5f, 0, 1), 1);  // kept within the range

    GUIHelper::HorizontalSplitter(3, 4);
    auto& c = GUI::Commands();
    // Stops the test here if the list is too short, before size() - 2 could wrap around.
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c[c.size() - 2].kind, GUICommand::Kind::Box);
    EXPECT_FLOAT_EQ(c[c.size() - 2].rect.height, 3);
    EXPECT_FLOAT_EQ(c[c.size() - 1].rect.height, 4);
}

TEST_F(GUIHelperTest, ButtonsTintAndSpritesShowTheirRegion) {
    GUI::PressButton("Go");
    EXPECT_TRUE(GUIHelper::ColorButton("Go", Platform::Color::Green(), 50, 20));
    EXPECT_EQ(Last().background, Platform::Color::Green());
    EXPECT_LE(Last().rect.width, 50);
    // The tint applies to this button only; the shared colour is white again even after a click.
    EXPECT_EQ(GUI::backgroundColor, Platform::Color::White());
    EXPECT_FALSE(GUIHelper::Button("Go", 50, 20));  // one press, one click

    auto tex = std::make_shared<Platform::Texture2D>(64, 32);
    auto sprite = Platform::Sprite::Create(tex, Platform::Rect{16, 8, 32, 16});
    GUIHelper::SpriteButton(sprite, 40, 30);
    EXPECT_EQ(Last().kind, GUICommand::Kind::Texture);
    EXPECT_FLOAT_EQ(Last().rect.width, 32);  // inset by 4 on every side
    // The region starts at 16 of 64 pixels, which is 0.25, and is 16 of 32 pixels high, which is
    // 0.5.
    EXPECT_FLOAT_EQ(Last().texCoords.x, 0.25f);
    EXPECT_FLOAT_EQ(Last().texCoords.height, 0.5f);
}

TEST_F(GUIHelperTest, AddAndRemoveButtonsEditTheList) {
    std::vector<int> list;
    GUI::PressButton("+");
    EXPECT_TRUE(GUIHelper::DrawAddButton(list, 7, 0, Platform::Color::Blue(), 20));
    EXPECT_EQ(list, (std::vector<int>{7}));
    EXPECT_EQ(GUI::backgroundColor, Platform::Color::Blue());  // left set after a click
    list = {1, 2, 1, 3};
    GUI::PressButton("+");
    // The new element goes in after the given index: with index 1, the 9 lands at position 2.
    GUIHelper::DrawAddRemoveButtons(list, 9, 1, Platform::Color::Blue(), 20);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 9, 1, 3}));
    GUI::PressButton("-");
    EXPECT_TRUE(GUIHelper::DrawAddRemoveButtons(list, 9, 3, Platform::Color::Blue(), 20));
    EXPECT_EQ(list, (std::vector<int>{2, 9, 1, 3}));  // the first element equal to list[3]
    EXPECT_FALSE(GUIHelper::DrawAddRemoveButtons(list, 9, 0, Platform::Color::Blue(), 20));
    // The call without a click ends on white, whereas the clicks before it left the colour blue.
    EXPECT_EQ(GUI::backgroundColor, Platform::Color::White());
}

}  // namespace
