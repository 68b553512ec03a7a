#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace Platform {

enum class Space { World = 0, Self = 1 };

class Transform;

// A transform's children, in order. Taking away the first or the last child costs the same
// however many siblings there are, so the children of one parent destroyed in order (or in
// reverse) cost the same each.
class ChildList {
public:
    using const_iterator = std::vector<Transform*>::const_iterator;
    const_iterator begin() const { return m_items.begin() + static_cast<std::ptrdiff_t>(m_head); }
    const_iterator end() const { return m_items.end(); }
    std::reverse_iterator<const_iterator> rbegin() const { return std::make_reverse_iterator(end()); }
    std::reverse_iterator<const_iterator> rend() const { return std::make_reverse_iterator(begin()); }
    std::size_t size() const { return m_items.size() - m_head; }
    bool empty() const { return size() == 0; }
    Transform* operator[](std::size_t i) const { return m_items[m_head + i]; }
    Transform* front() const { return m_items[m_head]; }
    Transform* back() const { return m_items.back(); }
    operator std::vector<Transform*>() const { return {begin(), end()}; }

    void push_back(Transform* t) { m_items.push_back(t); }
    // Takes `t` out, keeping the order of the rest.
    void Remove(const Transform* t);
    // Puts `t` at `index` (at most size()).
    void Insert(std::size_t index, Transform* t);

private:
    std::vector<Transform*> m_items;
    std::size_t m_head = 0;  // slots before it are children already taken away
};

// Placement of a scene object: local position, rotation and scale relative to the parent,
// and the ordered list of children.
class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override = default;

    Vector3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 p);
    Quaternion LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(Quaternion q);
    Vector3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vector3 s);
    Vector3 LocalEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 Position() const;
    void SetPosition(Vector3 p);
    Quaternion Rotation() const;
    void SetRotation(Quaternion q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }

    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocalMatrix().MultiplyPoint(p); }
    Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(Rotation()) * d; }

    // Moves along this object's own axes unless told to use world axes, as the engine does.
    void Translate(Vector3 delta, Space relativeTo = Space::Self) {
        SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
    }
    void Rotate(Vector3 euler, Space relativeTo = Space::Self) {
        Quaternion q = Quaternion::Euler(euler);
        if (relativeTo == Space::Self)
            SetLocalRotation(m_localRotation * q);
        else
            SetRotation(q * Rotation());
    }

    Transform* Parent() const { return m_parent; }
    // Moves this object under `parent` (or to the root of its scene when null). With
    // `worldPositionStays` the world placement is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root() const;
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    const ChildList& Children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    // Child by path ("Panel/Button"), relative to this transform.
    Transform* Find(std::string_view path) const;
    void DetachChildren();

    // Called when the placement changes; lets derived transforms keep caches.
    virtual void OnTransformChanged() {}
    // Called by SetParent before and after the parent changes (the local or world placement is
    // already kept as asked): derived transforms that lay out against their parent use it.
    virtual void OnBeforeParentChange() {}
    virtual void OnAfterParentChange(bool /*worldPositionStays*/) {}
    // Authored trees call this top-down once every parent link stands, for placement that is
    // relative to the parent (a UI rect's anchored position).
    virtual void ApplyAuthoredPlacement() {}

    // Every transform is allocated with room for any derived transform, so a plain one can be
    // rebuilt as a derived one (a UI rect) in its own memory: pointers and handles to an
    // object's transform never dangle.
    static constexpr std::size_t StorageSize = 256;
    static void* operator new(std::size_t size);
    static void operator delete(void* p);
    // Engine internal: rebuilds `old` as a copy of the derived transform `model` in old's memory,
    // keeping its identity (handles, instance id), owner, placement, parent and children.
    static Transform* RebuildInPlace(Transform* old, Transform& model);

protected:
    // A copy of this transform, of its own type, made in `storage` (StorageSize bytes).
    virtual Transform* CopyAt(void* storage) const;

private:
    friend class SceneObject;
    Vector3 m_localPosition{};
    Quaternion m_localRotation{};
    Vector3 m_localScale{1, 1, 1};
    Transform* m_parent = nullptr;
    ChildList m_children;
};

}  // namespace Platform
