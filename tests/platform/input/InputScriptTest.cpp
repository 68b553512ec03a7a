/*
 * Follows a line-based input script from its text to the touches it causes. Parse turns the text
 * into commands or reports an error with its line number; a player then feeds the commands to the
 * input while the engine steps, and the tests read the touches after each step. Callbacks on the
 * player report refused gestures and captures, and one of them can veto a gesture. One test leaves
 * the player out and drives a finger directly.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/device/Screen.h"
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
        {"capture\n", "line 1: missing capture file"},
        {"capture a.png b.png\n", "line 1: unexpected 'b.png'"},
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
    // Of the pinch's numbers 5 5 10 20 0.5, the fourth is the end distance.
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
    // Twenty steps of 0.01 s make 0.2 s, which leaves the 0.05 s drag enough time besides the tap
    // and the back key.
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
    // The tap shows up as exactly two touches, down and up, so the third one already belongs to
    // the drag.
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
    // A cancelled finger is still reported for one frame, so that its phase can be seen, and is
    // gone in the next.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Engine::Step(0.016f);
    EXPECT_EQ(Input::TouchCount(), 0);
}

// A finger touches only the screen: points off it, and gestures the checker refuses, are refused
// with their reason and never reach the input; captures run in script order.
TEST_F(InputScriptTest, GesturesOffTheScreenOrRefusedNeverTouch) {
    Screen::SetResolution(400, 300);
    InputScript s;
    std::string err;
    // On a screen of 400 by 300, y = 300 is just outside and (399, 299) is the last whole point
    // inside. The drag starts on the screen but ends at x = 500, and is refused before it touches
    // at all.
    ASSERT_TRUE(InputScript::Parse("tap -5 10\ntap 10 300\ndrag 10 10 500 10 0.05\ncapture one.png\n"
                                   "tap 20 20\ntap 399 299\ncapture two.png\n",
                                   s, err))
        << err;
    InputScriptPlayer player;
    // Touches and captures share one list, so their order relative to each other can be checked.
    std::vector<std::string> refused, events;
    player.onRefused = [&](const ScriptCommand& c, const std::string& why) {
        refused.push_back(std::to_string(c.line) + " " + why);
    };
    player.onCapture = [&](const std::string& file) { events.push_back("capture " + file); };
    player.check = [](const ScriptCommand& c, const std::vector<Vector2>& points, std::string& why) {
        if (points[0].x != 20) return true;
        why = "covered at line " + std::to_string(c.line);
        return false;
    };
    player.Play(s);
    for (int i = 0; i < 30; ++i) {
        Engine::Step(0.01f);
        for (const Touch& t : Input::Touches())
            if (t.phase == TouchPhase::Began) events.push_back("touch " + std::to_string(int(t.position.x)));
    }
    EXPECT_TRUE(player.IsFinished());
    EXPECT_EQ(refused, (std::vector<std::string>{"1 the point lies off the screen at (-5, 10)",
                                                 "2 the point lies off the screen at (10, 300)",
                                                 "3 the point lies off the screen at (500, 10)",
                                                 "5 covered at line 5"}));
    EXPECT_EQ(events, (std::vector<std::string>{"capture one.png", "touch 399", "capture two.png"}));
}
