#include "services/audio/ZEBAudioTrackPool.h"

#include <algorithm>

namespace Tovasi::Audio {

ZEBAudioTrackPool::ZEBAudioTrackPool(ZEBAudioTrack* asset, int initializeSize, Platform::SceneObject* parent) {
    Build(asset, initializeSize, parent);
    MaxInitializeCount = initializeSize;
}

ZEBAudioTrack* ZEBAudioTrackPool::Get() { return TakeOrGrow(DEFAULT_SPAWN_SIZE, MaxInitializeCount); }

bool ZEBAudioTrackPool::IsIdle(const ZEBAudioTrack* track) const {
    return std::any_of(m_pool.begin(), m_pool.end(), [track](const auto& r) { return r.Get() == track; });
}

void ZEBAudioTrackPool::Recycle(ZEBAudioTrack* asset) {
    // A track is idle once: a second return, or one a channel still holds, would hand it to two owners.
    if (!Platform::IsLive(asset) || asset->IsHandling() || IsIdle(asset)) return;
    // New copies are made at the scene root; they are kept under the pool's root so that they
    // live as long as the manager.
    Platform::SceneObject* root = Root();
    if (root && asset->Owner() && asset->Owner()->Parent() != root)
        asset->GetTransform()->SetParent(root->GetTransform(), false);
    m_pool.emplace_back(asset);
}

}  // namespace Tovasi::Audio
