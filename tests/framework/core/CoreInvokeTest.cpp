/*
 * Checks delayed and repeating calls that are scheduled on behalf of an owner and dropped when
 * that owner cancels or dies. The manager keeps a list of calls per owner and puts a Timer
 * component on its own object for the scheduled ones. Tests therefore look at both sides:
 * HasInvoker and TimerCount for the lists, TimerComponents for timers left behind. Time moves only
 * through Engine steps, so due times can be worked out in frames.
 */
#include <any>
#include <vector>

#include "CoreTestSupport.h"
#include "framework/core/InvokeManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace {

using Orvane::InvokeManager;
using Orvane::Timer;
using Platform::Engine;

class InvokeTest : public CoreTest::Fixture {
protected:
    InvokeManager* M() { return InvokeManager::I(); }
    // Counts the timers of all owners together. Zero shows that cancelled or finished calls left
    // no component on the manager's object.
    int TimerComponents() { return static_cast<int>(M()->Owner()->GetComponents<Timer>().size()); }
    // Owners are any trackable objects, known by their life token.
    Platform::Trackable ownerA;
    Platform::Trackable ownerB;
};

TEST_F(InvokeTest, CancelStopsEveryCallOfAnOwnerAndALaterCallStartsAfresh) {
    int a = 0, b = 0;
    M()->Invoke(
        &ownerA, [&] { ++a; }, 0.5f);
    M()->InvokeRepeating(
        &ownerA, [&] { ++a; }, 0.2f, 0.2f);
    M()->Invoke(
        &ownerB, [&] { ++b; }, 0.5f);
    EXPECT_EQ(M()->TimerCount(&ownerA), 2);
    InvokeManager::Cancel(&ownerA);
    EXPECT_FALSE(M()->HasInvoker(&ownerA));
    // Ten frames of 0.1 s reach 1.0 s, past the due time of every call made so far, so a staying
    // at 0 is due to the cancel and not to a short wait.
    Engine::StepFrames(10, 0.1f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(TimerComponents(), 0);

    M()->Invoke(
        &ownerA, [&] { ++a; }, 0.1f);
    EXPECT_EQ(M()->TimerCount(&ownerA), 1);
    Engine::StepFrames(2, 0.1f);
    EXPECT_EQ(a, 1);
}

TEST_F(InvokeTest, FiredOneShotCallLeavesItsOwnersList) {
    int a = 0;
    M()->Invoke(
        &ownerA, [&] { ++a; }, 0.1f);
    M()->Invoke(
        &ownerA, [&] { ++a; }, 1.0f);
    M()->Invoke(
        &ownerB, [] {}, 0.1f);
    // The clock reaches 0.2 s: both calls set for 0.1 s have fired, the one set for 1.0 s has not.
    Engine::StepFrames(2, 0.1f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(M()->TimerCount(&ownerA), 1);
    EXPECT_FALSE(M()->HasInvoker(&ownerB));  // its only call has fired
    EXPECT_EQ(TimerComponents(), 1);
    // Cancelling after the call fired touches only what is still scheduled.
    InvokeManager::Cancel(&ownerA);
    // Twelve more frames bring the clock to 1.4 s, past the 1.0 s call that was just cancelled.
    Engine::StepFrames(12, 0.1f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(TimerComponents(), 0);
}

TEST_F(InvokeTest, TimerDestroyedFromOutsideLeavesItsOwnersList) {
    M()->InvokeRepeating(
        &ownerA, [] {}, 0.1f, 0.1f);
    Timer* timer = M()->Owner()->GetComponent<Timer>();
    // The timer goes without the manager being asked, yet the owner's entry must vanish with it.
    // The Cancel and the frames after it check that no stale timer is used.
    Platform::Object::DestroyImmediate(timer);
    EXPECT_FALSE(M()->HasInvoker(&ownerA));
    InvokeManager::Cancel(&ownerA);
    Engine::StepFrames(3, 0.1f);
}

TEST_F(InvokeTest, RepeatingCallWithParametersSeesTheSameArrayEachTime) {
    std::vector<const InvokeManager::Params*> seen;
    M()->InvokeRepeating(
        &ownerA,
        [&](InvokeManager::Params& p) {
            // The address is kept to show that the same array comes back on each run. The
            // increment lasts between runs too, so p[0] goes from 0 to 3 in three calls.
            seen.push_back(&p);
            std::any_cast<int&>(p[0]) += 1;
        },
        0.1f, 0.2f, InvokeManager::Params{0, std::string("x")});
    Engine::StepFrames(6, 0.1f);  // at 0.1, 0.3, 0.5
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], seen[2]);
    // Reading through the stored pointer relies on the repeating call still being scheduled, since
    // that keeps its parameters alive.
    EXPECT_EQ(std::any_cast<int>((*seen[2])[0]), 3);
    EXPECT_EQ(std::any_cast<std::string>((*seen[2])[1]), "x");
    EXPECT_EQ(M()->TimerCount(&ownerA), 1);

    int once = 0;
    M()->Invoke(
        &ownerB, [&](InvokeManager::Params& p) { once += std::any_cast<int>(p[0]); }, 0.1f, InvokeManager::Params{5});
    Engine::StepFrames(3, 0.1f);
    EXPECT_EQ(once, 5);
    EXPECT_FALSE(M()->HasInvoker(&ownerB));
}

TEST_F(InvokeTest, MissingCallbacksClearThemselvesAndClearCancelsEverything) {
    // An empty callback is accepted when scheduled and its entry is gone once the time has passed.
    // After two frames only ownerB's repeating timer is left.
    M()->Invoke(&ownerA, std::function<void()>{}, 0.1f);
    M()->Invoke(&ownerA, InvokeManager::ParamsCallback{}, 0.1f, {});
    int r = 0;
    M()->InvokeRepeating(
        &ownerB, [&] { ++r; }, 0.1f, 0.1f);
    Engine::StepFrames(2, 0.1f);
    EXPECT_FALSE(M()->HasInvoker(&ownerA));
    EXPECT_EQ(TimerComponents(), 1);
    M()->Clear();
    int before = r;
    Engine::StepFrames(3, 0.1f);
    EXPECT_EQ(r, before);
    EXPECT_FALSE(M()->HasInvoker(&ownerB));
    EXPECT_EQ(TimerComponents(), 0);
}

TEST_F(InvokeTest, CallbackThatCancelsItsOwnOwnerIsSafe) {
    int a = 0;
    M()->Invoke(
        &ownerA,
        [&] {
            // Cancelling here also removes the repeating call before its first run at 0.3 s. Had
            // that one survived, the five frames would have added at least 10 to a.
            ++a;
            InvokeManager::Cancel(&ownerA);
        },
        0.1f);
    M()->InvokeRepeating(
        &ownerA, [&] { a += 10; }, 0.3f, 0.1f);
    Engine::StepFrames(5, 0.1f);
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(M()->HasInvoker(&ownerA));
}

// An owner that counts the calls made for it.
struct Counted : Platform::Trackable {
    int calls = 0;
};

TEST_F(InvokeTest, CallsOfADestroyedOwnerNeverRunAndANewOwnerAtItsAddressInheritsNothing) {
    // The same storage for two owners, one after the other: the second has the first's address.
    alignas(Counted) unsigned char storage[sizeof(Counted)];
    auto* first = new (storage) Counted();
    // The one-shot, repeating and parameter forms are all left pending, so each way of scheduling
    // is checked against the owner's death.
    M()->Invoke(
        first, [first] { ++first->calls; }, 0.2f);
    M()->InvokeRepeating(
        first, [first] { ++first->calls; }, 0.1f, 0.1f);
    M()->Invoke(
        first, [first](InvokeManager::Params&) { ++first->calls; }, 0.2f, InvokeManager::Params{});
    // Ends the owner's life but keeps the storage, so the next placement new yields the same
    // address with a new life token.
    first->~Counted();
    auto* second = new (storage) Counted();
    EXPECT_FALSE(M()->HasInvoker(second));
    EXPECT_EQ(M()->TimerCount(second), 0);
    InvokeManager::Cancel(second);  // cancels nothing of the first owner's
    Engine::StepFrames(5, 0.1f);
    EXPECT_EQ(second->calls, 0);  // a call of the first owner would count here
    EXPECT_EQ(TimerComponents(), 0);

    M()->Invoke(
        second, [second] { ++second->calls; }, 0.1f);
    Engine::StepFrames(2, 0.1f);
    EXPECT_EQ(second->calls, 1);
    // Objects made by placement new are not destroyed by leaving the scope, so the destructor is
    // called by hand.
    second->~Counted();

    // An engine object destroyed with calls pending.
    auto* obj = Platform::SceneObject::Create("Owner");
    int ran = 0;
    M()->InvokeRepeating(
        obj, [&] { ++ran; }, 0.1f, 0.1f);
    // Two frames reach 0.2 s, enough for the call to run at least once; otherwise the unchanged
    // count below would prove nothing.
    Engine::StepFrames(2, 0.1f);
    const int before = ran;
    EXPECT_GT(before, 0);
    Platform::Object::DestroyImmediate(obj);
    Engine::StepFrames(3, 0.1f);
    EXPECT_EQ(ran, before);
    EXPECT_EQ(TimerComponents(), 0);
}

TEST_F(InvokeTest, CallWithoutAnOwnerIsRefused) {
    int ran = 0;
    // The refusal happens with one logged error and without creating a timer.
    M()->Invoke(
        nullptr, [&] { ++ran; }, 0.1f);
    Engine::StepFrames(2, 0.1f);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(Count(Platform::LogLevel::Error, "[InvokeManager] - A delayed call needs an owner"), 1);
    EXPECT_EQ(TimerComponents(), 0);
}

TEST_F(InvokeTest, CancelAfterQuittingDoesNothingAndRemoveObjectsDestroysEach) {
    Platform::SceneObject* x = Platform::SceneObject::Create("X");
    Platform::SceneObject* y = Platform::SceneObject::Create("Y");
    Platform::Ref<Platform::SceneObject> rx(x), ry(y);
    // The null between the two objects is skipped and does not stop y from being destroyed. The
    // refs are read after a frame, which leaves time for a destruction put off until then.
    InvokeManager::RemoveObjects({x, nullptr, y});
    Engine::Step(0.1f);
    EXPECT_FALSE(rx);
    EXPECT_FALSE(ry);

    M()->Invoke(
        &ownerA, [] {}, 1.0f);
    // After quitting, I() returns null. Cancel is static, so an owner can still call it during
    // shutdown without an instance.
    Engine::Quit();
    InvokeManager::Cancel(&ownerA);
    EXPECT_EQ(InvokeManager::I(), nullptr);
}

}  // namespace
