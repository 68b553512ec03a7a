/*
 * Checks a static event bus by letting named listeners write to one global list and comparing the
 * order of calls. The typed tests hold for both record kinds, which differ in how they treat edits
 * made during a raise. ObjectRecord uses a weak list: an edit counts for any raise started after
 * it, even a nested one, and listeners without a live owner are dropped. ValueRecord queues its
 * edits until the outermost raise has ended. Listeners compare by owner and method, so L can build
 * an equal one for Unregister.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Reset.h"
#include "storydata/events/DomainEvents.h"

namespace {

using Tovasi::DomainEvents;
using Tovasi::DomainListener;

struct ObjectRecord : Tovasi::IDomainEvent {
    int Value = 0;
};

struct ValueRecord : Tovasi::IDomainEvent {
    // This constant is what sets the two records apart. It makes the record satisfy
    // ValueDomainEvent, whose listeners are kept in HolderValue instead of Holder.
    static constexpr bool IS_VALUE_EVENT = true;
    int Value = 0;
};

static_assert(!Tovasi::ValueDomainEvent<ObjectRecord>);
static_assert(Tovasi::ValueDomainEvent<ValueRecord>);

std::vector<std::string> g_calls;

// A listener owner that records its calls and may run an extra action while being called.
struct Owner : Platform::Trackable {
    explicit Owner(std::string n) : name(std::move(n)) {}
    std::string name;
    std::function<void()> during;

    template <class T>
    void On(const T&) {
        // The name is noted before the extra action runs, so a listener that throws or raises
        // again is still listed, ahead of what it causes.
        g_calls.push_back(name);
        if (during) during();
    }
    template <class T>
    DomainListener<T> L() {
        return DomainListener<T>(this, &Owner::On<T>);
    }
};

// Belongs to no owner, so the weak list drops it without calling it.
void FreeListener(const ObjectRecord&) { g_calls.push_back("free"); }

// Empties the list first, so calls left from an earlier raise do not count, and leaves it empty
// for the next one.
template <class T>
std::vector<std::string> RaiseAndTake() {
    g_calls.clear();
    DomainEvents::Raise(T{});
    return std::exchange(g_calls, {});
}

template <class T>
class DomainEventsBothKinds : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        g_calls.clear();
    }
};

using RecordKinds = ::testing::Types<ObjectRecord, ValueRecord>;
TYPED_TEST_SUITE(DomainEventsBothKinds, RecordKinds);

TYPED_TEST(DomainEventsBothKinds, OrderDuplicatesAndUnregisterOfFirstOccurrence) {
    using T = TypeParam;
    Owner a("A"), b("B");
    DomainEvents::Register<T>(a.L<T>());
    DomainEvents::Register<T>(b.L<T>());
    DomainEvents::Register<T>(a.L<T>());
    // Registering an equal listener twice is allowed and gets it called twice, in the order of
    // registration.
    EXPECT_EQ(RaiseAndTake<T>(), (std::vector<std::string>{"A", "B", "A"}));

    // The first equal entry goes, so the order becomes B, A.
    DomainEvents::Unregister<T>(a.L<T>());
    EXPECT_EQ(RaiseAndTake<T>(), (std::vector<std::string>{"B", "A"}));

    // Unknown listeners and empty callbacks change nothing.
    Owner stranger("S");
    DomainEvents::Unregister<T>(stranger.L<T>());
    DomainEvents::Unregister<T>(DomainListener<T>());
    DomainEvents::Register<T>(DomainListener<T>());
    EXPECT_EQ(RaiseAndTake<T>(), (std::vector<std::string>{"B", "A"}));

    DomainEvents::Unregister<T>(a.L<T>());
    DomainEvents::Unregister<T>(b.L<T>());
    EXPECT_TRUE(RaiseAndTake<T>().empty());
}

TYPED_TEST(DomainEventsBothKinds, FailingListenerReachesRaiserAndEndsDelivery) {
    using T = TypeParam;
    Owner a("A"), thrower("X"), c("C"), late("L");
    thrower.during = [] { throw std::runtime_error("listener failed"); };
    DomainEvents::Register<T>(a.L<T>());
    DomainEvents::Register<T>(thrower.L<T>());
    DomainEvents::Register<T>(c.L<T>());
    // An edit made during the failing delivery is still applied once it ends.
    a.during = [&] { DomainEvents::Register<T>(late.L<T>()); };

    g_calls.clear();
    // The exception passes through Raise to the caller, and C, which comes after the thrower, is
    // not reached.
    EXPECT_THROW(DomainEvents::Raise(T{}), std::runtime_error);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "X"}));

    // Without this, A would register L once more in the next raise.
    a.during = nullptr;
    thrower.during = nullptr;
    // The failure removed nobody: X and C are still listed, and L stands at the end.
    EXPECT_EQ(RaiseAndTake<T>(), (std::vector<std::string>{"A", "X", "C", "L"}));

    // The bus is idle again: a registration applies at once.
    Owner d("D");
    DomainEvents::Register<T>(d.L<T>());
    EXPECT_EQ(RaiseAndTake<T>(), (std::vector<std::string>{"A", "X", "C", "L", "D"}));
}

TYPED_TEST(DomainEventsBothKinds, ListenerSetIsFixedForTheRunningRaise) {
    using T = TypeParam;
    Owner a("A"), b("B"), c("C");
    DomainEvents::Register<T>(a.L<T>());
    DomainEvents::Register<T>(b.L<T>());
    a.during = [&] {
        DomainEvents::Unregister<T>(b.L<T>());
        DomainEvents::Register<T>(c.L<T>());
    };
    // B is called although A has just removed it, and C is not called although it has just been
    // added.
    EXPECT_EQ(RaiseAndTake<T>(), (std::vector<std::string>{"A", "B"}));
    a.during = nullptr;
    EXPECT_EQ(RaiseAndTake<T>(), (std::vector<std::string>{"A", "C"}));
}

class DomainEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        g_calls.clear();
    }
    // Counts the stored entries, which the calls alone cannot show: a dead entry and a missing one
    // are equally silent.
    static size_t Entries() { return DomainEvents::Holder<ObjectRecord>::Get().m_weakDelegate.Targets().size(); }
};

TEST_F(DomainEventsTest, WeakListDropsListenersWithoutLiveOwner) {
    auto gone = std::make_unique<Owner>("G");
    Owner kept("K");
    auto lambdaOwner = std::make_unique<Owner>("LO");
    DomainEvents::Register<ObjectRecord>(gone->L<ObjectRecord>());
    DomainEvents::Register<ObjectRecord>(&FreeListener);
    DomainEvents::Register<ObjectRecord>(
        DomainListener<ObjectRecord>::Lambda([](const ObjectRecord&) { g_calls.push_back("ownerless"); }));
    DomainEvents::Register<ObjectRecord>(DomainListener<ObjectRecord>::Lambda(
        [](const ObjectRecord&) { g_calls.push_back("owned lambda"); }, lambdaOwner.get()));
    DomainEvents::Register<ObjectRecord>(kept.L<ObjectRecord>());
    gone.reset();
    EXPECT_EQ(Entries(), 5u);  // nothing is pruned between raises

    // This raise drops the entry of the destroyed owner, the free function and the lambda without
    // an owner: 5 entries become 2.
    EXPECT_EQ(RaiseAndTake<ObjectRecord>(), (std::vector<std::string>{"owned lambda", "K"}));
    EXPECT_EQ(Entries(), 2u);

    // The owner given to Lambda decides how long it lives, although the lambda itself does not use
    // it.
    lambdaOwner.reset();
    EXPECT_EQ(RaiseAndTake<ObjectRecord>(), (std::vector<std::string>{"K"}));
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(DomainEventsTest, ListenerDestroyedDuringRaiseIsNotCalled) {
    Owner a("A");
    auto b = std::make_unique<Owner>("B");
    DomainEvents::Register<ObjectRecord>(a.L<ObjectRecord>());
    DomainEvents::Register<ObjectRecord>(b->L<ObjectRecord>());
    // B is destroyed while a raise that already includes it is running, so its owner has to be
    // checked right before the call.
    a.during = [&] { b.reset(); };
    EXPECT_EQ(RaiseAndTake<ObjectRecord>(), (std::vector<std::string>{"A"}));
    a.during = nullptr;
    EXPECT_EQ(RaiseAndTake<ObjectRecord>(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(DomainEventsTest, ObjectRecordRemovalDuringRaiseHoldsForLaterRaisesOnly) {
    Owner a("A"), b("B"), c("C");
    int depth = 0;
    DomainEvents::Register<ObjectRecord>(a.L<ObjectRecord>());
    DomainEvents::Register<ObjectRecord>(b.L<ObjectRecord>());
    DomainEvents::Register<ObjectRecord>(c.L<ObjectRecord>());
    a.during = [&] {
        // Only the first call edits and raises. Without this guard the nested raise would call A
        // again and never end.
        if (depth++ > 0) return;
        DomainEvents::Unregister<ObjectRecord>(b.L<ObjectRecord>());
        DomainEvents::Register<ObjectRecord>(b.L<ObjectRecord>());
        // The nested raise starts after the edits: the first B is gone, the new one is listed.
        DomainEvents::Raise(ObjectRecord{});
    };
    // The outer raise calls A. The nested one runs over the edited list A, C, B, and then the
    // outer one goes on with B and C from the list it began with.
    EXPECT_EQ(RaiseAndTake<ObjectRecord>(), (std::vector<std::string>{"A", "A", "C", "B", "B", "C"}));
    // The removed B is gone from storage too, so only A, C and the new B remain.
    EXPECT_EQ(Entries(), 3u);
    a.during = nullptr;
    EXPECT_EQ(RaiseAndTake<ObjectRecord>(), (std::vector<std::string>{"A", "C", "B"}));
}

TEST_F(DomainEventsTest, ValueRecordEditsWaitForTheOutermostRaise) {
    Owner a("A"), b("B"), added("N");
    int depth = 0;
    DomainEvents::Register<ValueRecord>(a.L<ValueRecord>());
    DomainEvents::Register<ValueRecord>(b.L<ValueRecord>());
    auto& holder = DomainEvents::HolderValue<ValueRecord>::Get();
    a.during = [&] {
        if (depth++ > 0) return;
        DomainEvents::Register<ValueRecord>(added.L<ValueRecord>());
        DomainEvents::Unregister<ValueRecord>(b.L<ValueRecord>());
        // The nested raise sees the same list, and the edits are still waiting after it.
        DomainEvents::Raise(ValueRecord{});
        // Both listeners are still in place, and the two edits, one addition and one removal, are
        // waiting.
        EXPECT_EQ(holder.m_actions.size(), 2u);
        EXPECT_EQ(holder.m_modifyActions.size(), 2u);
    };
    // Outer A, nested A and B, then outer B: N does not appear, and B is called in both raises.
    EXPECT_EQ(RaiseAndTake<ValueRecord>(), (std::vector<std::string>{"A", "A", "B", "B"}));
    EXPECT_EQ(holder.m_invokeCount, 0);
    EXPECT_TRUE(holder.m_modifyActions.empty());

    // Any value above zero makes A return early, so this raise shows just the applied edits: N has
    // joined and B is gone.
    depth = 1;
    EXPECT_EQ(RaiseAndTake<ValueRecord>(), (std::vector<std::string>{"A", "N"}));
}

}  // namespace
