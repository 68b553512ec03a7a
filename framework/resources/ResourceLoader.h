#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/core/SceneSingleton.h"
#include "framework/resources/ResourceUnit.h"

namespace Orvane {

// Loads units one after the other behind a loading screen that it announces by two events.
class ResourceLoader : public SceneSingleton<ResourceLoader> {
public:
    ResourceLoader();

    Platform::Event<std::string> OnLoading;
    Platform::Event<> OnUnloading;

    void SetText(std::string text) { m_text = std::move(text); }

    Platform::RoutineHandle Load(ResourceUnit* unit, std::function<void()> callback);
    Platform::RoutineHandle Load(std::vector<ResourceUnit*> units, std::function<void()> callback);
    void ClearResource();
    void Clear();

    // Units in this list are skipped by Load and cleared by ClearResource. Nothing adds to it on
    // its own; a caller that keeps units loaded lists them here.
    std::vector<ResourceUnit*>& LoadedUnits() { return m_loadedUnits; }

private:
    Platform::Routine LoadRoutine(std::vector<ResourceUnit*> units, std::function<void()> callback);
    void AddEmptyHandlers();

    std::string m_text = "Loading...";
    std::vector<ResourceUnit*> m_loadedUnits;
};

}  // namespace Orvane
