#include "framework/core/RoutineManager.h"

#include <algorithm>

namespace Orvane {

std::map<std::string, RoutineManager::RoutineFactory>& RoutineManager::NamedRoutines() {
    static std::map<std::string, RoutineFactory> table;
    return table;
}

void RoutineManager::AddNamedRoutine(const std::string& methodName, RoutineFactory factory) {
    if (factory) NamedRoutines()[methodName] = std::move(factory);
}

void RoutineManager::RemoveNamedRoutine(const std::string& methodName) { NamedRoutines().erase(methodName); }

void RoutineManager::AddAction(Action action) { m_actions.push_back(std::move(action)); }

void RoutineManager::RemoveAction(const Action& action) {
    auto it = std::find(m_actions.begin(), m_actions.end(), action);
    if (it != m_actions.end()) m_actions.erase(it);
}

void RoutineManager::ClearActions() { m_actions.clear(); }

void RoutineManager::Update() {
    SceneSingleton::Update();
    // By index over the list as it changes: entries added now run this frame; removing one
    // shifts the rest down, so the entry after it waits for the next frame. A failing
    // callback ends this frame's walk.
    for (size_t i = 0; i < m_actions.size(); ++i) {
        Action action = m_actions[i];
        // A bound callback whose owner is gone cannot be called.
        if (action.Callable()) action();
    }
}

Platform::RoutineHandle RoutineManager::Run(Platform::Routine&& routine) {
    std::erase_if(m_started, [](const Started& s) { return s.handle.IsDone(); });
    const uint64_t id = routine.Id();
    Platform::RoutineHandle handle = StartRoutine(std::move(routine));
    if (id != 0 && handle.IsRunning()) m_started.push_back({id, handle});
    return handle;
}

Platform::RoutineHandle RoutineManager::Run(const std::string& methodName) {
    auto& table = NamedRoutines();
    auto it = table.find(methodName);
    if (it == table.end()) {
        Platform::Log::Error("Coroutine '" + methodName + "' couldn't be started!", this);
        return {};
    }
    return StartRoutine(it->second(*this));
}

void RoutineManager::Stop(const Platform::RoutineHandle& handle) { StopRoutine(handle); }

void RoutineManager::Stop(const Platform::Routine& routine) {
    if (routine.Id() == 0) return;
    for (const Started& s : m_started)
        if (s.routineId == routine.Id()) {
            StopRoutine(s.handle);
            return;
        }
}

}  // namespace Orvane
