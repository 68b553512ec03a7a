#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

using namespace Platform;

class InputScriptTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
};

TEST_F(InputScriptTest, ParseErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"wait 1\ntap 10\n", "line 2: missing y"},
        {"# c\n\njump 1 2\n", "line 3: unknown command 'jump'"},
        {"drag 0 0 5 5 -1\n", "line 1: negative duration"},
        {"frames 1.5\n", "line 1: frame count must be a whole number"},
        {"frames 3e9\n", "line 1: frame count too large"},
        {"drag 0 0 3e38 0 0.5\n", "line 1: point off the screen"},
        {"tap -1e6 5\n", "line 1: point off the screen"},
        {"back now\n", "line 1: unexpected 'now'"},
        {"stroke 1 0 0\n", "line 1: a stroke needs at least two points"},
    };
    for (const auto& c : cases) {
        InputScript s;
        std::string err;
        EXPECT_FALSE(InputScript::Parse(c.text, s, err)) << c.text;
        EXPECT_EQ(err, c.error);
    }
    InputScript s;
    std::string err;
    ASSERT_TRUE(InputScript::Parse("tap @A/B # the hat\npinch 5 5 10 20 0.5\ngyro 1 2 3 1\n", s, err)) << err;
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].points[0].objectPath, "A/B");
    EXPECT_FLOAT_EQ(s.commands[1].endDistance, 20);
}

TEST_F(InputScriptTest, TapAndDragReachThePlatformFrameByFrame) {
    InputScript s;
    std::string err;
    ASSERT_TRUE(InputScript::Parse("tap 10 20\ndrag 0 0 30 0 0.05\nback\n", s, err));
    InputScriptPlayer player;
    player.Play(s);
    std::vector<TouchPhase> phases;
    std::vector<float> xs;
    bool back = false;
    for (int i = 0; i < 20; ++i) {
        Engine::Step(0.01f);
        for (const Touch& t : Input::Touches()) {
            phases.push_back(t.phase);
            xs.push_back(t.position.x);
        }
        back |= Input::GetKeyDown(KeyCode::Escape);
    }
    EXPECT_TRUE(player.IsFinished());
    EXPECT_TRUE(back);
    ASSERT_GE(phases.size(), 4u);
    EXPECT_EQ(phases[0], TouchPhase::Began);
    EXPECT_EQ(phases[1], TouchPhase::Ended);
    EXPECT_EQ(phases[2], TouchPhase::Began);
    EXPECT_EQ(phases.back(), TouchPhase::Ended);
    EXPECT_FLOAT_EQ(xs.back(), 30);  // the drag ends where it was told to
}

TEST_F(InputScriptTest, CancelledAndDroppedFingers) {
    Input::BeginTouch(3, {1, 1});
    Engine::Step(0.016f);
    Input::CancelTouch(3);
    Engine::Step(0.016f);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Engine::Step(0.016f);
    EXPECT_EQ(Input::TouchCount(), 0);
}
