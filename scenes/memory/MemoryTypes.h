#pragma once

#include "platform/serial/Reflect.h"

namespace Tovasi::Panoramics {

// The state of a memory character; each state may have its own timeline.
enum class MemoryNPCState { Lock = -1, Normal = 0, Portal = 1, Memory_Normal = 10, Memory_Last = 11 };
PLATFORM_ENUM(MemoryNPCState, Lock, Normal, Portal, Memory_Normal, Memory_Last)

}  // namespace Tovasi::Panoramics
