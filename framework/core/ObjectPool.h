#pragma once

#include <deque>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"

namespace Orvane {

namespace detail {
// The object of ObjectPoolManager, default parent of every pool root (null once the
// manager is gone).
Platform::SceneObject* DefaultPoolParent();

template <class T>
Platform::SceneObject* PoolObjectOf(const T* t) {
    if constexpr (std::is_same_v<T, Platform::SceneObject>) {
        return const_cast<Platform::SceneObject*>(t);
    } else {
        return t ? t->Owner() : nullptr;
    }
}

template <class T>
T* PoolCopyOf(const T* t) {
    if constexpr (std::is_same_v<T, Platform::SceneObject>) {
        return Platform::SceneObject::Instantiate(t);
    } else {
        return Platform::SceneObject::Instantiate<T>(t);
    }
}
}  // namespace detail

// A pool of copies of one template (a scene object, or a component of one): idle copies
// wait in a queue, parked under a root object. Taking and parking are the subclass's:
// it calls Build from its own constructor, because filling the pool parks through its
// Recycle.
template <class T>
class ObjectPool {
    static_assert(std::is_same_v<T, Platform::SceneObject> || std::is_base_of_v<Platform::Component, T>,
                  "a pool holds scene objects or components");

public:
    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    virtual ~ObjectPool() = default;

    virtual T* Get() = 0;
    virtual void Recycle(T* asset) = 0;

    // Destroys the root and with it every idle copy. Copies handed out stay: one still under
    // the root is first moved to the scene root, keeping its world placement.
    void Destroy() {
        Platform::SceneObject* root = m_root.Get();
        if (!root) return;
        std::vector<Platform::Transform*> children = root->GetTransform()->Children();
        for (Platform::Transform* child : children) {
            Platform::SceneObject* o = child->Owner();
            bool idle = false;
            for (const auto& r : m_pool)
                if (detail::PoolObjectOf(r.Get()) == o) idle = true;
            if (!idle) child->SetParent(nullptr, true);
        }
        m_pool.clear();
        Platform::Object::Destroy(root);
    }

    Platform::SceneObject* Root() const { return m_root.Get(); }
    int IdleCount() const { return static_cast<int>(m_pool.size()); }
    // Built from a template and still able to make copies.
    bool CanSpawn() const { return m_built && m_asset && m_root; }

protected:
    void Build(T* asset, int initializeSize, Platform::SceneObject* parent) {
        if (!Platform::IsLive(asset)) {
            Platform::Log::Error("[SceneObjectPool] - The asset you want to create ObjectPool is null.");
            return;
        }
        m_asset = asset;
        if (!m_root) {
            Platform::SceneObject* root =
                Platform::SceneObject::Create("[SceneObjectPool] - " + detail::PoolObjectOf(asset)->Name());
            Platform::SceneObject* under = parent ? parent : detail::DefaultPoolParent();
            if (under) root->GetTransform()->SetParent(under->GetTransform(), false);
            m_root = root;
        }
        m_built = true;
        Spawn(initializeSize);
    }

    void Spawn(int spawnSize) {
        if (spawnSize < IdleCount()) {
            Platform::Log::Info(
                "[SceneObjectPool] - Don't need to spawn asset because there are enough asset in the pool.");
            return;
        }
        for (int i = 0; i < spawnSize; ++i) Create();
    }

    // Takes the oldest idle copy off the queue: null when the queue is empty or the copy was
    // destroyed while parked.
    T* TakeIdle() {
        if (m_pool.empty()) return nullptr;
        Platform::Ref<T> front = m_pool.front();
        m_pool.pop_front();
        return front.Get();
    }

    // The growth rule every pool shares: hands out the oldest live idle copy, skipping (and
    // counting in `skipped`) those destroyed while parked. When none is idle the pool grows by
    // `growBy` copies, adding them to `madeCount`, at most once per call, so a pool whose fresh
    // copies never survive ends with null instead of growing without end.
    T* TakeOrGrow(int growBy, int& madeCount, int& skipped) {
        bool grew = false;
        while (true) {
            if (m_pool.empty()) {
                if (grew || growBy <= 0 || !CanSpawn()) return nullptr;
                grew = true;
                madeCount += growBy;
                Spawn(growBy);
                continue;
            }
            if (T* copy = TakeIdle()) return copy;
            ++skipped;
        }
    }
    T* TakeOrGrow(int growBy, int& madeCount) {
        int skipped = 0;
        return TakeOrGrow(growBy, madeCount, skipped);
    }

    std::deque<Platform::Ref<T>> m_pool;
    Platform::Ref<Platform::SceneObject> m_root;
    Platform::Ref<T> m_asset;

private:
    void Create() {
        T* copy = m_asset ? detail::PoolCopyOf<T>(m_asset.Get()) : nullptr;
        if (copy) Recycle(copy);
    }

    bool m_built = false;
};

}  // namespace Orvane
