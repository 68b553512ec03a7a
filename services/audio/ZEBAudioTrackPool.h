#pragma once

#include "framework/core/ObjectPool.h"
#include "services/audio/ZEBAudioTrack.h"

namespace Tovasi::Audio {

// The one pool of tracks shared by every channel: 5 at start, 5 more whenever it runs dry.
// Copies are never destroyed.
class ZEBAudioTrackPool : public Orvane::ObjectPool<ZEBAudioTrack> {
public:
    static constexpr int DEFAULT_SPAWN_SIZE = 5;

    ZEBAudioTrackPool(ZEBAudioTrack* asset, int initializeSize, Platform::SceneObject* parent);

    ZEBAudioTrack* Get() override;
    void Recycle(ZEBAudioTrack* asset) override;
    bool IsIdle(const ZEBAudioTrack* track) const;

    int MaxInitializeCount = 0;
};

}  // namespace Tovasi::Audio
