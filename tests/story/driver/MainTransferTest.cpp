#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MainEntryFixture.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "scenes/controllers/CameraController.h"
#include "storydata/save/DeviceCacher.h"

namespace Tovasi::GameFlow {
// Reaches the driver's transfer start, which the dispatcher calls for Transfer_Start.
struct MainTransferAccess {
    static void Start(Main& main, const std::string& key) {
        main.OnTransferStart(ActionEvent(ActionType::Transfer_Start, key));
    }
};
}  // namespace Tovasi::GameFlow

namespace {

using Tovasi::GameFlow::MainTransferAccess;

class MainTransferTest : public MainEntryFixture {};

using Tovasi::Inputs::LockType;
const LockType TRANSFER_LOCK = LockType::Click | LockType::Drag | LockType::Motion;

// Lock, line A, two seconds, line B, and the lock goes in the frame the end is raised. The key's
// second entry in the table is never played.
TEST_F(MainTransferTest, LinesUnderTheInputLockEndInTheFrameTheLockGoes) {
    MainTransferAccess::Start(*main, "Lines");
    Frames(1);
    EXPECT_TRUE(Locked(TRANSFER_LOCK));
    const double a = TimeOf(ActionType::OS_Lower, "A");
    ASSERT_GE(a, 0);
    double lockGone = -1;
    for (int i = 0; i < 400 && TimeOf(ActionType::Transfer_End, "Lines") < 0; ++i) {
        Frames(1);
        if (lockGone < 0 && !Locked(TRANSFER_LOCK)) lockGone = Now();
        if (TimeOf(ActionType::OS_Lower, "B") < 0) {
            EXPECT_TRUE(Locked(TRANSFER_LOCK));
        }
    }
    const double b = TimeOf(ActionType::OS_Lower, "B");
    EXPECT_NEAR(b - a, 2.0, 0.011);
    EXPECT_DOUBLE_EQ(TimeOf(ActionType::Transfer_End, "Lines"), b);
    EXPECT_DOUBLE_EQ(lockGone, b);
    EXPECT_EQ(CountOf(ActionType::OS_Lower, "Second"), 0);
    EXPECT_EQ(CountOf(ActionType::Transfer_End, "Lines"), 1);
}

// Transfers with nothing to play, and those that must not end by themselves.
struct EndCase {
    const char* key;
    bool ends;
};

class TransferEndTest : public MainTransferTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TransferEndTest, EndsAsTheEntryAsks) {
    const EndCase c = GetParam();
    Tovasi::GameFlow::DeviceCacher::SaveTutorial360(true);
    Platform::LogCapture logs;
    MainTransferAccess::Start(*main, c.key);
    // Never inside the start itself: the flow is still starting the group then.
    EXPECT_EQ(CountOf(ActionType::Transfer_End, c.key), 0);
    Frames(1);
    EXPECT_EQ(CountOf(ActionType::Transfer_End, c.key), c.ends ? 1 : 0);
    Seconds(1);
    EXPECT_EQ(CountOf(ActionType::Transfer_End, c.key), c.ends ? 1 : 0);
    EXPECT_FALSE(Locked(TRANSFER_LOCK));
    if (std::string(c.key) == "Missing") {
        EXPECT_EQ(logs.Count("No transfer with the key Missing", Platform::LogLevel::Error), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TransferEndTest,
                         ::testing::Values(EndCase{"Tutorial", true},  // already seen: an empty passage
                                           EndCase{"Nothing", true},   // only unknown steps
                                           EndCase{"Missing", true},   // not in the table
                                           EndCase{"", false},         // no key: stays entered
                                           EndCase{"Quiet", false}));  // its end is raised elsewhere

// The step after a look-at waits for the camera: 90 degrees at 45 degrees a second.
TEST_F(MainTransferTest, LookAtHoldsTheNextStepUntilTheCameraHasTurned) {
    Stand("A");
    const double start = Now();
    MainTransferAccess::Start(*main, "Look");
    const double looked = Until(ActionType::OS_Upper, "Looked");
    ASSERT_GE(looked, 0);
    EXPECT_NEAR(looked - start, 2.0, 0.05);
    Platform::Vector3 forward = Tovasi::Controllers::CameraController::I()->CameraTransform()->Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
    EXPECT_NEAR(Until(ActionType::Transfer_End, "Look"), looked, 1e-9);

    // A character that is not in the scene gives no turn.
    Platform::LogCapture logs;
    EXPECT_EQ(main->LookAtNPC("Room/Nobody"), nullptr);
    EXPECT_EQ(logs.Count("No character to look at: Room/Nobody", Platform::LogLevel::Warning), 1);
}

}  // namespace
