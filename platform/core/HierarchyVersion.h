#pragma once

#include <cstdint>

namespace Platform {

// A number that changes whenever any object's parent or set of components changes, or an
// object or component is made or goes: caches of what the hierarchy above an object holds keep
// the number they were filled at and start again when it has moved.
std::uint64_t HierarchyVersion();
void TouchHierarchy();

}  // namespace Platform
