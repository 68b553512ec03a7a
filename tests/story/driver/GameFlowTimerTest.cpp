#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/Reset.h"
#include "platform/core/Time.h"
#include "story/driver/GameFlowTimer.h"

namespace {

using namespace Tovasi::GameFlow;

class GameFlowTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        Platform::Time::SetSteadyClock([this] { return m_now; });
    }
    void TearDown() override { Platform::Reset(); }
    void Pass(double seconds) {
        m_now += static_cast<int64_t>(seconds * 1000);
        timer.OnTimer();
    }

    GameFlowTimer timer;
    int fired = 0;

private:
    int64_t m_now = 1'000'000;
};

TEST_F(GameFlowTimerTest, ARunningTimerIsNeverReplacedAndAPausedOneCountsOn) {
    timer.OnStart(10, true, [&] { ++fired; });
    timer.OnStart(30, false, [&] { fired += 100; });  // ignored: the loop keeps its period
    Pass(9.9);
    EXPECT_EQ(fired, 0);
    Pass(0.1);
    Pass(10);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(timer.State(), GameFlowTimerState::Running);

    // A puzzle opened 20 s into a 30 s delay and solved a minute later: the delay starts over.
    timer.Stop();
    fired = 0;
    timer.OnStart(30, false, [&] { ++fired; });
    Pass(20);
    timer.Pause(false);
    Pass(60);
    EXPECT_EQ(fired, 0);
    timer.Reset();
    timer.Pause(true);
    Pass(29);
    EXPECT_EQ(fired, 0);
    Pass(1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(timer.State(), GameFlowTimerState::Stop);

    // Time in the background counts: the first check after returning fires.
    timer.OnStart(5, false, [&] { ++fired; });
    Pass(3600);
    EXPECT_EQ(fired, 2);
}

TEST_F(GameFlowTimerTest, ACallbackThatStartsTheTimerAgainKeepsItsNewAction) {
    int second = 0;
    timer.OnStart(1, false, [&] {
        ++fired;
        timer.OnStart(2, false, [&] { ++second; });
    });
    Pass(1);
    EXPECT_EQ(fired, 1);
    Pass(2);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(fired, 1);
}

}  // namespace
