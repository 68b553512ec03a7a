/*
 * Keeps the run's scene records in one shared state and moves scenes in and out of its loaded
 * list. A load checks the whole file first, then makes or marks the record, builds and wakes the
 * objects, and announces the scene last, through FinishLoad. Additive loads, and loads asked for
 * while another scene is building, go through SceneLoadOperation, which takes the same steps on a
 * later frame. Unloading destroys the roots but keeps the record, so a held Scene pointer stays
 * readable until ResetScenes.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serial/ObjectTree.h"

namespace Platform {

Event<Scene*, LoadSceneMode> SceneManager::SceneLoaded;
Event<Scene*> SceneManager::SceneUnloaded;
Event<Scene*, Scene*> SceneManager::ActiveSceneChanged;

namespace {

struct SceneState {
    std::vector<std::unique_ptr<Scene>> all;  // every scene record of the run
    std::vector<Scene*> loaded;               // loaded scenes in load order, persistent excluded
    Scene* active = nullptr;
    Scene* persistent = nullptr;
    int nextHandle = 1;
    int building = 0;    // scenes being created right now (creation hooks may load more)
    float loadTime = 0;  // seconds an async load takes to reach 0.9
};

SceneState& SS() {
    static SceneState s;
    return s;
}

// A checked scene file, held by value so that a deferred load needs no second read.
struct ParsedScene {
    std::string name;
    std::string path;
    Json json;
};

// Whatever can refuse a scene is tested here; callers run it before they unload or create
// anything, so a false return leaves the loaded scenes as they were.
bool ParseSceneFile(const std::string& name, ParsedScene& out) {
    std::string rel = "Scenes/" + name + ".scene.json";
    if (!Resources::IsSafePath(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: bad scene name.");
        return false;
    }
    std::string file = Resources::FindSceneFile(name);
    auto text = file.empty() ? std::nullopt : Resources::ReadText(file);
    if (!text) {
        Log::Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings or the content "
                   "folder has no file " +
                   rel);
        return false;
    }
    if (!JsonUtility::Parse(*text, out.json, file) || !out.json.is_object()) {
        Log::Error("Scene '" + name + "' couldn't be loaded: " + rel + " is not a scene file.");
        return false;
    }
    // A tree nested deeper than the limit refuses the whole scene, before any object is made.
    if (auto it = out.json.find("objects"); it != out.json.end() && it->is_array())
        for (const Json& node : *it)
            if (ObjectTree::Depth(node) > ObjectTree::MaxDepth) {
                Log::Error("Scene '" + name + "' couldn't be loaded: " + rel + " nests children deeper than " +
                           std::to_string(ObjectTree::MaxDepth) + " levels.");
                return false;
            }
    out.name = name;
    out.path = rel;
    return true;
}

// Builds the scene's objects (detached, no hooks), then places and wakes them.
void BuildScene(Scene* scene, const Json& json) {
    // LoadScene reads this count to defer loads asked for by waking hooks. The destructor lowers
    // it even when an exception leaves the build.
    struct Building {
        Building() { ++SS().building; }
        ~Building() { --SS().building; }
    } building;
    JsonReadContext ctx;
    ctx.where = scene->Path();
    std::vector<SceneObject*> roots;
    if (auto it = json.find("objects"); it != json.end() && it->is_array())
        for (const Json& node : *it)
            if (SceneObject* root = ObjectTree::Build(node, ctx)) roots.push_back(root);
    // All roots are placed before the first hook runs, so an Awake under the first root can
    // already find objects under the last.
    for (SceneObject* r : roots) r->AttachToScene(scene);
    ObjectTree::Resolve(ctx, roots, false);
    // Weak handles, since a hook under one root may destroy another root that has yet to wake.
    std::vector<Ref<SceneObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (SceneObject* o = r.Get(); o && o->ActiveInHierarchy()) o->PropagateActivation(true);
}

// Walks a copy of the root list, because each DestroyImmediate takes its root out of the scene,
// and tests handles, because a hook may destroy other roots on the way.
void DestroyRoots(Scene* scene) {
    auto roots = scene->GetRootGameObjects();
    std::vector<Ref<SceneObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (SceneObject* o = r.Get()) Object::DestroyImmediate(o);
}

}  // namespace

// Inserts among the live roots, or appends when the index is negative or not below RootCount. A
// root already in this list keeps its place.
void Scene::AddRoot(SceneObject* o, int index) {
    if (o->m_rootIndex < m_roots.size() && m_roots[o->m_rootIndex] == o) return;
    if (index < 0 || index >= RootCount()) {
        o->m_rootIndex = m_roots.size();
        m_roots.push_back(o);
        return;
    }
    // The index counts live roots, so holes are closed first: slots A, null, B with index 1 become
    // A, B, and the new root lands between them. Roots from there on are then renumbered.
    Compact();
    m_roots.insert(m_roots.begin() + index, o);
    for (size_t i = static_cast<size_t>(index); i < m_roots.size(); ++i) m_roots[i]->m_rootIndex = i;
}

void Scene::RemoveRoot(SceneObject* o) {
    size_t i = o->m_rootIndex;
    // The remembered slot counts only if this list holds the object there, so removing an object
    // that is no root of this scene does nothing.
    if (i >= m_roots.size() || m_roots[i] != o) return;
    o->m_rootIndex = SceneObject::NO_ROOT_INDEX;
    if (i + 1 == m_roots.size()) {
        m_roots.pop_back();
        // Holes before the last root go with it, so a list that isn't empty ends in a live root:
        // removing B from A, null, B leaves just A and no holes.
        while (!m_roots.empty() && !m_roots.back()) {
            m_roots.pop_back();
            --m_holes;
        }
        return;
    }
    m_roots[i] = nullptr;
    ++m_holes;
}

void Scene::ClearRoots() {
    // Slots left in objects are told apart by the list itself, so they need no reset here.
    m_roots.clear();
    m_holes = 0;
}

// Const because reading the root list calls it. Live entries slide down in place, since the write
// slot can't pass the one being read: A, null, B becomes A, B, and B's index drops from 2 to 1.
void Scene::Compact() const {
    if (!m_holes) return;
    size_t out = 0;
    for (SceneObject* o : m_roots)
        if (o) {
            o->m_rootIndex = out;
            m_roots[out++] = o;
        }
    m_roots.resize(out);
    m_holes = 0;
}

// Loads the parsed scene once activation is allowed, no earlier than the next frame. Progress
// rises with the load time up to 0.9. A deferred synchronous load comes with its scene record.
class SceneLoadOperation : public AsyncOperation {
public:
    ParsedScene parsed;
    LoadSceneMode mode = LoadSceneMode::Single;
    Scene* scene = nullptr;
    float loadTime = 0;

    bool Advance() override {
        m_elapsed += Time::UnscaledDeltaTime();
        bool loaded = loadTime <= 0 || m_elapsed >= loadTime;
        // With a load time of 2 seconds, 0.5 elapsed gives 0.225. A load time of zero counts as
        // loaded and so skips the division.
        SetProgress(loaded ? 0.9f : 0.9f * m_elapsed / loadTime);
        if (!loaded || !allowSceneActivation) return false;
        // A deferred LoadScene already gave this record to its caller, so that same one becomes
        // loaded; an async load gets its record only now.
        if (scene)
            SceneManager::MarkLoaded(scene);
        else
            scene = SceneManager::NewScene(parsed.name, parsed.path);
        if (mode == LoadSceneMode::Single) {
            // The new scene is in the loaded list by now, so UnloadScene still finds a scene to
            // make active. The loop needs a copy because UnloadScene erases from that list.
            for (Scene* s : std::vector<Scene*>(SS().loaded))
                if (s != scene) SceneManager::UnloadScene(s);
        }
        BuildScene(scene, parsed.json);
        SceneManager::FinishLoad(scene, mode);
        return true;
    }

private:
    float m_elapsed = 0;
};

// `all` owns the record until ResetScenes; the raw pointer stays valid as the vector grows,
// because its elements are unique_ptrs.
Scene* SceneManager::NewScene(const std::string& name, const std::string& path, bool loaded) {
    auto& s = SS();
    auto scene = std::make_unique<Scene>();
    scene->m_name = name;
    scene->m_path = path;
    scene->m_handle = s.nextHandle++;
    Scene* raw = scene.get();
    s.all.push_back(std::move(scene));
    if (loaded) MarkLoaded(raw);
    return raw;
}

void SceneManager::MarkLoaded(Scene* scene) {
    if (scene->m_loaded) return;
    scene->m_loaded = true;
    SS().loaded.push_back(scene);
}

// An additive load becomes active only if no loaded scene is. The objects' waking hooks have run
// by now; ActiveSceneChanged comes next and SceneLoaded last.
void SceneManager::FinishLoad(Scene* scene, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single || !SS().active || !SS().active->IsLoaded()) SetActiveScene(scene);
    SceneLoaded.Invoke(scene, mode);
}

// Makes an empty loaded scene when none is active, without raising ActiveSceneChanged, so objects
// created before any load have a scene to join.
Scene* SceneManager::GetActiveScene() {
    auto& s = SS();
    if (!s.active) {
        s.active = NewScene("Untitled", "");
    }
    return s.active;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->IsLoaded() || scene == SS().persistent) return false;
    Scene* old = SS().active;
    SS().active = scene;
    // The new scene is already set when listeners run, and the old one may be null. Choosing the
    // active scene again succeeds without an event.
    if (old != scene) ActiveSceneChanged.Invoke(old, scene);
    return true;
}

Scene* SceneManager::CreateScene(const std::string& name) { return NewScene(name, ""); }

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    ParsedScene parsed;
    if (!ParseSceneFile(name, parsed)) return nullptr;
    if (mode == LoadSceneMode::Additive || SS().building > 0) {
        // Created on the next frame, never in the middle of a scene that is waking.
        auto op = std::make_shared<SceneLoadOperation>();
        op->parsed = std::move(parsed);
        op->mode = mode;
        // The name is read from op->parsed because `parsed` has been moved from. The record starts
        // out pending, and Advance marks it loaded.
        op->scene = NewScene(op->parsed.name, op->parsed.path, false);
        AsyncOperation::Schedule(op);
        return op->scene;
    }
    if (mode == LoadSceneMode::Single) {
        // With no active scene yet this makes the default one, so a first load also has a scene to
        // unload.
        GetActiveScene();
        for (Scene* s : std::vector<Scene*>(SS().loaded)) UnloadScene(s);
    }
    Scene* scene = NewScene(parsed.name, parsed.path);
    BuildScene(scene, parsed.json);
    FinishLoad(scene, mode);
    return scene;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<SceneLoadOperation>();
    if (!ParseSceneFile(name, op->parsed)) return nullptr;
    op->mode = mode;
    // Copied when the load is asked for, so a later SetLoadTime doesn't change a load under way.
    op->loadTime = SS().loadTime;
    AsyncOperation::Schedule(op);
    return op;
}

// NaN, infinity and negative values become 0.
void SceneManager::SetLoadTime(float seconds) { SS().loadTime = std::isfinite(seconds) && seconds > 0 ? seconds : 0; }

float SceneManager::LoadTime() { return SS().loadTime; }

bool SceneManager::UnloadScene(Scene* scene) {
    auto& s = SS();
    if (!scene || !scene->IsLoaded() || scene == s.persistent) return false;
    // Destroy hooks run while the scene still reads as loaded and sits in the list.
    DestroyRoots(scene);
    scene->m_loaded = false;
    scene->ClearRoots();
    s.loaded.erase(std::remove(s.loaded.begin(), s.loaded.end(), scene), s.loaded.end());
    if (s.active == scene) {
        // The earliest loaded scene takes over. When none remains, active stays null, no event is
        // raised, and the next GetActiveScene makes a fresh one.
        s.active = s.loaded.empty() ? nullptr : s.loaded.front();
        if (s.active) ActiveSceneChanged.Invoke(scene, s.active);
    }
    SceneUnloaded.Invoke(scene);
    return true;
}

bool SceneManager::UnloadScene(const std::string& name) { return UnloadScene(GetSceneByName(name)); }

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    return UnloadSceneAsync(GetSceneByName(name));
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    if (!scene || !scene->IsLoaded()) return nullptr;
    // UnloadScene checks the scene again when the operation runs, so one unloaded in the meantime
    // is left alone and the operation still completes.
    struct UnloadOp : AsyncOperation {
        Scene* scene = nullptr;
        bool Advance() override {
            SceneManager::UnloadScene(scene);
            return true;
        }
    };
    auto op = std::make_shared<UnloadOp>();
    op->scene = scene;
    AsyncOperation::Schedule(op);
    return op;
}

// The first loaded scene wins when names repeat; pending scenes and the persistent one aren't
// searched.
Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (Scene* s : SS().loaded)
        if (s->Name() == name) return s;
    return nullptr;
}

int SceneManager::SceneCount() {
    GetActiveScene();  // there is always a scene
    return static_cast<int>(SS().loaded.size());
}

Scene* SceneManager::GetSceneAt(int index) {
    GetActiveScene();
    auto& l = SS().loaded;
    return index >= 0 && index < static_cast<int>(l.size()) ? l[static_cast<size_t>(index)] : nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    GetActiveScene();
    std::vector<Scene*> out = SS().loaded;
    if (SS().persistent) out.push_back(SS().persistent);
    return out;
}

// Kept out of `loaded`, so a single load, which unloads what that list holds, passes it by.
Scene* SceneManager::PersistentScene() {
    auto& s = SS();
    if (!s.persistent) {
        auto scene = std::make_unique<Scene>();
        scene->m_name = "DontDestroyOnLoad";
        scene->m_handle = s.nextHandle++;
        scene->m_loaded = true;
        s.persistent = scene.get();
        s.all.push_back(std::move(scene));
    }
    return s.persistent;
}

void SceneManager::DontDestroyOnLoad(SceneObject* obj) {
    if (!obj) return;
    // Only a root can move; a child survives with its root.
    while (SceneObject* p = obj->Parent()) obj = p;
    Scene* target = PersistentScene();
    if (obj->m_scene == target) return;
    // Leave the old list before joining the new one: the object remembers a single slot, and
    // AddRoot overwrites it.
    if (obj->m_scene) obj->m_scene->RemoveRoot(obj);
    obj->m_scene = target;
    target->AddRoot(obj);
}

// Frees the records without raising events, so Scene pointers from before are invalid afterwards.
// nextHandle keeps counting, which keeps handles distinct across resets.
void SceneManager::ResetScenes() {
    auto& s = SS();
    s.loaded.clear();
    s.all.clear();
    s.active = nullptr;
    s.persistent = nullptr;
    s.building = 0;
    s.loadTime = 0;
    SceneLoaded.Clear();
    SceneUnloaded.Clear();
    ActiveSceneChanged.Clear();
}

}  // namespace Platform
