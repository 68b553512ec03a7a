#pragma once

#include "platform/serial/Reflect.h"
#include "storydata/records/StoryTypes.h"

namespace Tovasi::Puzzles {

// What a preview click area of a puzzle stands for.
enum class PuzzlePreviewType { Unknown = 0, Interactable = 1, Background = 2 };
PLATFORM_ENUM(PuzzlePreviewType, Unknown, Interactable, Background)

}  // namespace Tovasi::Puzzles
