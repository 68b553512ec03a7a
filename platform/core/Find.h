#pragma once

#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace Platform {

// Components of type T across the loaded scenes (the persistent one included), in scene
// and hierarchy order; inactive objects only when asked.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Scene* s : SceneManager::LoadedScenes())
        for (SceneObject* root : s->GetRootGameObjects()) {
            auto found = root->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), found.begin(), found.end());
        }
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Scene* s : SceneManager::LoadedScenes())
        for (SceneObject* root : s->GetRootGameObjects())
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

}  // namespace Platform
