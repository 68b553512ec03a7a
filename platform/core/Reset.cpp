/*
 * Resets the engine first, then runs the registered callbacks in registration order; the list is a
 * function-local static, so registering during static initialisation works.
 */
#include "platform/core/Reset.h"

#include <vector>

#include "platform/core/Engine.h"

namespace Platform {

namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

void RegisterReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void Reset() {
    Engine::ResetState();
    auto resets = Resets();  // a reset may register another
    for (auto& r : resets) r();
}

}  // namespace Platform
