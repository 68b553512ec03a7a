#include "framework/core/SceneObjectPool.h"

namespace Orvane {

SceneObjectPool::SceneObjectPool(Platform::SceneObject* asset, int initializeSize, Platform::SceneObject* parent) {
    Build(asset, initializeSize, parent);
    MaxInitializeCount = initializeSize;
}

Platform::SceneObject* SceneObjectPool::Get() {
    if (m_pool.empty()) {
        if (!CanSpawn()) {
            // Built from an empty template, or the template or root has gone since.
            Platform::Log::Error("[SceneObjectPool] - The asset you want to create ObjectPool is null.");
            return nullptr;
        }
        MaxInitializeCount += DEFAULT_SPAWN_SIZE;
        Spawn(DEFAULT_SPAWN_SIZE);
        if (m_pool.empty()) return nullptr;
    }
    return TakeIdle();
}

void SceneObjectPool::Recycle(Platform::SceneObject* asset) {
    if (!Platform::IsLive(asset)) return;
    Platform::SceneObject* root = m_root.Get();
    if (!root) {
        // Nowhere to park it: the pool was never built or its root has been destroyed.
        Platform::Log::Error("[SceneObjectPool] - The asset you want to create ObjectPool is null.");
        Platform::Object::Destroy(asset);
        return;
    }
    asset->SetActive(false);
    asset->GetTransform()->SetParent(root->GetTransform(), false);
    m_pool.emplace_back(asset);
}

}  // namespace Orvane
