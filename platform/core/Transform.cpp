/*
 * Stores placement relative to the parent and works out world values by walking up the parent
 * links on each read, so moving a parent needs no update of its children. World setters convert
 * back to local values through the parent. SetParent keeps the child lists, the scene's root list
 * and the active state in step, while RebuildInPlace swaps a transform's type without changing its
 * address.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <new>

#include "platform/core/HierarchyVersion.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"

namespace Platform {

void* Transform::operator new(std::size_t size) {
    if (size > StorageSize) throw std::bad_alloc();
    return ::operator new(StorageSize);
}

void Transform::operator delete(void* p) { ::operator delete(p); }

// The global placement form has to be named, because the class's own operator new hides it.
Transform* Transform::CopyAt(void* storage) const { return ::new (storage) Transform(*this); }

// Slots from m_head on are the live children. A removed front child leaves a null slot behind
// instead of shifting the rest. With 100 children taken from the front, the first 50 slots are
// erased together once m_head reaches 50.
void ChildList::Remove(const Transform* t) {
    if (empty()) return;
    if (front() == t) {
        m_items[m_head++] = nullptr;
        // The taken slots are dropped once they are most of the list, so each costs once.
        if (m_head == m_items.size()) {
            m_items.clear();
            m_head = 0;
        } else if (m_head >= 32 && m_head * 2 >= m_items.size()) {
            m_items.erase(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(m_head));
            m_head = 0;
        }
        return;
    }
    // The front was ruled out above, so at least one live child is left after the pop.
    if (back() == t) {
        m_items.pop_back();
        return;
    }
    if (auto it = std::find(begin(), end(), t); it != end()) m_items.erase(it);
}

void ChildList::Insert(std::size_t index, Transform* t) {
    // The index counts live children, so m_head is added: with m_head 3, index 1 is slot 4. An
    // index past the end appends.
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(m_head + std::min(index, size())), t);
}

Transform* Transform::RebuildInPlace(Transform* old, Transform& model) {
    // `model` holds old's identity while old is torn down, so old's handles never read as dead.
    old->SwapIdentity(model);
    SceneObject* owner = old->m_owner;
    bool awake = old->m_awake;
    Vector3 position = old->m_localPosition, scale = old->m_localScale;
    Quaternion rotation = old->m_localRotation;
    Transform* parent = old->m_parent;
    // State is moved into locals first, as the destructor below ends the old object without
    // freeing its memory. The children's m_parent pointers are not rewritten, so the new transform
    // must stand at the same address.
    ChildList children = std::move(old->m_children);
    void* storage = old;
    old->~Transform();
    Transform* t = model.CopyAt(storage);
    // Hands the identity back from the model to the rebuilt transform.
    t->SwapIdentity(model);
    t->m_owner = owner;
    t->m_awake = awake;
    t->m_localPosition = position;
    t->m_localRotation = rotation;
    t->m_localScale = scale;
    t->m_parent = parent;
    t->m_children = std::move(children);
    return t;
}

void Transform::SetLocalPosition(Vector3 p) {
    m_localPosition = p;
    OnTransformChanged();
}
void Transform::SetLocalRotation(Quaternion q) {
    m_localRotation = q.Normalized();
    OnTransformChanged();
}
void Transform::SetLocalScale(Vector3 s) {
    m_localScale = s;
    OnTransformChanged();
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
    // The local matrix applies first, then the parent's, up to the root.
    return m_parent ? m_parent->LocalToWorldMatrix() * local : local;
}

Vector3 Transform::Position() const {
    return m_parent ? m_parent->LocalToWorldMatrix().MultiplyPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(Vector3 p) {
    m_localPosition = m_parent ? m_parent->WorldToLocalMatrix().MultiplyPoint(p) : p;
    OnTransformChanged();
}

Quaternion Transform::Rotation() const { return m_parent ? m_parent->Rotation() * m_localRotation : m_localRotation; }

void Transform::SetRotation(Quaternion q) {
    // Solves parent * local = q for local. The inverse must stand on the left, since quaternion
    // products depend on order.
    m_localRotation = (m_parent ? Quaternion::Inverse(m_parent->Rotation()) * q : q).Normalized();
    OnTransformChanged();
}

// Multiplies scales axis by axis and leaves rotation between levels out of account: (2,1,1) over
// (3,1,1) gives (6,1,1).
Vector3 Transform::LossyScale() const {
    return m_parent ? Vector3::Scale(m_parent->LossyScale(), m_localScale) : m_localScale;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    SceneObject* self = Owner();
    if (parent == m_parent || !self) return;
    // A cycle would keep Root and the recursive world getters from ever ending.
    if (parent && (parent == this || parent->IsChildOf(this))) {
        Log::Error("Transform::SetParent: '" + self->Name() + "' cannot be parented under its own child.");
        return;
    }
    // Active state, world placement and scene all depend on the old parent chain, so they are read
    // before the link is cut.
    bool wasActive = self->ActiveInHierarchy();
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();
    Scene* scene = self->GetScene();
    OnBeforeParentChange();

    if (m_parent) {
        m_parent->m_children.Remove(this);
    } else if (self->m_scene) {
        // Only roots carry m_scene, so it is cleared when the object goes under a parent.
        self->m_scene->RemoveRoot(self);
        self->m_scene = nullptr;
    }
    m_parent = parent;
    TouchHierarchy();
    if (parent) {
        parent->m_children.push_back(this);
    } else {
        Scene* target = scene ? scene : SceneManager::GetActiveScene();
        self->m_scene = target;
        if (target) target->AddRoot(self);
    }
    if (worldPositionStays) {
        m_localPosition = parent ? parent->WorldToLocalMatrix().MultiplyPoint(worldPos) : worldPos;
        m_localRotation = (parent ? Quaternion::Inverse(parent->Rotation()) * worldRot : worldRot).Normalized();
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        // A world scale of 6 under a parent scale of 2 becomes 3. Under a parent scale of 0 no
        // local value could restore it, so 6 is kept undivided.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        m_localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    OnAfterParentChange(worldPositionStays);
    OnTransformChanged();
    bool nowActive = self->ActiveInHierarchy();
    // Comes last, so that the hooks find the new links and placement in force.
    if (wasActive != nowActive) self->PropagateActivation(nowActive);
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return m_children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (m_parent) {
        auto& s = m_parent->m_children;
        return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
    }
    SceneObject* self = Owner();
    if (self && self->m_scene) {
        // A root knows its slot, which is its place once the list has no holes.
        auto& r = self->m_scene->GetRootGameObjects();
        if (self->m_rootIndex < r.size() && r[self->m_rootIndex] == self) return static_cast<int>(self->m_rootIndex);
        return static_cast<int>(std::find(r.begin(), r.end(), self) - r.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    SceneObject* self = Owner();
    if (m_parent) {
        auto& s = m_parent->m_children;
        // The object is taken out before the index is clamped, so the index is its final place: in
        // A, B, C, moving A to 1 gives B, A, C.
        s.Remove(this);
        index = std::clamp(index, 0, static_cast<int>(s.size()));
        s.Insert(static_cast<std::size_t>(index), this);
    } else if (self && self->m_scene) {
        Scene* scene = self->m_scene;
        scene->RemoveRoot(self);
        scene->AddRoot(self, index);
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// A transform counts as a child of itself here, and SetParent's check allows for that.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == other) return true;
    return false;
}

// Each part is matched against direct children only, and the first match in order is followed with
// no return to a later sibling of the same name. An empty path gives this transform, and a
// trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->m_children)
            if (c->Owner() && c->Owner()->Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

void Transform::DetachChildren() {
    // SetParent takes each child out of m_children, so the loop runs over a copy.
    std::vector<Transform*> children = m_children;
    for (Transform* c : children) c->SetParent(nullptr, true);
}

}  // namespace Platform
