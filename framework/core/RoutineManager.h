#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/core/SceneSingleton.h"
#include "platform/core/Delegate.h"
#include "platform/routines/Routine.h"

namespace Orvane {

// Hosts routines for code that has no behaviour of its own, and calls a list of callbacks
// once per frame.
class RoutineManager : public SceneSingleton<RoutineManager> {
public:
    using Action = Platform::Delegate<void()>;
    // Makes a fresh run of a named routine of the manager.
    using RoutineFactory = std::function<Platform::Routine(RoutineManager&)>;

    // Listed callbacks run every frame in list order; the same callback may be listed twice.
    void AddAction(Action action);
    // Takes out the first equal entry.
    void RemoveAction(const Action& action);
    void ClearActions();

    // Starts a routine on the manager; it runs as long as the manager lives. The lvalue form
    // takes the coroutine over and leaves `routine` naming it, so that Stop(routine) works.
    Platform::RoutineHandle Run(Platform::Routine&& routine);
    Platform::RoutineHandle Run(Platform::Routine& routine) { return Run(std::move(routine)); }
    // Starts the manager's routine of that name (see AddNamedRoutine); an unknown name logs
    // an error and starts nothing.
    Platform::RoutineHandle Run(const std::string& methodName);
    // A running routine is named by the handle its start returned, or by the routine it was
    // started from. Routines not started here, or already ended, are left alone.
    void Stop(const Platform::RoutineHandle& handle);
    void Stop(const Platform::Routine& routine);

    // The manager's routines by name, one table for the class (kept across resets, as class
    // tables are).
    static void AddNamedRoutine(const std::string& methodName, RoutineFactory factory);
    static void RemoveNamedRoutine(const std::string& methodName);

protected:
    void Update() override;

private:
    static std::map<std::string, RoutineFactory>& NamedRoutines();

    struct Started {
        uint64_t routineId;
        Platform::RoutineHandle handle;
    };

    std::vector<Action> m_actions;
    // Routines started here, by the coroutine they run; ended ones are dropped on the next start.
    std::vector<Started> m_started;
};

}  // namespace Orvane
