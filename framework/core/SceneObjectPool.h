#pragma once

#include <string>

#include "framework/core/ObjectPool.h"

namespace Orvane {

// A pool of plain scene objects that grows by five copies whenever it runs dry.
class SceneObjectPool : public ObjectPool<Platform::SceneObject> {
public:
    static constexpr int DEFAULT_SPAWN_SIZE = 5;

    // Fills the pool with `initializeSize` copies parked under a new root, itself under
    // `parent` or, without one, under the object of ObjectPoolManager.
    SceneObjectPool(Platform::SceneObject* asset, int initializeSize, Platform::SceneObject* parent = nullptr);

    // The oldest idle copy, still inactive (activating it is the caller's work). Null, with an
    // error, for a pool without a usable template.
    Platform::SceneObject* Get() override;
    // The same, counting in `skipped` the idle copies found destroyed on the way.
    Platform::SceneObject* Get(int& skipped);
    // Deactivates the object and parks it under the root (its local placement kept).
    void Recycle(Platform::SceneObject* asset) override;

    // Copies handed out: those made so far minus the idle ones.
    int ActiveCount() const { return MaxInitializeCount - IdleCount(); }

    // Copies made so far: the initial size plus 5 at each growth.
    int MaxInitializeCount = 0;
    // The key under which ObjectPoolManager holds this pool; empty elsewhere.
    std::string Name;
};

}  // namespace Orvane
