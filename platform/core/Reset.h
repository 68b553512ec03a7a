#pragma once

#include <functional>

namespace Platform {

// Every static that the game keeps (singletons, event holders, caches) registers how to
// return to a fresh run; Reset() destroys all objects without hooks, restores the clocks,
// scenes and routines, then runs those resets. Tests start from it.
void RegisterReset(std::function<void()> reset);
void Reset();

}  // namespace Platform
