#pragma once

#include <mutex>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/Reset.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeName.h"
#include "platform/log/Log.h"

namespace Orvane {

// A manager that lives on a scene object: found in the loaded scenes or created on first
// use of I(), kept across scene loads. Once the held instance is destroyed (normally at
// application quit) I() yields null for the rest of the run.
//
// Subclasses that override Awake or OnDestroy call the base first.
template <class T>
class SceneSingleton : public Platform::Behaviour {
public:
    // When set, the notes of I() go to the log at information level.
    static inline bool IS_DEBUG_LOG = false;

    static T* I() {
        // Read outside the lock: a plain flag, written only by destruction hooks.
        if (applicationIsQuitting) {
            DebugLog("[Singleton] Instance '" + Platform::TypeFullName<T>() +
                     "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        // Re-entrant: adding a new component runs its Awake, which reads I() again.
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        EnsureResetRegistered();
        if (!instance) {
            instance = Platform::FindObjectOfType<T>();
            if (Platform::FindObjectsOfType<T>().size() > 1) {
                DebugLog(
                    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                    "Reopenning the scene might fix it.");
            } else if (!instance) {
                Platform::SceneObject* obj = Platform::SceneObject::Create("New Game Object");
                T* created = obj->AddComponent<T>();
                if (!instance) instance = created;
                obj->SetName("(singleton) " + Platform::TypeShortName<T>());
                DebugLog("[Singleton] An instance of " + Platform::TypeFullName<T>() + " is needed in the scene, so '" +
                         obj->ToString() + "' was created with DontDestroyOnLoad.");
            } else {
                DebugLog("[Singleton] Using instance already created: " + instance->ObjectName());
            }
        }
        return instance.Get();
    }

    // True when an active object of the loaded scenes holds a T.
    static bool HasCreated() { return Platform::FindObjectOfType<T>() != nullptr; }

protected:
    // Marks the held instance (not necessarily this component) to survive scene loads.
    void Awake() override {
        Behaviour::Awake();
        if (T* held = I()) Platform::SceneManager::DontDestroyOnLoad(held->Owner());
    }

    void OnDestroy() override {
        Behaviour::OnDestroy();
        EnsureResetRegistered();
        // Only the held instance's end (or the application's) closes the accessor; a stray
        // duplicate being destroyed leaves the held manager reachable.
        if (instance.Raw() == static_cast<const Platform::Behaviour*>(this) || Platform::Engine::IsQuitting())
            applicationIsQuitting = true;
    }

    static void DebugLog(const std::string& text) {
        if (IS_DEBUG_LOG) Platform::Log::Info(text);
    }

    static inline Platform::Ref<T> instance;
    static inline bool applicationIsQuitting = false;

private:
    static std::recursive_mutex& Mutex() {
        static std::recursive_mutex m;
        return m;
    }
    static void EnsureResetRegistered() {
        static bool registered = [] {
            Platform::RegisterReset([] {
                instance.Reset();
                applicationIsQuitting = false;
                IS_DEBUG_LOG = false;
            });
            return true;
        }();
        (void)registered;
    }
};

// A scene singleton whose instance stays with its scene (not kept across scene loads).
template <class T>
class SingleSceneSingleton : public SceneSingleton<T> {
protected:
    void Awake() override { Platform::Behaviour::Awake(); }
};

}  // namespace Orvane
