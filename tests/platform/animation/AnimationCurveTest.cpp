/*
 * Checks a keyed curve's values between its keys, its wrap modes outside them, and how keys are
 * read from JSON or added one by one. Each test starts from a reset platform.
 */
#include <gtest/gtest.h>

#include "platform/animation/AnimationCurve.h"
#include "platform/core/Reset.h"
#include "platform/serial/Json.h"

using namespace Platform;

class AnimationCurveTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
};

TEST_F(AnimationCurveTest, HermiteSegmentsFollowTheirTangents) {
    // Linear tangents give a straight line; flat tangents an S between the keys.
    AnimationCurve lin = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(lin.Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(lin.Evaluate(1.5f), 3);
    AnimationCurve s = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(s.Evaluate(0.5f), 0.5f);
    EXPECT_NEAR(s.Evaluate(0.25f), 0.15625f, 1e-6);    // 3t^2 - 2t^3
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3), 0);  // no keys
    AnimationCurve one({Keyframe{1, 7, 0, 0}});
    // A single key gives its value at any time, even before the key.
    EXPECT_FLOAT_EQ(one.Evaluate(-5), 7);
}

TEST_F(AnimationCurveTest, WrapModesOutsideTheKeys) {
    struct Case {
        WrapMode mode;
        float time;
        float expected;
    };
    // Keys (0,0)-(2,4), straight.
    const Case cases[] = {
        {WrapMode::Clamp, 3, 4},        {WrapMode::Clamp, -1, 0},      {WrapMode::Loop, 2.5f, 1},
        {WrapMode::Loop, -0.5f, 3},     {WrapMode::PingPong, 2.5f, 3}, {WrapMode::PingPong, 4.5f, 1},
        {WrapMode::PingPong, -0.5f, 1},
    };
    // The keys span 2 s and the value is twice the time. Loop maps 2.5 to 0.5 (value 1) and -0.5
    // to 1.5 (value 3). PingPong mirrors 2.5 to 1.5 (value 3) and -0.5 to 0.5, and 4.5 is on a
    // forward pass again at 0.5.
    for (const Case& c : cases) {
        AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 4);
        curve.preWrapMode = curve.postWrapMode = c.mode;
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5) << EnumName(c.mode) << " at " << c.time;
    }
}

TEST_F(AnimationCurveTest, ReadsFromJsonInAnyKeyOrderAndKeepsKeysUnique) {
    AnimationCurve c;
    ASSERT_TRUE(JsonUtility::FromJsonOverwrite(
        R"({"keys":[{"time":1,"value":10,"inTangent":0,"outTangent":0},{"time":0,"value":0,"inTangent":0,"outTangent":0}],"postWrapMode":2})",
        c));
    EXPECT_EQ(c.postWrapMode, WrapMode::Loop);
    // The JSON lists the later key first, so a midway value of 5 needs the keys sorted by time.
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 5);
    EXPECT_FLOAT_EQ(c.LastKeyTime(), 1);
    AnimationCurve k;
    EXPECT_EQ(k.AddKey(1, 1), 0);
    // The return value is the key's index in time order: time 0 goes in front of time 1 and gets
    // index 0 as well.
    EXPECT_EQ(k.AddKey(0, 0), 0);
    EXPECT_EQ(k.AddKey(1, 5), -1);  // a second key at the same time is refused
    EXPECT_EQ(k.length(), 2);
    auto ease = AnimationCurve::Linear(0, 0, 1, 1).AsEase();
    EXPECT_FLOAT_EQ(ease(0.25f), 0.25f);
}
