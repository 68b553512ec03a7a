/*
 * Builds small coroutines for delayed, sequenced and one-step work, plus a wrapper that reports
 * how a routine ended. SafeRoutine passes the caller's routine to InternalRoutine, which catches a
 * failure and hands it to a callback that informs the caller first and then rethrows.
 */
#include "framework/core/RoutineHelper.h"

#include "platform/core/Object.h"

namespace Orvane {

Platform::Routine RoutineHelper::Delay(float time, std::function<void()> action) {
    co_await Platform::WaitForSeconds{time};
    if (action) action();
}

Platform::Routine RoutineHelper::Chain(Platform::Behaviour* instance, std::vector<Platform::Routine> actions) {
    // Looked up again before each start, since the behaviour may be destroyed while a routine is
    // awaited; the remaining routines are then dropped.
    Platform::Ref<Platform::Behaviour> host(instance);
    for (Platform::Routine& action : actions) {
        Platform::Behaviour* h = host.Get();
        if (!h) co_return;
        Platform::RoutineHandle running = h->StartRoutine(std::move(action));
        co_await running;
    }
}

Platform::Routine RoutineHelper::Do(std::function<void()> action) {
    if (action) action();
    co_await Platform::NextFrame{};
}

Platform::Routine RoutineHelper::InternalRoutine(Platform::Routine routine, FinishedCallback callback) {
    std::exception_ptr error;
    try {
        // Awaiting the routine advances it step by step with its own waits in effect.
        co_await std::move(routine);
    } catch (...) {
        error = std::current_exception();
    }
    // Called outside the try block, so the rethrow from SafeRoutine's callback leaves this
    // coroutine instead of being caught here.
    if (callback) callback(error);
}

Platform::RoutineHandle RoutineHelper::SafeRoutine(Platform::Behaviour* host, Platform::Routine enumerator,
                                                   FinishedCallback onFinished) {
    if (!host) return {};
    FinishedCallback report = [onFinished = std::move(onFinished)](std::exception_ptr error) {
        if (onFinished) onFinished(error);
        if (error) std::rethrow_exception(error);
    };
    return host->StartRoutine(InternalRoutine(std::move(enumerator), std::move(report)));
}

}  // namespace Orvane
