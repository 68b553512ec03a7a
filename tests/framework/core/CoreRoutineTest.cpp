/*
 * Checks routine helpers and the manager that runs routines and per-frame callbacks, mostly by
 * counting the frames in which something happens. A routine runs up to its first wait as soon as
 * it is started, and later parts run during Engine steps, so expected counts include that first
 * run. The helper tests start routines on a Host component; the manager tests go through
 * RoutineManager. Failures thrown inside a routine or callback end up in the log as exceptions,
 * where the tests count them.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "framework/core/RoutineHelper.h"
#include "framework/core/RoutineManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace {

using Orvane::RoutineHelper;
using Orvane::RoutineManager;
using Platform::Engine;
using Platform::LogLevel;
using Platform::Routine;

class Host : public Platform::Behaviour {};

class RoutineTest : public CoreTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        host = Platform::SceneObject::Create("Host")->AddComponent<Host>();
        // One frame passes before the test body, so the host is already in a running scene when
        // routines are started on it.
        Engine::Step(0.1f);
    }
    static uint64_t Frame() { return Platform::Time::FrameCount(); }
    Host* host = nullptr;
};

TEST_F(RoutineTest, DelayDoAndUntilActInTheRightFrame) {
    std::vector<std::string> log;
    // Frame numbers are logged relative to this one, so "@0" means during the start call itself.
    uint64_t start = Frame();
    // A delay of 0 still waits for the next frame and logs at 1, unlike Do, which acts during the
    // start.
    auto delay0 = host->StartRoutine(
        RoutineHelper::Delay(0, [&] { log.push_back("delay0@" + std::to_string(Frame() - start)); }));
    // Frames last 0.1 s, so 0.25 s have passed only in the third one, at 0.3 s.
    auto delay = host->StartRoutine(
        RoutineHelper::Delay(0.25f, [&] { log.push_back("delay@" + std::to_string(Frame() - start)); }));
    auto doIt = host->StartRoutine(RoutineHelper::Do([&] { log.push_back("do@" + std::to_string(Frame() - start)); }));
    int polls = 0;
    // The function is polled once at the start and once per frame, and returns 1, 2, 3. The third
    // poll matches and ends the routine, so the step after it must leave polls at 3.
    auto until = host->StartRoutine(RoutineHelper::Until<int>([&] { return ++polls; }, 3));
    int readyPolls = 0;
    auto ready = host->StartRoutine(RoutineHelper::Until<bool>([&] { return ++readyPolls > 0; }, true));

    EXPECT_EQ(log, (std::vector<std::string>{"do@0"}));
    // The action has already run, but the routine itself ends only in the next frame.
    EXPECT_TRUE(doIt.IsRunning());
    EXPECT_TRUE(ready.IsDone());  // already true at the start: ended without waiting
    EXPECT_EQ(readyPolls, 1);
    EXPECT_EQ(polls, 1);

    Engine::Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"do@0", "delay0@1"}));
    EXPECT_TRUE(doIt.IsDone());
    EXPECT_EQ(polls, 2);
    Engine::Step(0.1f);
    EXPECT_EQ(polls, 3);
    EXPECT_TRUE(until.IsDone());
    Engine::Step(0.1f);
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(log.back(), "delay@3");
}

TEST_F(RoutineTest, ChainStartsEachRoutineAfterThePreviousHasEnded) {
    std::vector<std::string> log;
    // The name is a parameter by value, so it lives in the routine's own frame. The reference to
    // log lives in the lambda object, which must therefore outlast the routines made from it.
    auto step = [&](std::string name, int frames) -> Routine {
        log.push_back(name + "+" + std::to_string(Frame()));
        co_await Platform::WaitFrames{frames};
        log.push_back(name + "-" + std::to_string(Frame()));
    };
    std::vector<Routine> parts;
    // Creating the routines runs none of their code. If it did, "b+" and "c+" would be logged
    // before "a-".
    parts.push_back(step("a", 2));
    parts.push_back(step("b", 1));
    parts.push_back(step("c", 1));
    auto chain = host->StartRoutine(RoutineHelper::Chain(host, std::move(parts)));
    Engine::StepFrames(8, 0.1f);
    ASSERT_EQ(log.size(), 6u);
    const char* order[] = {"a+", "a-", "b+", "b-", "c+", "c-"};
    std::vector<int> frames;
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].substr(0, 2), order[i]);
        // An entry such as "a+12" holds the step and its start or end mark in two characters,
        // followed by the frame number.
        frames.push_back(std::stoi(log[i].substr(2)));
    }
    EXPECT_EQ(frames[1] - frames[0], 2);  // a's own waits take effect
    EXPECT_GE(frames[2], frames[1]);      // b starts only once a has ended
    EXPECT_GE(frames[4], frames[3]);
    EXPECT_TRUE(chain.IsDone());

    // A chain without parts has nothing to wait for and is done as soon as it starts.
    auto empty = host->StartRoutine(RoutineHelper::Chain(host, {}));
    EXPECT_TRUE(empty.IsDone());
}

TEST_F(RoutineTest, SafeRoutineReportsHowTheRoutineEnded) {
    struct Case {
        bool fails;
        const char* name;
    };
    for (const Case c : {Case{true, "fails in its second step"}, Case{false, "ends normally"}}) {
        lines.clear();
        int calls = 0;
        std::string error;
        // The lambda captures nothing and takes the flag by value, so the routine does not depend
        // on the lambda object while it waits.
        auto body = [](bool fails) -> Routine {
            co_await Platform::NextFrame{};
            if (fails) throw std::runtime_error("broken step");
            co_await Platform::NextFrame{};
        };
        auto handle = RoutineHelper::SafeRoutine(host, body(c.fails), [&](std::exception_ptr e) {
            ++calls;
            // A null pointer means the routine ended normally; the callback is made in that case
            // as well.
            if (!e) return;
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                error = ex.what();
            }
        });
        EXPECT_TRUE(handle.IsRunning()) << c.name;
        // Three frames cover both cases: the failing body throws after one wait, the normal one
        // ends after two.
        Engine::StepFrames(3, 0.1f);
        EXPECT_TRUE(handle.IsDone()) << c.name;
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(error, c.fails ? "broken step" : "") << c.name;
        // The failure is raised again, so the runner reports it.
        EXPECT_EQ(Count(LogLevel::Exception, "broken step"), c.fails ? 1 : 0) << c.name;
    }
}

class RoutineManagerTest : public RoutineTest {
protected:
    RoutineManager* M() { return RoutineManager::I(); }
};

// Owners of bound per-frame callbacks.
struct Counter : Platform::Trackable {
    int calls = 0;
    void Tick() { ++calls; }
};

TEST_F(RoutineManagerTest, ListedCallbacksRunOncePerFrameEachTimeTheyAreListed) {
    Counter c;
    // Copies of a bound action count as the same action when removing. Listed twice it runs twice
    // per frame, and RemoveAction takes out one entry only, so the count goes from 2 to 3.
    RoutineManager::Action tick(&c, &Counter::Tick);
    M()->AddAction(tick);
    M()->AddAction(tick);
    Engine::Step(0.1f);
    EXPECT_EQ(c.calls, 2);
    M()->RemoveAction(tick);
    Engine::Step(0.1f);
    EXPECT_EQ(c.calls, 3);
    M()->ClearActions();
    Engine::Step(0.1f);
    EXPECT_EQ(c.calls, 3);
}

TEST_F(RoutineManagerTest, WalkByIndexSeesAdditionsAndSkipsTheEntryAfterARemoval) {
    std::vector<std::string> log;
    RoutineManager::Action late = RoutineManager::Action::Lambda([&] { log.push_back("late"); });
    RoutineManager::Action c = RoutineManager::Action::Lambda([&] { log.push_back("c"); });
    RoutineManager::Action b = RoutineManager::Action::Lambda([&] { log.push_back("b"); });
    // Declared before it is assigned, because the lambda has to refer to this variable to remove
    // itself.
    RoutineManager::Action a;
    a = RoutineManager::Action::Lambda([&] {
        log.push_back("a");
        // The list a, b, c becomes b, c and then b, c, late while the walk is at index 0. Index 1
        // is now c and index 2 is late, so b is passed over in this frame.
        M()->RemoveAction(a);  // b moves into a's slot and waits a frame
        M()->AddAction(late);  // runs this frame
    });
    M()->AddAction(a);
    M()->AddAction(b);
    M()->AddAction(c);
    Engine::Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "late"}));
}

TEST_F(RoutineManagerTest, FailingCallbackEndsThatFramesWalk) {
    int after = 0;
    // The exception stops the walk, so the callback listed after it does not run in this frame. It
    // is logged once and does not reach the caller of Step.
    M()->AddAction(RoutineManager::Action::Lambda([] { throw std::runtime_error("callback failed"); }));
    M()->AddAction(RoutineManager::Action::Lambda([&] { ++after; }));
    Engine::Step(0.1f);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(Count(LogLevel::Exception, "callback failed"), 1);
}

TEST_F(RoutineManagerTest, CallbackOfADestroyedOwnerIsNotCalled) {
    // A new owner made in the destroyed one's storage: a call through the old entry would
    // count on it.
    alignas(Counter) unsigned char storage[sizeof(Counter)];
    auto* owner = new (storage) Counter();
    M()->AddAction(RoutineManager::Action(owner, &Counter::Tick));
    Engine::Step(0.1f);
    EXPECT_EQ(owner->calls, 1);
    owner->~Counter();
    // This object has the same address as the dead owner, so a call made by address alone would
    // raise its count above 0.
    auto* successor = new (storage) Counter();
    Engine::StepFrames(2, 0.1f);
    EXPECT_EQ(successor->calls, 0);
    successor->~Counter();
}

TEST_F(RoutineManagerTest, RunsAndStopsRoutinesByHandleAndByName) {
    int ticks = 0;
    auto forever = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await Platform::NextFrame{};
        }
    };
    auto handle = M()->Run(forever());
    Engine::StepFrames(2, 0.1f);
    // One run at the start and one in each of two frames make 3.
    EXPECT_EQ(ticks, 3);
    M()->Stop(handle);
    Engine::StepFrames(2, 0.1f);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(handle.IsDone());

    // Stopped by the routine it was started from.
    int other = 0;
    // The counter is passed by reference, so the variable must outlive the routine, but the lambda
    // object need not.
    auto counting = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await Platform::NextFrame{};
        }
    };
    Routine routine = counting(other);
    Routine unrelated = counting(ticks);
    // The routine is passed without giving it up, so the same variable can name it again in Stop.
    auto running = M()->Run(routine);
    EXPECT_TRUE(running.IsRunning());
    M()->Stop(unrelated);  // never started here: nothing stops
    Engine::Step(0.1f);
    // One run at the start and one in the frame after it: stopping the unrelated routine has not
    // touched this one.
    EXPECT_EQ(other, 2);
    M()->Stop(routine);
    Engine::StepFrames(2, 0.1f);
    EXPECT_EQ(other, 2);
    EXPECT_TRUE(running.IsDone());

    int named = 0;
    // The name maps to a function that builds the routine. Do acts during the start, so named is
    // already 1 when Run returns.
    RoutineManager::AddNamedRoutine("CoreTestRefresh",
                                    [&](RoutineManager&) -> Routine { return RoutineHelper::Do([&] { ++named; }); });
    EXPECT_TRUE(M()->Run("CoreTestRefresh").IsRunning());
    EXPECT_EQ(named, 1);
    // The name was registered through a static call, so it is taken out here and not left for
    // later tests.
    RoutineManager::RemoveNamedRoutine("CoreTestRefresh");

    // An unknown name gives an empty handle, which tests as false, and logs an error instead of
    // throwing.
    EXPECT_FALSE(M()->Run("NoSuchRoutine"));
    EXPECT_EQ(Count(LogLevel::Error, "Coroutine 'NoSuchRoutine' couldn't be started!"), 1);
}

}  // namespace
