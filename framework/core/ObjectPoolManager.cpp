/*
 * Keeps scene object pools under string keys, hands out activated objects and takes them back. A
 * map owns the pools, while a second list remembers the keys in creation order for the printout;
 * the two are always changed together. Lookups go through Find, which answers null while
 * m_poolsCreated is unset, and Awake sets it after emptying both containers.
 */
#include "framework/core/ObjectPoolManager.h"

namespace Orvane {

namespace detail {
Platform::SceneObject* DefaultPoolParent() {
    ObjectPoolManager* manager = ObjectPoolManager::I();
    // With a null answer and no explicit parent, ObjectPool::Build leaves the pool root
    // unparented.
    return manager ? manager->Owner() : nullptr;
}
}  // namespace detail

void ObjectPoolManager::Awake() {
    SceneSingleton::Awake();
    m_pools.clear();
    m_order.clear();
    m_poolsCreated = true;
}

SceneObjectPool* ObjectPoolManager::Find(const std::string& key) const {
    if (!m_poolsCreated) return nullptr;
    auto it = m_pools.find(key);
    return it == m_pools.end() ? nullptr : it->second.get();
}

bool ObjectPoolManager::HasPool(const std::string& key) const { return Find(key) != nullptr; }

void ObjectPoolManager::AddPool(const std::string& key, Platform::SceneObject* asset, int initializeSize,
                                Platform::SceneObject* parent) {
    // The first pool under a key wins: a second call with the same key changes nothing, even with
    // another asset or size.
    if (!m_poolsCreated || HasPool(key) || !Platform::IsLive(asset)) return;
    auto pool = std::make_unique<SceneObjectPool>(asset, initializeSize, parent);
    pool->Name = key;
    m_pools.emplace(key, std::move(pool));
    m_order.push_back(key);
}

Platform::SceneObject* ObjectPoolManager::Get(const std::string& key) {
    SceneObjectPool* pool = Find(key);
    if (!pool) {
        Platform::Log::Warning("[SceneObjectPoolManager] - Don't have pool for key '" + key +
                               "' yet, need to create one first.");
        return nullptr;
    }
    // Copies destroyed while parked are skipped and counted; a pool that can no longer make
    // copies, or whose fresh batch is all gone, answers null.
    int skipped = 0;
    Platform::SceneObject* obj = pool->Get(skipped);
    // One message covers the whole call: if two destroyed copies were passed over before a live
    // one, it reports a count of 2 and the live copy is still returned.
    if (skipped > 0)
        Platform::Log::Error("[SceneObjectPoolManager] - Object inside pool is null, Key:" + key +
                             ", Count:" + std::to_string(skipped));
    if (obj) obj->SetActive(true);
    return obj;
}

void ObjectPoolManager::Recycle(const std::string& key, Platform::SceneObject* asset) {
    if (!Platform::IsLive(asset)) {
        Platform::Log::Warning("[SceneObjectPoolManager] - Recycle object is null: " + key);
        return;
    }
    if (SceneObjectPool* pool = Find(key)) {
        pool->Recycle(asset);
        return;
    }
    Platform::Log::Warning("[SceneObjectPoolManager] - Don't have pool for key '" + key +
                           "' yet, destroy the asset directly");
    // Without a pool there is nowhere to park the object, so it is destroyed. This also happens to
    // copies handed out before Clear and recycled after it, unless the key has been added again.
    Platform::Object::Destroy(asset);
}

void ObjectPoolManager::Clear() {
    // Pools are destroyed explicitly because ObjectPool's own destructor leaves the root object in
    // the scene. Destroy removes the root with its idle copies, while copies already handed out
    // stay.
    for (auto& [key, pool] : m_pools) pool->Destroy();
    m_pools.clear();
    m_order.clear();
}

int ObjectPoolManager::GetInitializeSize(const std::string& key) const {
    SceneObjectPool* pool = Find(key);
    // An unknown key gives 0, so the result alone does not tell whether a pool exists; HasPool
    // does.
    return pool ? pool->MaxInitializeCount : 0;
}

void ObjectPoolManager::PrintPoolObjectActiveCount() const {
    int active = 0, made = 0;
    std::string lines;
    for (const std::string& key : m_order) {
        // The lookup cannot miss, since AddPool lists a key right after storing its pool and Clear
        // empties both.
        const SceneObjectPool& pool = *m_pools.at(key);
        active += pool.ActiveCount();
        made += pool.MaxInitializeCount;
        // An active count of 3 with a MaxInitializeCount of 10 adds "key: 3/10" to the text and 3
        // and 10 to the totals.
        lines += key + ": " + std::to_string(pool.ActiveCount()) + "/" + std::to_string(pool.MaxInitializeCount) + "\n";
    }
    Platform::Log::Info("Total: " + std::to_string(active) + "/" + std::to_string(made));
    Platform::Log::Info(lines);
}

}  // namespace Orvane
