#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Delegate.h"

namespace Platform {

class SceneObject;

enum class LoadSceneMode { Single = 0, Additive = 1 };

// A loaded scene: an ordered list of root objects. Scene records stay valid for the run;
// an unloaded scene reads IsLoaded() false and holds no objects.
class Scene {
public:
    const std::string& Name() const { return m_name; }
    const std::string& Path() const { return m_path; }
    int Handle() const { return m_handle; }
    bool IsLoaded() const { return m_loaded; }
    const std::vector<SceneObject*>& GetRootGameObjects() const {
        if (m_holes) Compact();
        return m_roots;
    }
    int RootCount() const { return static_cast<int>(m_roots.size() - m_holes); }

private:
    friend class SceneManager;
    friend class SceneObject;
    friend class Transform;
    friend class Engine;
    void AddRoot(SceneObject* o, int index = -1);
    void RemoveRoot(SceneObject* o);
    void ClearRoots();
    // Closes the holes left by removed roots, keeping the order.
    void Compact() const;
    std::string m_name;
    std::string m_path;
    int m_handle = 0;
    bool m_loaded = false;
    // Each root knows its slot, so adding and removing one costs the same at any count; a
    // removed root leaves a hole (null) that the next read of the list closes.
    mutable std::vector<SceneObject*> m_roots;
    mutable size_t m_holes = 0;
};

// Scenes from content files "Scenes/NAME.scene.json", loaded singly or additively, at once or
// over frames; a persistent scene keeps objects that survive scene loads.
class SceneManager {
public:
    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* CreateScene(const std::string& name);
    // A single load replaces the loaded scenes at once; an additive one, or any load asked while
    // a scene is being created (from a creation hook), creates its objects on the next frame: the
    // returned record reads IsLoaded() false until then. Null when the file is missing or broken.
    static Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads over frames: progress rises with the load time (SetLoadTime) up to 0.9, where it is
    // held while activation is not allowed; done no earlier than the next frame. Null when the
    // scene file is missing or broken.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static bool UnloadScene(Scene* scene);
    static bool UnloadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    // Seconds of unscaled time an async scene load takes to reach 0.9 (0: the next frame). Lets a
    // run or a test play a loading screen as a slow device shows it.
    static void SetLoadTime(float seconds);
    static float LoadTime();
    static Scene* GetSceneByName(const std::string& name);
    // Loaded scenes, the persistent one excluded.
    static int SceneCount();
    static Scene* GetSceneAt(int index);
    // Every loaded scene, the persistent one last.
    static std::vector<Scene*> LoadedScenes();
    static Scene* PersistentScene();
    static void DontDestroyOnLoad(SceneObject* obj);

    static Event<Scene*, LoadSceneMode> SceneLoaded;
    static Event<Scene*> SceneUnloaded;
    static Event<Scene*, Scene*> ActiveSceneChanged;

    // Engine internals.
    static void ResetScenes();

private:
    friend class SceneLoadOperation;
    static Scene* NewScene(const std::string& name, const std::string& path, bool loaded = true);
    // Makes a pending scene record (from a deferred load) a loaded scene.
    static void MarkLoaded(Scene* scene);
    static void FinishLoad(Scene* scene, LoadSceneMode mode);
};

}  // namespace Platform
