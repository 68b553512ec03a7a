/*
 * Runs resource units through one routine: it raises OnLoading with the text, awaits each unit in
 * turn, calls the callback and raises OnUnloading. Units are held as plain pointers, so they must
 * outlive the routine and their stay in m_loadedUnits.
 */
#include "framework/resources/ResourceLoader.h"

#include <algorithm>

namespace Orvane {

ResourceLoader::ResourceLoader() { AddEmptyHandlers(); }

void ResourceLoader::AddEmptyHandlers() {
    OnLoading.Add(Platform::Event<std::string>::Listener::Lambda([](std::string) {}));
    OnUnloading.Add(Platform::Event<>::Listener::Lambda([] {}));
}

Platform::RoutineHandle ResourceLoader::Load(ResourceUnit* unit, std::function<void()> callback) {
    return Load(std::vector<ResourceUnit*>{unit}, std::move(callback));
}

Platform::RoutineHandle ResourceLoader::Load(std::vector<ResourceUnit*> units, std::function<void()> callback) {
    return StartRoutine(LoadRoutine(std::move(units), std::move(callback)));
}

Platform::Routine ResourceLoader::LoadRoutine(std::vector<ResourceUnit*> units, std::function<void()> callback) {
    OnLoading.Invoke(m_text);
    for (ResourceUnit* unit : units) {
        // Null units and those listed as loaded are skipped; if all are, both events and the
        // callback still come.
        if (!unit || std::find(m_loadedUnits.begin(), m_loadedUnits.end(), unit) != m_loadedUnits.end()) continue;
        Platform::RoutineHandle h = StartRoutine(unit->LoadAsync());
        co_await h;
    }
    if (callback) callback();
    OnUnloading.Invoke();
}

void ResourceLoader::ClearResource() {
    for (ResourceUnit* unit : m_loadedUnits)
        if (unit) unit->Clear();
    m_loadedUnits.clear();
}

void ResourceLoader::Clear() {
    OnLoading.Clear();
    OnUnloading.Clear();
    // The clearing above removed the empty handlers too, so they are added again.
    AddEmptyHandlers();
    ClearResource();
}

}  // namespace Orvane
