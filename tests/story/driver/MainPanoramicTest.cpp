#include <gtest/gtest.h>

#include <string>

#include "MainEntryFixture.h"
#include "platform/log/Log.h"
#include "platform/tween/Tween.h"
#include "services/views/TransitionHandler.h"

namespace Tovasi::GameFlow {
// Reaches the driver's transfer check, which the entries run once a scene is in view.
struct MainPanoramicAccess {
    static void TransferCheck(Main& main, const std::string& panoramic) { main.Transfer_EnterPanoramic(panoramic); }
};
}  // namespace Tovasi::GameFlow

namespace {

using Tovasi::GameFlow::MainPanoramicAccess;

class MainPanoramicTest : public MainEntryFixture {
protected:
    void Enter(const std::string& key, bool isZoom = false, bool isAuto = false) {
        main->EnterPanoramic(ActionEvent(ActionType::Panoramic_Enter, key), isZoom, isAuto);
    }
    double Transferred(const std::string& key, double limit = 10) {
        return Until(ActionType::Transfer_EnterPanoramic_End, key, limit);
    }
    // A fade that takes its duration and then calls back.
    static Tovasi::Transitions::FadeAction TimedFade() {
        return [](bool, float duration, float, Platform::Ease, std::function<void()> done) {
            auto wait = Platform::Sequence::Create();
            wait->AppendInterval(duration);
            wait->OnComplete(std::move(done));
        };
    }
};

// Without a transition key: mask in (0.5 s late, over 1 s), the switch, mask out (0.5 s late, over
// 1 s), then the new scene's fade sequence and its entry transfer; the zoom runs meanwhile.
TEST_F(MainPanoramicTest, CommonEntryFadesTheMaskAroundTheSwitch) {
    Stand("A");
    const double start = Now();
    Enter("C", true);
    Seconds(1.0);
    EXPECT_NEAR(cam->fieldOfView, 20.0f, 0.5f);
    EXPECT_NEAR(MaskAlpha(), 0.5f, 0.05f);
    EXPECT_EQ(maskImage->GetColor().r, 0.0f);  // the common timings mask in black
    Seconds(0.55);
    EXPECT_EQ(panoramics->Current, "C");
    EXPECT_EQ(Faded("C"), 0);
    const double faded = Until(ActionType::OS_Upper, "Fade:C");
    EXPECT_NEAR(faded - start, 3.0, 0.1);
    EXPECT_FLOAT_EQ(MaskAlpha(), 0.0f);
    EXPECT_NEAR(Transferred("C") - faded, 0.5, 0.05);
    EXPECT_EQ(Faded("A"), 0);
}

// Entering the scene already in view: the switch calls back at once and the fades still run.
TEST_F(MainPanoramicTest, EnteringTheCurrentSceneStillRunsItsFades) {
    Stand("C");
    const double start = Now();
    Enter("C");
    Seconds(1.6);
    EXPECT_FLOAT_EQ(MaskAlpha(), 1.0f);
    EXPECT_NEAR(Until(ActionType::OS_Upper, "Fade:C") - start, 3.0, 0.1);
    EXPECT_FLOAT_EQ(MaskAlpha(), 0.0f);
    EXPECT_GE(Transferred("C"), 0);
    EXPECT_EQ(panoramics->Previous, "");
}

// A key no scene is set up for: the mask comes down again over the scene still in view.
TEST_F(MainPanoramicTest, AnEntryThatCannotSwitchClearsTheMaskAgain) {
    Stand("A");
    Enter("Nowhere");
    Seconds(4);
    EXPECT_EQ(panoramics->Current, "A");
    EXPECT_FLOAT_EQ(MaskAlpha(), 0.0f);
    EXPECT_FALSE(mask->IsActive());
}

// Through the named transition "Fade" (0.5 s): the mask fades in, the scene switches at once, and
// with no transition on the next step (or an automatic entry) the mask fades out over 1 s.
struct NamedCase {
    int step;
    bool isAuto;
    bool hasNextStep;
};

class NamedTransitionTest : public MainPanoramicTest, public ::testing::WithParamInterface<NamedCase> {};

TEST_P(NamedTransitionTest, MaskFadesOutWhenNothingTakesItOver) {
    const NamedCase c = GetParam();
    At(c.step);
    Stand("A");
    Platform::LogCapture logs;
    const double start = Now();
    Enter("C", false, c.isAuto);
    Seconds(0.3);
    EXPECT_GT(MaskAlpha(), 0.2f);
    EXPECT_EQ(panoramics->Current, "A");
    Seconds(0.3);
    EXPECT_EQ(panoramics->Current, "C");
    const double faded = Until(ActionType::OS_Upper, "Fade:C");
    EXPECT_NEAR(faded - start, 1.55, 0.1);
    EXPECT_FLOAT_EQ(MaskAlpha(), 0.0f);
    EXPECT_EQ(logs.Count("has no next step", Platform::LogLevel::Warning), c.hasNextStep ? 0 : 1);
    // Steps 2 and 3 wait for the scene's entry transfer; step 7 does not.
    EXPECT_EQ(Transferred("C", 1) >= 0, c.hasNextStep);
}

INSTANTIATE_TEST_SUITE_P(Cases, NamedTransitionTest,
                         ::testing::Values(NamedCase{2, false, true},     // the next step has no transition
                                           NamedCase{3, true, true},      // it has one, but the entry is automatic
                                           NamedCase{7, false, false}));  // there is no next step at all

// The next step carries a transition: the mask's fade-out is handed to the transition handler,
// which starts the fade sequence with it and runs the transfer check when it completes.
TEST_F(MainPanoramicTest, NamedTransitionLeavesTheMaskToTheNextTransition) {
    At(3);
    Stand("A");
    Enter("C");
    Seconds(3);
    EXPECT_EQ(panoramics->Current, "C");
    EXPECT_FLOAT_EQ(MaskAlpha(), 1.0f);
    EXPECT_EQ(Faded("C"), 0);
    views->Transition()->SetTransitionTail();
    Frames(3);
    EXPECT_EQ(Faded("C"), 1);
    const double start = Now();
    EXPECT_NEAR(Transferred("C") - start, 1.5, 0.1);  // "Slow" (1 s), then the 0.5 s transfer
    EXPECT_FLOAT_EQ(MaskAlpha(), 0.0f);
}

// A memory scene through a named transition: the mask is cleared at once, the switch is
// synchronous, and the fade sequence and the transfer check wait for the pending fade-out.
TEST_F(MainPanoramicTest, MemoryThroughATransitionWaitsForThePendingFadeOut) {
    At(4);
    Stand("A");
    mask->OnColor(true, Platform::Color::Black());
    views->Transition()->SetFadeOut(ActionEvent(ActionType::Cinema_End, "Film"), TimedFade(), "Slow");
    const double start = Now();
    Enter("M");
    EXPECT_FLOAT_EQ(MaskAlpha(), 0.0f);
    EXPECT_EQ(panoramics->Current, "M");
    Frames(2);
    ASSERT_NE(panoramics->CurrentScene(), nullptr);
    EXPECT_EQ(Faded("A"), 0);
    const double transferred = Transferred("M");
    EXPECT_EQ(Faded("M"), 1);
    EXPECT_GE(transferred - start, 1.5);  // the 1 s fade-out, then the 0.5 s transfer
    EXPECT_EQ(CountOf(ActionType::OS_Upper, "Transfer:A"), 0);
}

// A memory scene without a transition key: its fade sequence and transfer belong to the scene
// entered, once it stands, never to the one being left.
TEST_F(MainPanoramicTest, MemoryWithoutATransitionPlaysTheEnteredScenesContent) {
    At(6);
    Stand("A");
    Enter("M");
    EXPECT_EQ(panoramics->Current, "M");
    EXPECT_FLOAT_EQ(MaskAlpha(), 0.0f);
    EXPECT_GE(Transferred("M", 2), 0);
    EXPECT_EQ(Faded("M"), 1);
    EXPECT_EQ(Faded("A"), 0);
    EXPECT_EQ(CountOf(ActionType::OS_Upper, "Transfer:A"), 0);
}

// Into a dream: white mask in (0.5 s), switch, mask out; the letter box and the camera lock last
// the whole blur sequence (0.5 s wait, 1 s blur in, 1 s blur out) and go with its end.
TEST_F(MainPanoramicTest, DreamlandEntryHoldsLetterBoxAndLockForTheBlur) {
    At(5);
    Stand("A");
    const double start = Now();
    Enter("D");
    Seconds(0.45);
    EXPECT_FALSE(Locked(LockType::CameraRotate));
    EXPECT_EQ(maskImage->GetColor().r, 1.0f);  // the dream's mask is white
    Seconds(0.15);
    EXPECT_EQ(panoramics->Current, "D");
    EXPECT_TRUE(Locked(LockType::CameraRotate));
    EXPECT_TRUE(bar->Enabled());
    Seconds(2.3);  // 2.9 s in
    EXPECT_TRUE(Locked(LockType::CameraRotate));
    EXPECT_TRUE(bar->Enabled());
    Seconds(0.2);
    EXPECT_FALSE(Locked(LockType::CameraRotate));
    EXPECT_FALSE(bar->Enabled());
    EXPECT_FLOAT_EQ(MaskAlpha(), 0.0f);
    EXPECT_EQ(Faded("D"), 1);
    EXPECT_GT(Transferred("D") - start, 0.5);
}

// Out of a dream: the mask fades in over 0.5 s, the scene switches, and the mask fades out over
// the exit's 1 s; the camera lock lasts the blur sequence (0.5 s in, 1 s wait, 0.5 s out).
TEST_F(MainPanoramicTest, DreamlandExitFadesTheMaskOutAfterTheSwitch) {
    Stand("D");
    Enter("A");
    Frames(2);
    EXPECT_TRUE(Locked(LockType::CameraRotate));
    Seconds(0.55);
    EXPECT_EQ(panoramics->Current, "A");
    Seconds(0.5);
    EXPECT_GT(MaskAlpha(), 0.2f);
    EXPECT_LT(MaskAlpha(), 0.8f);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(MaskAlpha(), 0.0f);
    EXPECT_FALSE(mask->IsActive());
    EXPECT_TRUE(Locked(LockType::CameraRotate));
    Seconds(0.5);
    EXPECT_FALSE(Locked(LockType::CameraRotate));
}

// The transfer check plays the scene's entry transfer only for a current group that waits for it.
TEST_F(MainPanoramicTest, TransferCheckStartsTheScenesTransferOnlyWhenAStepWaits) {
    Stand("C");
    MainPanoramicAccess::TransferCheck(*main, "C");
    EXPECT_GE(Transferred("C", 1), 0);
    EXPECT_EQ(CountOf(ActionType::OS_Upper, "Transfer:C"), 1);
    At(5);  // the step waits for "D" only
    raised.clear();
    MainPanoramicAccess::TransferCheck(*main, "C");
    Seconds(1);
    EXPECT_TRUE(raised.empty());
}

}  // namespace
