#include "services/audio/ZEBAudioTrackPool.h"

namespace Tovasi::Audio {

ZEBAudioTrackPool::ZEBAudioTrackPool(ZEBAudioTrack* asset, int initializeSize, Platform::SceneObject* parent) {
    Build(asset, initializeSize, parent);
    MaxInitializeCount = initializeSize;
}

ZEBAudioTrack* ZEBAudioTrackPool::Get() { return TakeOrGrow(DEFAULT_SPAWN_SIZE, MaxInitializeCount); }

void ZEBAudioTrackPool::Recycle(ZEBAudioTrack* asset) {
    if (!Platform::IsLive(asset)) return;
    // New copies are made at the scene root; they are kept under the pool's root so that they
    // live as long as the manager.
    Platform::SceneObject* root = Root();
    if (root && asset->Owner() && asset->Owner()->Parent() != root)
        asset->GetTransform()->SetParent(root->GetTransform(), false);
    m_pool.emplace_back(asset);
}

}  // namespace Tovasi::Audio
