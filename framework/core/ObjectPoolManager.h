#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/SceneObjectPool.h"
#include "framework/core/SceneSingleton.h"

namespace Orvane {

// Named pools of scene objects; its object is also the default parent of every pool root.
class ObjectPoolManager : public SceneSingleton<ObjectPoolManager> {
public:
    bool HasPool(const std::string& key) const;
    // Adds a pool unless the key exists or the template is empty.
    void AddPool(const std::string& key, Platform::SceneObject* asset, int initializeSize,
                 Platform::SceneObject* parent = nullptr);
    // An active copy from the pool of `key`, or null (with a warning) when there is no such pool.
    Platform::SceneObject* Get(const std::string& key);
    // Parks the object in the pool of `key`; without such a pool the object is destroyed.
    void Recycle(const std::string& key, Platform::SceneObject* asset);
    // Destroys every pool's root and idle copies and forgets the pools.
    void Clear();
    int GetInitializeSize(const std::string& key) const;
    // Logs "Total: used/made" and one "key: used/made" line per pool.
    void PrintPoolObjectActiveCount() const;

protected:
    void Awake() override;

private:
    SceneObjectPool* Find(const std::string& key) const;

    bool m_poolsCreated = false;
    // Pools by key, and the keys in the order they were added (the report's order).
    std::unordered_map<std::string, std::unique_ptr<SceneObjectPool>> m_pools;
    std::vector<std::string> m_order;
};

}  // namespace Orvane
