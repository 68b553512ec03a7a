/*
 * Takes objects through creation, activation, destruction and copying. The engine holds the owning
 * pointers while scenes and parent transforms hold raw ones, so each step has to keep these in
 * agreement. Copying builds a whole tree without hooks, fills in its fields, places it, and then
 * lets PropagateActivation wake it from the top down. Walks that call hooks go over weak Refs,
 * because a hook may destroy or switch what comes next. Changes to parents or components call
 * TouchHierarchy, which tells caches to start again.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/HierarchyVersion.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/routines/Routine.h"

namespace Platform {

// The transform takes slot 0 of m_components, where AttachComponent and CloneTree expect it. It is
// marked awake from the start, so activation sends it no Awake.
SceneObject::SceneObject(std::string name) {
    SetName(std::move(name));
    auto t = std::make_unique<Transform>();
    ComponentTypes::Ensure<Transform>();
    t->m_owner = this;
    t->m_awake = true;
    m_transform = t.get();
    m_components.push_back(std::move(t));
    TouchHierarchy();
}

SceneObject::~SceneObject() { TouchHierarchy(); }

namespace {
std::uint64_t g_hierarchyVersion = 0;  // main thread only, as the hierarchy is
}  // namespace

std::uint64_t HierarchyVersion() { return g_hierarchyVersion; }
void TouchHierarchy() { ++g_hierarchyVersion; }

// The returned pointer doesn't own the object, which the engine takes over before it joins a
// scene. A null scene means the active one, made on demand.
SceneObject* SceneObject::Create(std::string name, Scene* scene) {
    std::unique_ptr<SceneObject> obj(new SceneObject(std::move(name)));
    SceneObject* raw = obj.get();
    Engine::AddSceneObject(std::move(obj));
    Scene* target = scene ? scene : SceneManager::GetActiveScene();
    raw->m_scene = target;
    if (target) target->AddRoot(raw);
    return raw;
}

// Takes ownership and returns the pointer to use from here on, which for a transform is not the
// one passed in. With runHooks false, or on an inactive object, the component stays asleep until
// PropagateActivation reaches it.
Component* SceneObject::AttachComponent(std::unique_ptr<Component> component, bool runHooks) {
    if (!component) return nullptr;
    TouchHierarchy();
    Component* raw = component.get();
    raw->m_owner = this;
    if (auto* t = dynamic_cast<Transform*>(raw)) {
        // A derived transform (a UI rect) takes the place of the object's transform in that
        // transform's own memory: every pointer and handle to it stays valid.
        Transform* old = m_transform;
        (void)m_components[0].release();
        // The slot gave up ownership first, because the rebuilt transform lives in the old one's
        // memory and the slot must not free it. The passed component is just the source and is
        // freed on return.
        Transform* rebuilt = Transform::RebuildInPlace(old, *t);
        m_components[0].reset(rebuilt);
        m_transform = rebuilt;
        return rebuilt;
    }
    m_components.push_back(std::move(component));
    auto* behaviour = dynamic_cast<Behaviour*>(raw);
    // Done for inactive objects too; registration doesn't wait for the component to wake.
    if (behaviour) Engine::RegisterBehaviour(behaviour);
    if (runHooks && ActiveInHierarchy()) {
        ComponentHooks::Awake(raw);  // a failing creation hook reaches the caller
        // Awake may have enabled the component already, and the flag prevents a second OnEnable.
        if (raw->IsAlive() && raw->IsEnabledSelf() && !raw->m_enabledInvoked) ComponentHooks::Enable(raw);
        if (behaviour && raw->IsAlive()) Engine::QueueStart(behaviour);
    }
    return raw;
}

Component* SceneObject::AddComponentByName(const std::string& typeName) {
    const ComponentTypeInfo* info = ComponentTypes::FindByName(typeName);
    // A known type without a create function is refused like an unknown one.
    if (!info || !info->create) {
        Log::Error("AddComponent: unknown component type '" + typeName + "'", this);
        return nullptr;
    }
    return AttachComponent(info->create());
}

// One inactive ancestor switches off all that is below it, and a destroyed object reads as
// inactive whatever its flags say.
bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->Parent())
        if (!o->m_activeSelf) return false;
    return IsAlive();
}

SceneObject* SceneObject::Parent() const {
    Transform* p = m_transform ? m_transform->Parent() : nullptr;
    return p ? p->Owner() : nullptr;
}

// LinkChild sets no scene on the child, so the answer is read from the root.
Scene* SceneObject::GetScene() const {
    const SceneObject* o = this;
    while (SceneObject* p = o->Parent()) o = p;
    return o->m_scene;
}

std::string SceneObject::HierarchyPath() const {
    std::string path = Name();
    for (const SceneObject* p = Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

void SceneObject::SetLayer(int layer) {
    if (!IsValidLayer(layer)) {
        Log::Error("A game object can only be in one layer. The layer needs to be in the range [0...31]", this);
        return;
    }
    m_layer = layer;
}

std::string SceneObject::ToString() const { return Name() + " (SceneObject)"; }

// Hooks follow the effective state, not the flag. Under an inactive parent just the flag changes,
// and the parent's own activation acts on it later.
void SceneObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    bool was = ActiveInHierarchy();
    m_activeSelf = active;
    bool now = ActiveInHierarchy();
    if (was != now) PropagateActivation(now);
}

// Wakes or puts to sleep this object's components in order, then its children. The flags must be
// set beforehand: if nowActive differs from ActiveInHierarchy, the walk stops after the first live
// component.
void SceneObject::PropagateActivation(bool nowActive) {
    if (Engine::Resetting()) return;
    Ref<SceneObject> self(this);
    std::vector<Ref<Component>> comps;
    // A snapshot, since hooks may add or remove components while the loop runs; what a hook adds
    // is not part of this walk.
    for (auto& c : m_components) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.Get();
        if (!c) continue;
        if (nowActive) {
            // Guard keeps a throwing hook from ending the walk, whereas AttachComponent lets a
            // failing Awake through. A component that is awake already goes straight to OnEnable.
            if (!c->m_awake) Engine::Guard(c, "Awake", [c] { ComponentHooks::Awake(c); });
            if (!r) continue;
            if (c->IsEnabledSelf() && !c->m_enabledInvoked)
                Engine::Guard(c, "OnEnable", [c] { ComponentHooks::Enable(c); });
            if (auto* b = dynamic_cast<Behaviour*>(c); b && r) Engine::QueueStart(b);
        } else {
            if (c->m_enabledInvoked) Engine::Guard(c, "OnDisable", [c] { ComponentHooks::Disable(c); });
            if (auto* b = dynamic_cast<Behaviour*>(c); b && r) Routines::StopAll(b);
        }
        // A hook may have switched this object back; stop walking an object that changed.
        if (!self || ActiveInHierarchy() != nowActive) return;
    }
    std::vector<Ref<SceneObject>> children;
    for (Transform* t : m_transform->Children()) children.emplace_back(t->Owner());
    // A child whose own flag is off was inactive before and stays so, so its branch is skipped.
    // The effective state is asked again because a hook in an earlier sibling may have changed it.
    for (auto& r : children)
        if (SceneObject* o = r.Get(); o && o->m_activeSelf && o->ActiveInHierarchy() == nowActive)
            o->PropagateActivation(nowActive);
}

// Sends OnDisable, stops routines and pending invokes, sends OnDestroy to a component that has
// been awake, then frees it. During an engine reset it is freed without hooks.
void SceneObject::RemoveComponent(Component* c) {
    if (!c || c == m_transform) {
        if (c) Log::Error("Can't destroy Transform component of '" + Name() + "'.", this);
        return;
    }
    auto it = std::find_if(m_components.begin(), m_components.end(), [c](const auto& p) { return p.get() == c; });
    if (it == m_components.end()) return;
    if (!Engine::Resetting()) {
        Ref<Component> ref(c);
        if (c->m_enabledInvoked) Engine::Guard(c, "OnDisable", [c] { ComponentHooks::Disable(c); });
        if (auto* b = dynamic_cast<Behaviour*>(c)) {
            Routines::StopAll(b);
            Routines::CancelInvokes(b);
        }
        if (ref && c->m_awake) Engine::Guard(c, "OnDestroy", [c] { ComponentHooks::Destroy(c); });
        if (!ref) return;
        // Hooks may have changed the component list, which makes the earlier iterator invalid, so
        // the component is looked up again.
        it = std::find_if(m_components.begin(), m_components.end(), [c](const auto& p) { return p.get() == c; });
        if (it == m_components.end()) return;
    }
    // Out of the list before it is freed, so its destructor can't meet itself there.
    std::unique_ptr<Component> dying = std::move(*it);
    m_components.erase(it);
    TouchHierarchy();
    dying.reset();
}

// Gathers the tree, sends OnDisable through all of it, then OnDestroy through all of it, and only
// then detaches and frees. A parent's OnDestroy therefore comes after its children's OnDisable.
void SceneObject::DestroyNow() {
    if (!IsAlive() || m_destroying) return;
    // Set before any hook runs, so a hook that destroys this object again returns at once; the
    // walk below sets it on the descendants too.
    m_destroying = true;
    std::vector<Ref<SceneObject>> tree;
    std::vector<SceneObject*> stack{this};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        tree.emplace_back(o);
        o->m_destroying = true;
        auto& ch = o->m_transform->Children();
        // Pushed in reverse so that they pop in child order: a root with children A and B is
        // listed as root, A, what is under A, then B.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->Owner());
    }
    if (!Engine::Resetting()) {
        for (auto& r : tree) {
            SceneObject* o = r.Get();
            if (!o) continue;
            std::vector<Ref<Component>> comps;
            for (auto& c : o->m_components) comps.emplace_back(c.get());
            for (auto& cr : comps) {
                Component* c = cr.Get();
                if (!c) continue;
                if (c->m_enabledInvoked) Engine::Guard(c, "OnDisable", [c] { ComponentHooks::Disable(c); });
                if (auto* b = dynamic_cast<Behaviour*>(c)) {
                    Routines::StopAll(b);
                    Routines::CancelInvokes(b);
                }
            }
        }
        for (auto& r : tree) {
            SceneObject* o = r.Get();
            if (!o) continue;
            std::vector<Ref<Component>> comps;
            for (auto& c : o->m_components) comps.emplace_back(c.get());
            for (auto& cr : comps)
                if (Component* c = cr.Get(); c && c->m_awake)
                    Engine::Guard(c, "OnDestroy", [c] { ComponentHooks::Destroy(c); });
        }
    }
    if (!IsAlive()) return;
    // Detach the root of the destroyed tree, then release every object of it.
    if (Transform* p = m_transform->Parent()) {
        p->m_children.Remove(m_transform);
        TouchHierarchy();
        m_transform->m_parent = nullptr;
    } else if (m_scene) {
        m_scene->RemoveRoot(this);
        m_scene = nullptr;
    }
    // Holds the released objects until the whole tree is marked dead, so no destructor runs while
    // a Ref to another part of the tree still reads as live.
    std::vector<std::unique_ptr<SceneObject>> owned;
    for (auto& r : tree)
        if (SceneObject* o = r.Get()) {
            o->MarkDead();
            for (auto& c : o->m_components) c->MarkDead();
            TouchHierarchy();
            owned.push_back(Engine::ReleaseSceneObject(o));
        }
    owned.clear();
}

// Returns the first active match, scenes in load order and the persistent one last. A plain name
// is searched depth first under each root. A path must start at a root: "A/B/C" picks a root named
// A and asks its transform for "B/C".
SceneObject* SceneObject::Find(const std::string& nameOrPath) {
    size_t slash = nameOrPath.find('/');
    for (Scene* s : SceneManager::LoadedScenes()) {
        for (SceneObject* root : s->GetRootGameObjects()) {
            if (slash != std::string::npos) {
                std::string first = nameOrPath.substr(0, slash);
                if (root->Name() != first || !root->ActiveInHierarchy()) continue;
                Transform* t = root->GetTransform()->Find(nameOrPath.substr(slash + 1));
                if (t && t->Owner()->ActiveInHierarchy()) return t->Owner();
                continue;
            }
            std::vector<SceneObject*> stack{root};
            while (!stack.empty()) {
                SceneObject* o = stack.back();
                stack.pop_back();
                // Nothing below an inactive object can be active, so its whole branch is dropped.
                if (!o->ActiveInHierarchy()) continue;
                if (o->Name() == nameOrPath) return o;
                auto& ch = o->GetTransform()->Children();
                for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->Owner());
            }
        }
    }
    return nullptr;
}

// Unlike Create, leaves the object without scene or parent; the caller places it with LinkChild or
// AttachToScene.
SceneObject* SceneObject::CreateDetached(std::string name) {
    std::unique_ptr<SceneObject> obj(new SceneObject(std::move(name)));
    SceneObject* raw = obj.get();
    Engine::AddSceneObject(std::move(obj));
    return raw;
}

// Writes both ends of the link and runs no hooks. It doesn't take the child out of an earlier
// parent or scene, so it suits objects that are still detached.
void SceneObject::LinkChild(SceneObject* child) {
    child->m_transform->m_parent = m_transform;
    TouchHierarchy();
    m_transform->m_children.push_back(child->m_transform);
}

void SceneObject::AttachToScene(Scene* scene) {
    m_scene = scene;
    if (scene) scene->AddRoot(this);
}

SceneObject* SceneObject::Instantiate(const SceneObject* original, Transform* parent, bool worldPositionStays) {
    return InstantiateMapped(original, parent, worldPositionStays, nullptr);
}

// Returns null when the copy is refused or when the copy's own hooks destroy it. A caller that
// passes mapOut gets the source-to-copy map, to which this adds its entries.
SceneObject* SceneObject::InstantiateMapped(const SceneObject* original, Transform* parent, bool worldPositionStays,
                                            std::unordered_map<Object*, Object*>* mapOut) {
    if (!original || !original->IsAlive()) {
        Log::Error("Instantiate: the object you want to instantiate is null.");
        return nullptr;
    }
    // A tree whose creation hooks copy that same tree again would be copied without end: an
    // object that is being copied, or a copy still waking, cannot be copied from inside that.
    static std::vector<const SceneObject*> waking;
    if (std::find(waking.begin(), waking.end(), original) != waking.end()) {
        Log::Error("Instantiate: '" + original->Name() +
                       "' is being copied already; a template cannot copy the tree that contains it. Refused.",
                   original);
        return nullptr;
    }
    std::unordered_map<Object*, Object*> localMap;
    std::unordered_map<Object*, Object*>& map = mapOut ? *mapOut : localMap;
    ClonePairs pairs;
    SceneObject* copy = CloneTree(original, map, pairs);
    // Gives null for an object without a copy in the map, such as one outside the tree; copyFields
    // decides what to do with it.
    ObjectRemap remap = [&map](Object* o) -> Object* {
        auto it = map.find(o);
        return it == map.end() ? nullptr : it->second;
    };
    // Fields wait until the whole tree exists, so a parent's reference to a child copied after it
    // already has an entry in the map.
    for (auto& [src, dst] : pairs) {
        const ComponentTypeInfo* info = ComponentTypes::Find(typeid(*src));
        if (info && info->copyFields) info->copyFields(*src, *dst, remap);
        // Copied before waking, so a behaviour disabled in the source isn't enabled in the copy.
        if (auto* sb = dynamic_cast<const Behaviour*>(src)) static_cast<Behaviour*>(dst)->m_enabled = sb->Enabled();
    }
    copy->SetName(original->Name() + "(Clone)");

    // Place the copy, still without hooks, then wake it as a whole.
    bool srcActive = copy->m_activeSelf;
    // Reads as inactive while it is placed, even under an active parent; the source's own flag
    // comes back before the waking test.
    copy->m_activeSelf = false;
    Transform* t = copy->m_transform;
    if (parent) {
        t->SetParent(parent, false);
        // Carries over world position and rotation; no scale is set here.
        if (worldPositionStays) {
            t->SetPosition(original->GetTransform()->Position());
            t->SetRotation(original->GetTransform()->Rotation());
        }
    } else {
        copy->AttachToScene(SceneManager::GetActiveScene());
        // Without a parent, local placement is world placement, so the source's world values go
        // straight in. A source at local 1 under an unrotated, unscaled parent at 10 gives a copy
        // at 11.
        t->m_localPosition = original->GetTransform()->Position();
        t->m_localRotation = original->GetTransform()->Rotation();
    }
    copy->m_activeSelf = srcActive;
    if (copy->ActiveInHierarchy()) {
        // Cuts the list back on leaving, even by an exception. Copies of other trees made by hooks
        // nest: the outer one grows it from 0 to 2, an inner one from 2 to 4 and back to 2.
        struct Waking {
            std::vector<const SceneObject*>& list;
            size_t size;
            ~Waking() { list.resize(size); }
        } guard{waking, waking.size()};
        waking.push_back(original);
        waking.push_back(copy);
        Ref<SceneObject> result(copy);
        copy->PropagateActivation(true);
        return result.Get();
    }
    return copy;
}

// Copies `src` and what is below it, with components still at their created values. `map` records
// which copy stands for which source, and `pairs` lists the components whose fields the caller has
// yet to copy.
SceneObject* SceneObject::CloneTree(const SceneObject* src, std::unordered_map<Object*, Object*>& map,
                                    ClonePairs& pairs) {
    SceneObject* o = CreateDetached(src->Name());
    o->m_layer = src->m_layer;
    o->m_tag = src->m_tag;
    o->m_activeSelf = src->m_activeSelf;
    map[const_cast<SceneObject*>(src)] = o;
    const auto& comps = src->m_components;
    for (size_t i = 0; i < comps.size(); ++i) {
        const Component* c = comps[i].get();
        if (!c->IsAlive()) continue;
        if (i == 0) {
            // The transform: a derived one (a UI rect) is copied as a component, the placement directly.
            if (typeid(*c) != typeid(Transform))
                if (auto copy = c->CloneComponent({})) o->AttachComponent(std::move(copy), false);
            // Read after AttachComponent, which sets m_transform again when it puts a derived
            // transform in.
            Transform* dt = o->m_transform;
            const Transform* st = src->m_transform;
            dt->m_localPosition = st->m_localPosition;
            dt->m_localRotation = st->m_localRotation;
            dt->m_localScale = st->m_localScale;
            map[const_cast<Component*>(c)] = dt;
            // A plain transform is finished with the three values above; a derived one has fields
            // of its own left to copy.
            if (typeid(*c) != typeid(Transform)) pairs.emplace_back(c, dt);
            continue;
        }
        const ComponentTypeInfo* info = ComponentTypes::Find(typeid(*c));
        if (!info || !info->create) {
            // The copy goes on without this component, and references to it turn null, as it has
            // no entry in the map.
            Log::Error("Instantiate: component " + DottedName(typeid(*c)) + " cannot be copied.", src);
            continue;
        }
        Component* copy = o->AttachComponent(info->create(), false);
        map[const_cast<Component*>(c)] = copy;
        pairs.emplace_back(c, copy);
    }
    // LinkChild appends, so the copies keep the sibling order of the source.
    for (Transform* child : src->m_transform->Children()) o->LinkChild(CloneTree(child->Owner(), map, pairs));
    return o;
}

}  // namespace Platform
