#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentTypes.h"
#include "platform/core/Transform.h"

namespace Platform {

class Scene;

// An object of a scene: a transform, components, an active flag, a layer and a tag.
// Scene objects and their components are owned by the engine; hold them through Ref.
class SceneObject : public Object {
public:
    // A new active object at the root of the active scene (or of `scene`).
    static SceneObject* Create(std::string name = "New Game Object", Scene* scene = nullptr);
    ~SceneObject() override;

    Transform* GetTransform() const { return m_transform; }

    template <class T>
    T* AddComponent() {
        ComponentTypes::Ensure<T>();
        return static_cast<T*>(AttachComponent(std::unique_ptr<Component>(new T())));
    }
    // Adds a component made elsewhere (by type name, from authored content).
    Component* AttachComponent(std::unique_ptr<Component> component, bool runHooks = true);
    Component* AddComponentByName(const std::string& typeName);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : m_transform->Children())
            if (auto* t = child->Owner()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->Parent())
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    void SetActive(bool active);
    // Operations that authored events may call on a scene object.
    static void Bind(BindTable& b) { b("SetActive", &SceneObject::SetActive); }
    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const;

    int Layer() const { return m_layer; }
    // Layers are 0..31 (bits of a layer mask); another value is refused with an error.
    void SetLayer(int layer);
    static bool IsValidLayer(int layer) { return layer >= 0 && layer <= 31; }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return m_tag == tag; }

    SceneObject* Parent() const;
    // The scene of this object's root.
    Scene* GetScene() const;
    // "Root/Child/Leaf" from the scene root.
    std::string HierarchyPath() const;

    std::string ToString() const override;

    // The first active object with this name, or a path "A/B" from a root, across loaded scenes.
    static SceneObject* Find(const std::string& nameOrPath);

    // Deep copy of the object tree: a new object (named with "(Clone)") under `parent` or at the
    // root of the active scene, active when the original is active. References between
    // objects and components inside the tree point at their copies.
    static SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr,
                                    bool worldPositionStays = false);
    // Copies the tree of the component's object and returns the copy of that component.
    template <class T>
    static T* Instantiate(const T* component, Transform* parent = nullptr, bool worldPositionStays = false) {
        if (!component || !component->Owner()) {
            Instantiate(static_cast<const SceneObject*>(nullptr), parent, worldPositionStays);  // logs
            return nullptr;
        }
        std::unordered_map<Object*, Object*> map;
        if (!InstantiateMapped(component->Owner(), parent, worldPositionStays, &map)) return nullptr;
        auto it = map.find(const_cast<Object*>(static_cast<const Object*>(component)));
        return it == map.end() ? nullptr : dynamic_cast<T*>(it->second);
    }
    // Instantiate, also giving the map from original objects and components to their copies.
    static SceneObject* InstantiateMapped(const SceneObject* original, Transform* parent, bool worldPositionStays,
                                          std::unordered_map<Object*, Object*>* mapOut);

    // Engine internals: objects built without hooks (copies, authored trees) are made
    // detached, linked, placed, then woken as a whole.
    void DestroyNow() override;
    void RemoveComponent(Component* c);
    static SceneObject* CreateDetached(std::string name);
    void LinkChild(SceneObject* child);
    void AttachToScene(Scene* scene);
    void SetActiveSelfRaw(bool active) { m_activeSelf = active; }
    // Runs enable/awake or disable hooks over the subtree after its active-in-hierarchy changed.
    void PropagateActivation(bool nowActive);

private:
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class Engine;
    SceneObject(std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : m_transform->Children()) child->Owner()->CollectInChildren(out, includeInactive);
    }

    using ClonePairs = std::vector<std::pair<const Component*, Component*>>;
    static SceneObject* CloneTree(const SceneObject* src, std::unordered_map<Object*, Object*>& map, ClonePairs& pairs);

    std::vector<std::unique_ptr<Component>> m_components;
    Transform* m_transform = nullptr;
    Scene* m_scene = nullptr;  // set on roots only
    static constexpr size_t NO_ROOT_INDEX = static_cast<size_t>(-1);
    size_t m_rootIndex = NO_ROOT_INDEX;  // slot in m_scene's root list
    bool m_activeSelf = true;
    int m_layer = 0;
    std::string m_tag = "Untagged";
    bool m_destroying = false;
};

template <class T>
T* Component::GetComponent() const {
    return m_owner ? m_owner->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return m_owner ? m_owner->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_owner ? m_owner->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return m_owner ? m_owner->GetComponentInParent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_owner ? m_owner->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}

}  // namespace Platform
