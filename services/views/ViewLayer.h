#pragma once

#include "platform/serial/Reflect.h"

namespace Tovasi {

// One view of the screen stack, as a bit of a set.
enum class ViewLayer { UI = 1, Cinema = 2, Puzzle = 4, Panoramic = 8 };
PLATFORM_ENUM(ViewLayer, UI, Cinema, Puzzle, Panoramic)

}  // namespace Tovasi
