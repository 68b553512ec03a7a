/*
 * Checks routines, the coroutines a behaviour starts and the engine resumes from its frame passes,
 * along with delayed calls and the clocks they follow. Calling a routine function runs none of its
 * body; StartRoutine runs it to its first wait, and stepped frames carry it on from there.
 * Routines report through references to locals of the test, so those locals must outlive the
 * routine. The tests count steps or collect lines and compare them after a known number of frames
 * or seconds, with the time scale changed to tell game time from real time.
 */
#include <limits>
#include <utility>

#include "platform/tween/Tween.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace CoreTests {
namespace {

using namespace Platform;

using RoutinesTest = CoreTest;

// Routines are free functions here: a capturing lambda's captures would die with the closure.
Routine Counter(int& steps) {
    // The first step happens inside StartRoutine, so after n frames steps is n + 1. The loop has
    // no end of its own: the routine runs until it is stopped or its owner goes.
    ++steps;
    while (true) {
        co_await NextFrame{};
        ++steps;
    }
}

TEST_F(RoutinesTest, RunsAtOnceToFirstWaitThenOncePerFrame) {
    Probe* p = MakeProbe("A");
    int steps = 0;
    RoutineHandle h = p->StartRoutine(Counter(steps));
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(h.IsRunning());
    Frame(3);
    EXPECT_EQ(steps, 4);
    p->StopRoutine(h);
    Frame();
    EXPECT_EQ(steps, 4);
    EXPECT_FALSE(h.IsRunning());
}

// mark is taken by value and lives in the coroutine, while flag is a reference so that the
// predicates see the test change it between frames.
Routine EveryWait(std::function<void(const char*)> mark, const bool& flag) {
    co_await WaitFrames{3};
    mark("frames");
    co_await WaitForSeconds{0.5f};  // 1 s of frames at half speed
    mark("seconds");
    co_await WaitForSecondsRealtime{0.5f};
    mark("realtime");
    WaitUntil raised{[&flag] { return flag; }};
    co_await raised;
    mark("until");
    WaitWhile held{[&flag] { return flag; }};
    co_await held;
    mark("while");
}

TEST_F(RoutinesTest, EveryWaitResumesWhenDue) {
    Probe* p = MakeProbe("A");
    std::vector<std::pair<std::string, uint64_t>> marks;
    std::function<void(const char*)> mark = [&](const char* what) { marks.emplace_back(what, Time::FrameCount()); };
    bool flag = false;
    Time::SetTimeScale(0.5f);
    p->StartRoutine(EveryWait(mark, flag));
    Frame(3);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].second, 3u);
    // The 0.5 s wait needs 1 s of frames at half speed: 0.9 s is too short, and 1.05 s in total is
    // enough.
    Engine::StepSeconds(0.9);
    EXPECT_EQ(marks.size(), 1u);
    Engine::StepSeconds(0.15);
    ASSERT_EQ(marks.size(), 2u);
    // The realtime wait began when the last one ended, about 0.05 s ago. Another 0.4 s leaves it
    // short of 0.5 s, and 0.1 s more completes it.
    Engine::StepSeconds(0.4);
    EXPECT_EQ(marks.size(), 2u);
    Engine::StepSeconds(0.1);
    ASSERT_EQ(marks.size(), 3u) << "realtime waits ignore the time scale";
    Frame(2);
    EXPECT_EQ(marks.size(), 3u);
    flag = true;
    Frame();
    ASSERT_EQ(marks.size(), 4u);
    // The flag is still set, which released WaitUntil but now holds WaitWhile.
    Frame();
    EXPECT_EQ(marks.size(), 4u);
    flag = false;
    Frame();
    EXPECT_EQ(marks.size(), 5u);
}

// Fails on a later frame, when the awaiting routine is already suspended; FailAtOnce covers a
// failure before the first wait.
Routine FailLater() {
    co_await NextFrame{};
    throw std::runtime_error("inner failed");
}

Routine FailAtOnce() {
    throw std::runtime_error("inner failed at once");
    // Not reached, but it makes the function a coroutine. Without it the exception would leave the
    // call itself instead of reaching the awaiting routine through its co_await.
    co_return;
}

Routine AwaitsEverything(std::vector<std::string>& log, RoutineHandle other) {
    auto req = Resources::LoadAsync<TextAsset>("Texts/Hello");
    co_await req;
    log.push_back(req->As<TextAsset>() ? "loaded" : "missing");
    try {
        co_await FailLater();
    } catch (const std::exception& e) {
        log.push_back(e.what());
    }
    try {
        co_await FailAtOnce();
    } catch (const std::exception& e) {
        log.push_back(e.what());
    }
    // The awaited counter does not end by itself, so the routine stays here until the test stops
    // it.
    co_await other;
    log.push_back("other done");
}

Routine WaitFor(std::vector<std::string>& log, RoutineHandle other) {
    co_await other;
    log.push_back("other done");
}

TEST_F(RoutinesTest, AwaitsOperationsRoutinesAndHandles) {
    Probe* p = MakeProbe("A");
    std::vector<std::string> log;
    int otherSteps = 0;
    RoutineHandle other = p->StartRoutine(Counter(otherSteps));
    LogCapture capture;
    RoutineHandle main = p->StartRoutine(AwaitsEverything(log, other));
    Frame(4);
    EXPECT_EQ(log, (std::vector<std::string>{"loaded", "inner failed", "inner failed at once"}));
    EXPECT_EQ(capture.Count("inner failed"), 0) << "a failure caught by the awaiting routine is not logged";
    // Stopping the waiting routine leaves the awaited one running.
    p->StopRoutine(main);
    Frame();
    EXPECT_TRUE(other.IsRunning());
    RoutineHandle waiter = p->StartRoutine(WaitFor(log, other));
    // Being stopped counts as ending for whoever waits on the handle, so the waiter goes on
    // instead of hanging.
    p->StopRoutine(other);
    Frame(2);
    // This line must come from the waiter, as the main routine was stopped while waiting for the
    // same handle.
    EXPECT_EQ(log.back(), "other done");
    EXPECT_FALSE(waiter.IsRunning());
}

TEST_F(RoutinesTest, RoutinesEndWithOwnerButNotWhenDisabled) {
    Probe* p = MakeProbe("A");
    int a = 0, b = 0, c = 0;
    RoutineHandle ha = p->StartRoutine(Counter(a));
    p->SetEnabled(false);
    Frame();
    EXPECT_EQ(a, 2) << "a disabled behaviour's routines go on";
    p->SetEnabled(true);
    // Deactivating the object ends its routines, unlike disabling the behaviour above.
    p->Owner()->SetActive(false);
    Frame();
    EXPECT_EQ(a, 2);
    EXPECT_FALSE(ha.IsRunning());
    // An inactive host starts nothing.
    LogCapture log;
    EXPECT_FALSE(p->StartRoutine(Counter(b)).IsRunning());
    // The routine was refused before its first step, so not even the code ahead of the first wait
    // ran.
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(log.Contains("is inactive", LogLevel::Error));
    p->Owner()->SetActive(true);
    RoutineHandle hc = p->StartRoutine(Counter(c));
    Object::Destroy(p);
    Frame();
    // The destroy is deferred: c is 1 from the start, reaches 2 in the frame that ends with the
    // destruction, and then stays.
    EXPECT_EQ(c, 2);
    Frame();
    EXPECT_EQ(c, 2);
    EXPECT_FALSE(hc.IsRunning());
}

// self is a reference because the handle is assigned after StartRoutine returns, by which time the
// routine is already waiting. A copy would still hold the empty handle.
Routine StopsItself(const RoutineHandle& self, int& after) {
    co_await NextFrame{};
    Routines::Stop(self);
    co_await NextFrame{};
    ++after;
}

Routine DestroysOwner(SceneObject* owner, int& after) {
    co_await NextFrame{};
    // The owner is destroyed while its own routine is on the call stack, so the engine has to end
    // a routine that is still executing.
    Object::DestroyImmediate(owner);
    co_await NextFrame{};
    ++after;
}

Routine StopsAll(Probe* host) {
    co_await NextFrame{};
    // Ends the routine that makes the call along with any others of the host.
    host->StopAllRoutines();
    co_await WaitForEndOfFrame{};
}

TEST_F(RoutinesTest, RoutineStoppingItselfOrDestroyingItsOwnerIsSafe) {
    Probe* p = MakeProbe("A");
    // Shared by both routines and raised past their second wait, so 0 shows that neither was
    // resumed after being stopped.
    int after = 0;
    RoutineHandle self;
    self = p->StartRoutine(StopsItself(self, after));
    Probe* q = MakeProbe("B");
    RoutineHandle killer = q->StartRoutine(DestroysOwner(q->Owner(), after));
    Probe* r = MakeProbe("C");
    r->StartRoutine(StopsAll(r));
    Frame(3);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(self.IsRunning());
    EXPECT_FALSE(killer.IsRunning());
    EXPECT_EQ(Routines::RunningCount(), 0);
}

// Awaits a routine directly, so stopping the outer one has to end the inner one as well.
Routine Nests(int& steps) { co_await Counter(steps); }

TEST_F(RoutinesTest, StoppingAHostEndsOnlyItsOwnRoutines) {
    Probe* p = MakeProbe("P");
    Probe* q = MakeProbe("Q");
    int nested = 0, plain = 0, other = 0, later = 0;
    RoutineHandle hn = p->StartRoutine(Nests(nested));
    RoutineHandle hp = p->StartRoutine(Counter(plain));
    RoutineHandle ho = q->StartRoutine(Counter(other));
    Frame();
    p->StopAllRoutines();
    Frame(2);
    // One step at the start and one in the frame before the stop; the two later frames add steps
    // to other alone, making it 4.
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(other, 4);
    EXPECT_FALSE(hn.IsRunning());
    EXPECT_FALSE(hp.IsRunning());
    EXPECT_EQ(Routines::RunningCount(), 1);
    // The host starts again after its ended routines are gone, then is destroyed.
    RoutineHandle hl = p->StartRoutine(Counter(later));
    Frame();
    // later has 1 from the start and 1 from the frame before, so it stays at 2, while other gains
    // one in each of the two frames.
    Object::DestroyImmediate(p->Owner());
    Frame();
    EXPECT_EQ(later, 2);
    EXPECT_FALSE(hl.IsRunning());
    EXPECT_TRUE(ho.IsRunning());
    EXPECT_EQ(other, 6);
}

TEST_F(RoutinesTest, RoutineFailureIsLoggedWithComponent) {
    LogCapture log;
    Probe* p = MakeProbe("Host");
    p->StartRoutine([]() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    }());
    // The second frame shows that a failed routine is not resumed and its failure is not logged
    // again.
    Frame(2);
    EXPECT_EQ(log.Count("routine broke", LogLevel::Exception), 1);
    EXPECT_TRUE(log.Contains("Host (Probe)", LogLevel::Exception));
}

TEST_F(RoutinesTest, InvokeAndRepeatInGameTime) {
    Probe* p = MakeProbe("A");
    int once = 0, repeats = 0;
    // Game time runs at double speed, so the steps below reach 0.4, 0.6, 1.1 and 2.1 s of it.
    Time::SetTimeScale(2.0f);
    p->Invoke([&] { ++once; }, 1.0f);
    p->InvokeRepeating([&] { ++repeats; }, 0.5f, 1.0f);
    EXPECT_TRUE(p->IsInvoking());
    Engine::StepSeconds(0.2);  // 0.4 s of game time
    EXPECT_EQ(repeats, 0);
    Engine::StepSeconds(0.1);
    EXPECT_EQ(repeats, 1);
    Engine::StepSeconds(0.25);
    EXPECT_EQ(once, 1);
    Engine::StepSeconds(0.5);  // game time 2.1: repeats at 0.5, 1.5
    EXPECT_EQ(repeats, 2);
    // Without arguments this drops the repeating call, whose next turn would have been at 2.5 s.
    p->CancelInvoke();
    EXPECT_FALSE(p->IsInvoking());
    Engine::StepSeconds(2);
    EXPECT_EQ(repeats, 2);
    EXPECT_EQ(once, 1);
    // Delayed calls end with their behaviour.
    p->Invoke([&] { ++once; }, 0.1f);
    Object::DestroyImmediate(p);
    Engine::StepSeconds(1);
    EXPECT_EQ(once, 1);
}

TEST_F(RoutinesTest, ClocksAndWallClock) {
    Time::SetTimeScale(0.5f);
    // Sixty frames of a sixtieth make 1 s of unscaled time, and half of that in game time.
    Frame(60);
    EXPECT_EQ(Time::FrameCount(), 60u);
    EXPECT_NEAR(Time::UnscaledTime(), 1.0, 1e-5);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0, 1e-5);
    EXPECT_NEAR(Time::GameTime(), 0.5, 1e-5);
    EXPECT_NEAR(Time::DeltaTime(), 0.5f / 60, 1e-6);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0f / 60, 1e-6);
    Time::SetTimeScale(0);
    Frame();
    EXPECT_EQ(Time::DeltaTime(), 0);
    Time::SetWallClock([] { return int64_t{1700000000000}; });
    EXPECT_EQ(Time::WallClockMillis(), 1700000000000);
    // The reset also drops the fixed wall clock, so a test that sets one does not affect the next.
    Platform::Reset();
    EXPECT_NE(Time::WallClockMillis(), 1700000000000);
}

// Inline predicates that own what they capture (a handle, a shared value, a string): the waits
// must hold them exactly once across the suspension.
Routine OwningWaits(std::vector<std::string>& log, Ref<SceneObject> obj, std::shared_ptr<int> n) {
    std::string name = "door";
    WaitUntil ready{[obj, n, name] { return *n >= 2 && obj && name == "door"; }};
    co_await ready;
    log.push_back("until");
    // Forty characters are too long for the usual in-place storage of short strings, so label owns
    // heap memory and a double release would show.
    WaitWhile busy{[n, label = std::string(40, 'x')] { return *n < 4 && label.size() == 40; }};
    co_await busy;
    log.push_back("while");
}

TEST_F(RoutinesTest, WaitsOwningTheirCapturesResumeAndFreeOnce) {
    Probe* p = MakeProbe("A");
    std::vector<std::string> log;
    auto n = std::make_shared<int>(0);
    RoutineHandle h = p->StartRoutine(OwningWaits(log, Ref<SceneObject>(p->Owner()), n));
    // n is raised after each frame, so the frames see 0 to 4. The third sees 2 and passes the
    // first wait, the fourth is held at 3, and the fifth sees 4 and finishes the routine.
    for (int i = 0; i < 5; ++i) {
        Frame();
        ++*n;
    }
    EXPECT_EQ(log, (std::vector<std::string>{"until", "while"}));
    EXPECT_FALSE(h.IsRunning());
    // The copies in the parameter and in both predicates are released, leaving just the test's
    // own.
    EXPECT_EQ(n.use_count(), 1) << "the routine let go of the shared value";
}

Routine MarkAtEndOfFrame(std::vector<uint64_t>& frames) {
    co_await WaitForEndOfFrame{};
    frames.push_back(Time::FrameCount());
}

// Starts a routine from its Start or Update hook, once.
class RoutineStarter : public Behaviour {
public:
    std::function<void()> onStart, onUpdate;

protected:
    void Start() override {
        // The function is moved out before it is called, so the hook finds nothing the next time
        // and the function stays alive while it runs.
        if (auto f = std::exchange(onStart, nullptr)) f();
    }
    void Update() override {
        if (auto f = std::exchange(onUpdate, nullptr)) f();
    }
};

TEST_F(RoutinesTest, EndOfFrameAwaitedInStartOrUpdateIsThisFrame) {
    Frame();  // the last frame's end-of-frame pass has run
    auto* host = SceneObject::Create("S")->AddComponent<RoutineStarter>();
    std::vector<uint64_t> frames;
    uint64_t startFrame = 0, updateFrame = 0;
    // Start and Update come before the end-of-frame pass, so a routine begun in either is due in
    // that same frame, not the following one.
    host->onStart = [&] {
        startFrame = Time::FrameCount();
        host->StartRoutine(MarkAtEndOfFrame(frames));
    };
    host->onUpdate = [&] {
        updateFrame = Time::FrameCount();
        host->StartRoutine(MarkAtEndOfFrame(frames));
    };
    Frame();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], startFrame);
    EXPECT_EQ(frames[1], updateFrame);
}

Routine AwaitsTweens(std::vector<std::string>& log, TweenPtr completes, TweenPtr killed) {
    co_await completes;
    log.push_back("completed");
    co_await killed;
    log.push_back("killed");
    // A wait that is not a number could never compare as due; it is reported as a warning and the
    // routine goes on in the next frame.
    co_await WaitForSeconds{std::numeric_limits<float>::quiet_NaN()};
    log.push_back("after a bad wait");
}

Routine StopsItselfAtOnce(int& after) {
    // Current gives the routine's own handle even in the first stretch, before StartRoutine has
    // returned one to the caller.
    Routines::Stop(Routines::Current());
    co_await NextFrame{};
    ++after;
}

TEST_F(RoutinesTest, AwaitsTweensAndStopsItself) {
    Probe* p = MakeProbe("A");
    float x = 0;
    auto completes = Tweens::Float(0, 1, 0.5f, [&](float v) { x = v; });
    // At 10 s it cannot complete within the steps below, so just Kill can release the routine.
    auto killed = Tweens::Float(0, 1, 10.0f, [](float) {});
    std::vector<std::string> log;
    LogCapture capture;
    p->StartRoutine(AwaitsTweens(log, completes, killed));
    // 0.45 s leaves the 0.5 s tween unfinished, and the next 0.1 s takes it past the end.
    Engine::StepSeconds(0.45, 9);
    EXPECT_TRUE(log.empty());
    Engine::StepSeconds(0.1, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"completed"}));
    killed->Kill();
    Frame();
    EXPECT_EQ(log.back(), "killed") << "a killed tween never completes: the routine goes on";
    Frame();
    EXPECT_EQ(log.back(), "after a bad wait");
    EXPECT_TRUE(capture.Contains("not a finite number", LogLevel::Warning));

    int after = 0;
    RoutineHandle h = p->StartRoutine(StopsItselfAtOnce(after));
    // The routine was stopped during its first stretch, so the returned handle is already
    // finished.
    EXPECT_FALSE(h.IsRunning());
    Frame(2);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(Routines::Current()) << "no routine runs outside the passes";
}

}  // namespace
}  // namespace CoreTests
