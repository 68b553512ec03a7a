/*
 * Drives the update registry through whole engine steps and compares the order in which callbacks
 * ran with the order they were registered. A Ticker appends its name to a shared list when called,
 * and Frame() runs one step and hands that list over. The tests cover order and removal, the frame
 * counter, edits made while a frame is running, a callback that throws, and calls that arrive
 * during or after quit. SetUp resets the platform first, so a test starts with no registrations
 * left from the one before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "storydata/events/UpdateManager.h"

namespace {

using Tovasi::UpdateManager;
using Callback = UpdateManager::Callback;

// Shared by the Tickers, so calls from the update list and the late list land in one sequence and
// their relative order can be checked.
std::vector<std::string> g_calls;

struct Ticker : Platform::Trackable {
    explicit Ticker(std::string n) : name(std::move(n)) {}
    std::string name;
    std::function<void()> during;
    // The name is logged before the hook runs, so a hook that throws or unregisters its own Ticker
    // still leaves a trace of the call.
    void Tick() {
        g_calls.push_back(name);
        if (during) during();
    }
    // Builds a new Callback on each call. Unregistering with a second C() therefore relies on
    // callbacks matching by object and method, not by being the same instance.
    Callback C() { return Callback(this, &Ticker::Tick); }
};

// A component that touches the registry from its destruction hook, as users do when the game ends.
struct QuitUser : Platform::Behaviour {
    Ticker owner{"Q"};
    void OnDestroy() override {
        Behaviour::OnDestroy();
        UpdateManager::UnregisterUpdate(owner.C());
        UpdateManager::RegisterLateUpdate(owner.C());
    }
};

class UpdateManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        g_calls.clear();
    }
    static std::vector<std::string> Frame() {
        // Clearing first drops names logged outside a frame; the exchange then leaves the list
        // empty for the next one.
        g_calls.clear();
        Platform::Engine::Step(1.0f / 60.0f);
        return std::exchange(g_calls, {});
    }
};

TEST_F(UpdateManagerTest, RunsInOrderAndUnregisterTakesLastOccurrence) {
    Ticker a("A"), b("B"), late("Late");
    UpdateManager::RegisterUpdate(a.C());
    UpdateManager::RegisterUpdate(b.C());
    UpdateManager::RegisterUpdate(a.C());
    UpdateManager::RegisterLateUpdate(late.C());
    EXPECT_EQ(Frame(), (std::vector<std::string>{"A", "B", "A", "Late"}));

    // A is registered twice. Taking the last occurrence leaves A, B; taking the first would leave
    // B, A.
    UpdateManager::UnregisterUpdate(a.C());
    EXPECT_EQ(Frame(), (std::vector<std::string>{"A", "B", "Late"}));

    // Removing a callback that was never registered must leave the list as it is.
    Ticker stranger("S");
    UpdateManager::UnregisterUpdate(stranger.C());
    UpdateManager::UnregisterLateUpdate(late.C());
    EXPECT_EQ(Frame(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(UpdateManagerTest, TickCountsFramesFromOneAndReadsZeroAfterQuit) {
    std::vector<uint64_t> seen;
    Ticker a("A");
    a.during = [&] { seen.push_back(UpdateManager::CurrentTick()); };
    UpdateManager::RegisterUpdate(a.C());
    UpdateManager::RegisterLateUpdate(a.C());
    Frame();
    Frame();
    // The same Ticker sits in both lists, so two entries per frame show that update and late
    // update read the same tick: 1, 1, then 2, 2.
    EXPECT_EQ(seen, (std::vector<uint64_t>{1, 1, 2, 2}));

    Platform::Engine::Quit();
    EXPECT_EQ(UpdateManager::CurrentTick(), 0u);
}

TEST_F(UpdateManagerTest, EditsDuringAFrameTakeEffectNextFrame) {
    for (bool late : {false, true}) {
        SCOPED_TRACE(late ? "late list" : "update list");
        Platform::Reset();
        auto reg = late ? &UpdateManager::RegisterLateUpdate : &UpdateManager::RegisterUpdate;
        auto unreg = late ? &UpdateManager::UnregisterLateUpdate : &UpdateManager::UnregisterUpdate;
        Ticker self("Self"), adder("Adder"), added("New");
        self.during = [&] {
            unreg(self.C());
            // Logged after the unregister, to show that a callback which removes itself still runs
            // to its end.
            g_calls.push_back("Self ends");
        };
        adder.during = [&] {
            reg(added.C());
            adder.during = nullptr;
        };
        reg(self.C());
        reg(adder.C());
        EXPECT_EQ(Frame(), (std::vector<std::string>{"Self", "Self ends", "Adder"}));
        // Self is gone, and New, added during the previous frame, now runs after Adder.
        EXPECT_EQ(Frame(), (std::vector<std::string>{"Adder", "New"}));
    }
}

TEST_F(UpdateManagerTest, FailingCallbackEndsOnlyThatFramesPass) {
    std::vector<std::string> logged;
    int capture = Platform::Log::AddCapture([&](Platform::LogLevel level, const std::string& line) {
        if (level == Platform::LogLevel::Exception) logged.push_back(line);
    });
    Ticker a("A"), thrower("X"), c("C");
    bool fail = true;
    thrower.during = [&] {
        if (fail) throw std::runtime_error("callback failed");
    };
    UpdateManager::RegisterUpdate(a.C());
    UpdateManager::RegisterUpdate(thrower.C());
    UpdateManager::RegisterUpdate(c.C());
    // C is missing because the exception ends the pass at X. X itself stays registered and runs
    // again in the next frame.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"A", "X"}));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("callback failed"), std::string::npos);

    fail = false;
    EXPECT_EQ(Frame(), (std::vector<std::string>{"A", "X", "C"}));
    // The frame that failed counts as well, so two frames give tick 2.
    EXPECT_EQ(UpdateManager::CurrentTick(), 2u);
    // The capture writes to the local vector, so it must be removed before that vector goes out of
    // scope.
    Platform::Log::RemoveCapture(capture);
}

TEST_F(UpdateManagerTest, CallsDuringQuitNeverCreateTheRegistry) {
    for (bool createdBefore : {true, false}) {
        SCOPED_TRACE(createdBefore ? "registry existed" : "registry never used");
        Platform::Reset();
        Ticker a("A");
        if (createdBefore) UpdateManager::RegisterUpdate(a.C());
        // Its OnDestroy calls the registry while the quit is under way; the calls after Quit()
        // below cover the time after it.
        Platform::SceneObject::Create("User")->AddComponent<QuitUser>();
        Frame();

        Platform::Engine::Quit();
        UpdateManager::RegisterUpdate(a.C());
        UpdateManager::RegisterLateUpdate(a.C());
        EXPECT_TRUE(Platform::FindObjectsOfType<UpdateManager>(true).empty());
        EXPECT_EQ(UpdateManager::CurrentTick(), 0u);
    }
}

}  // namespace
