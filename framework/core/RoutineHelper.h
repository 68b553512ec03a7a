#pragma once

#include <exception>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/routines/Routine.h"

namespace Orvane {

// Ready-made routines and a runner that reports how a routine ended. The routines are
// one-shot: once started they cannot be rewound.
class RoutineHelper {
public:
    template <class T>
    using Function = std::function<T()>;
    // Called with the failure that ended a routine, or null when it ended normally.
    using FinishedCallback = std::function<void(std::exception_ptr)>;

    // Waits `time` seconds of game time, then calls `action` (at the runner's next step
    // for a time of 0, never in the frame of the start).
    static Platform::Routine Delay(float time, std::function<void()> action);

    // Runs the routines one after the other on `instance`, each as a routine of its own,
    // starting the next once the previous has ended.
    static Platform::Routine Chain(Platform::Behaviour* instance, std::vector<Platform::Routine> actions);

    // Calls `action` in its first step, then ends one frame later.
    static Platform::Routine Do(std::function<void()> action);

    // Polls `action` once per frame, from the frame of the start, until it returns `result`.
    template <class Result>
    static Platform::Routine Until(std::type_identity_t<Function<Result>> action, Result result) {
        while (!(action() == result)) co_await Platform::NextFrame{};
    }

    // Runs `enumerator` on `host`; `onFinished` learns how it ended. A failure is then
    // raised again so that the routine runner reports it too.
    static Platform::RoutineHandle SafeRoutine(Platform::Behaviour* host, Platform::Routine enumerator,
                                               FinishedCallback onFinished);

private:
    static Platform::Routine InternalRoutine(Platform::Routine routine, FinishedCallback callback);
};

}  // namespace Orvane
