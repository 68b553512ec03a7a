#include "framework/core/SceneObjectPool.h"

namespace Orvane {

SceneObjectPool::SceneObjectPool(Platform::SceneObject* asset, int initializeSize, Platform::SceneObject* parent) {
    Build(asset, initializeSize, parent);
    MaxInitializeCount = initializeSize;
}

Platform::SceneObject* SceneObjectPool::Get() {
    int skipped = 0;
    return Get(skipped);
}

Platform::SceneObject* SceneObjectPool::Get(int& skipped) {
    Platform::SceneObject* copy = TakeOrGrow(DEFAULT_SPAWN_SIZE, MaxInitializeCount, skipped);
    // Built from an empty template, or the template or root has gone since.
    if (!copy && !CanSpawn())
        Platform::Log::Error("[SceneObjectPool] - The asset you want to create ObjectPool is null.");
    return copy;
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
