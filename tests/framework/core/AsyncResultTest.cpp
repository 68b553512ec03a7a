/*
 * Checks how results that are ready or still pending reach their listeners, and how typed
 * identifiers compare and pass through JSON. A ValueResult wraps either a plain value or a shared
 * source; with a source, it completes when someone calls Complete on that source. A listener added
 * after completion is called straight away, one added before it waits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/core/AsyncResult.h"
#include "framework/core/Identity.h"
#include "framework/core/IdentitySerializer.h"
#include "platform/core/Reset.h"

namespace {

using namespace Orvane;
using Listener = IAsyncResult<int>::Listener;

class AsyncResultTest : public ::testing::Test {
protected:
    // The engine state is reset before each test, so nothing set up by one test reaches the next.
    void SetUp() override { Platform::Reset(); }
};

TEST_F(AsyncResultTest, ImmediateValueIsCompletedAndCallsAtOnce) {
    ValueResult<int> v(5);
    EXPECT_TRUE(v.IsCompleted());
    EXPECT_EQ(v.Result(), 5);
    int got = 0;
    v.OnCompleted(Listener::Lambda([&](int x) { got = x; }));
    EXPECT_EQ(got, 5);
    SyncableValueResult<int> s(8);
    EXPECT_EQ(s.Wait(), 8);
}

TEST_F(AsyncResultTest, PendingSourceDeliversOnceWithFirstValue) {
    auto source = std::make_shared<CallbackResult<int>>();
    // The cast passes the source by its interface type, while the test keeps the concrete pointer
    // because it needs Complete.
    ValueResult<int> v(std::static_pointer_cast<IAsyncResult<int>>(source));
    std::vector<int> got;
    v.OnCompleted(Listener::Lambda([&](int x) { got.push_back(x); }));
    EXPECT_FALSE(v.IsCompleted());
    EXPECT_TRUE(got.empty());
    source->Complete(3);
    // The second Complete has no effect: the listener has seen only 3, and Result stays 3.
    source->Complete(4);
    EXPECT_EQ(got, std::vector<int>{3});
    EXPECT_EQ(v.Result(), 3);
    EXPECT_TRUE(v.IsCompleted());
    // After completion the helper calls at once.
    AsyncOperationHelper::OnCompleted(source, [&](int x) { got.push_back(x * 10); });
    EXPECT_EQ(got, (std::vector<int>{3, 30}));
}

TEST_F(AsyncResultTest, RemovedListenerIsNotCalled) {
    CallbackResult<int> r;
    int calls = 0;
    Listener l = Listener::Lambda([&](int) { ++calls; });
    r.AddOnComplete(l);
    r.RemoveOnComplete(l);
    r.Complete(1);
    EXPECT_EQ(calls, 0);
}

// UserId and ItemName hold the same value type on purpose, so that only the class can tell two
// equal strings apart.
class UserId final : public Identity<std::string> {
public:
    explicit UserId(std::string v) : Identity(std::move(v)) {}
};
class ItemName final : public Identity<std::string> {
public:
    explicit ItemName(std::string v) : Identity(std::move(v)) {}
};
class Count final : public Identity<int> {
public:
    explicit Count(int v) : Identity(v) {}
};

TEST_F(AsyncResultTest, IdentitiesCompareByClassAndValue) {
    UserId a("abc"), b("abc");
    ItemName other("abc");
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_EQ(a.HashCode(), b.HashCode());
    // Both objects hold "abc". Equals also looks at the class and says no, while EqualsObject
    // accepts the pair.
    EXPECT_FALSE(a.Equals(&other));
    EXPECT_TRUE(a.EqualsObject(&other));
    // Two null pointers count as equal; a null and a real identity do not.
    EXPECT_TRUE(IdentityEquals<std::string>(nullptr, nullptr));
    EXPECT_FALSE(IdentityEquals<std::string>(&a, nullptr));

    EXPECT_EQ(IdentitySerializer::Write(a), Platform::Json("abc"));
    EXPECT_TRUE(IdentitySerializer::Read<UserId>(Platform::Json("abc")) == a);
    EXPECT_EQ(IdentitySerializer::Read<Count>(Platform::Json(12)).Id(), 12);
    EXPECT_EQ(IdentitySerializer::ReadIntegerId<int>(Platform::Json("")), 0);
}

}  // namespace
