#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Object.h"

namespace Platform {

class Behaviour;
struct RoutineState;

// Waits a routine can `co_await`.
struct NextFrame {};  // resume in the next frame
struct WaitForSeconds {
    float seconds;
};  // scaled game time
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitFrames {
    int frames;
};
// Predicate waits are declared as named objects first, then awaited:
//     WaitUntil opened{[door] { return door && door->IsOpen(); }};
//     co_await opened;
// g++ 12 destroys a lambda (or a wait holding one) made inside a `co_await` expression twice,
// which frees its captures (a Ref, a shared_ptr, a string) twice. The inline form
// `co_await WaitUntil{...}` is therefore refused at compile time.
struct WaitUntil {
    std::function<bool()> predicate;
};
struct WaitWhile {
    std::function<bool()> predicate;
};
// A value `x` with a free `RoutineWaitCondition(x)` (found by argument lookup) answering a
// predicate can be awaited: the routine goes on once the predicate holds. Tweens use it
// (`co_await tween` resumes after the tween completed or was killed).
template <class T>
concept RoutineAwaitable = requires(const T& t) {
    { RoutineWaitCondition(t) } -> std::convertible_to<std::function<bool()>>;
};
struct WaitForEndOfFrame {};

class RoutineHandle;

// A resumable routine: a C++20 coroutine that the engine advances once per frame.
// Started on a behaviour (Behaviour::StartRoutine), it runs at once to its first wait
// and ends with its host. `co_await` of another Routine runs it to its end first; its
// failure continues in the awaiting routine.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        void await_suspend(Handle) noexcept {}
        void await_resume() noexcept {}
    };

    struct WaitAwaiter {
        RoutineState* state;
        bool await_ready() noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) noexcept {}
        void await_resume() noexcept {}
    };

    struct ChildAwaiter {
        RoutineState* state;
        Handle child;
        std::shared_ptr<RoutineState> childState;
        bool await_ready() noexcept { return false; }
        bool await_suspend(std::coroutine_handle<>);
        void await_resume();
    };

    struct HandleAwaiter {
        RoutineState* state;
        std::shared_ptr<RoutineState> target;
        bool await_ready() noexcept;
        void await_suspend(std::coroutine_handle<>) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(WaitForSeconds w);
        WaitAwaiter await_transform(WaitForSecondsRealtime w);
        WaitAwaiter await_transform(WaitFrames w);
        WaitAwaiter await_transform(const WaitUntil& w);
        WaitAwaiter await_transform(const WaitWhile& w);
        // Inline predicate waits: name the wait first (see WaitUntil).
        WaitAwaiter await_transform(WaitUntil&&) = delete;
        WaitAwaiter await_transform(WaitWhile&&) = delete;
        template <RoutineAwaitable T>
        WaitAwaiter await_transform(const T& value) {
            return AwaitCondition(RoutineWaitCondition(value));
        }
        WaitAwaiter AwaitCondition(std::function<bool()> predicate);
        WaitAwaiter await_transform(WaitForEndOfFrame);
        WaitAwaiter await_transform(std::shared_ptr<AsyncOperation> op);
        template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
        WaitAwaiter await_transform(std::shared_ptr<Op> op) {
            return await_transform(std::static_pointer_cast<AsyncOperation>(std::move(op)));
        }
        ChildAwaiter await_transform(Routine child);
        HandleAwaiter await_transform(const RoutineHandle& running);
    };

    Routine() = default;
    // A moved-from routine keeps its Id: it still names the coroutine it handed on.
    Routine(Routine&& o) noexcept : m_handle(o.m_handle), m_id(o.m_id) { o.m_handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(m_handle); }
    // Names the coroutine this object was made for, unique in the run; 0 for an empty routine.
    uint64_t Id() const { return m_id; }
    Handle Release() {
        Handle h = m_handle;
        m_handle = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h);
    Handle m_handle = nullptr;
    uint64_t m_id = 0;
};

// A running routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : m_state(std::move(s)) {}
    bool IsRunning() const;
    bool IsDone() const { return !IsRunning(); }
    // The failure that ended it, if any.
    std::exception_ptr Error() const;
    bool operator==(const RoutineHandle& o) const { return m_state.lock() == o.m_state.lock(); }
    explicit operator bool() const { return !m_state.expired(); }
    std::shared_ptr<RoutineState> State() const { return m_state.lock(); }

private:
    std::weak_ptr<RoutineState> m_state;
};

// The routine runner.
struct Routines {
    // Starts a routine hosted by `owner` (or by nobody: it then runs to its end).
    static RoutineHandle Start(Behaviour* owner, Routine routine);
    // A routine may stop itself (Stop(Current())); it ends at its next wait.
    static void Stop(const RoutineHandle& handle);
    // The routine running now (empty outside routines).
    static RoutineHandle Current();
    static void StopAll(const Behaviour* owner);
    static int RunningCount();

    // Delayed and repeating calls of a behaviour (game time).
    static void Invoke(Behaviour* owner, std::function<void()> fn, float delay, float repeatRate, bool repeating);
    static void CancelInvokes(const Behaviour* owner);
    static bool IsInvoking(const Behaviour* owner);

    // Engine passes.
    static void RunFramePass();
    static void RunEndOfFramePass();
    static void ResetAll();
};

}  // namespace Platform
