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

    // Starts a routine on the manager; it runs as long as the manager lives.
    Platform::RoutineHandle Run(Platform::Routine routine);
    // Starts the manager's routine of that name (see AddNamedRoutine); an unknown name logs
    // an error and starts nothing.
    Platform::RoutineHandle Run(const std::string& methodName);
    // A running routine is named by the handle its start returned.
    void Stop(const Platform::RoutineHandle& handle);

    // The manager's routines by name, one table for the class (kept across resets, as class
    // tables are).
    static void AddNamedRoutine(const std::string& methodName, RoutineFactory factory);
    static void RemoveNamedRoutine(const std::string& methodName);

protected:
    void Update() override;

private:
    static std::map<std::string, RoutineFactory>& NamedRoutines();

    std::vector<Action> m_actions;
};

}  // namespace Orvane
