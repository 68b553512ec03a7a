#pragma once

#include "platform/serial/Reflect.h"

namespace Tovasi::UI {

// Where the in-game notebook is. Puzzle only locks the notebook where it stands: a puzzle record
// asks for it when the puzzle lives inside the book.
enum class NotebookState { Icon = 0, Open = 1, Hidden = 2, Getting = 3, Puzzle = 4 };
PLATFORM_ENUM(NotebookState, Icon, Open, Hidden, Getting, Puzzle)

}  // namespace Tovasi::UI
