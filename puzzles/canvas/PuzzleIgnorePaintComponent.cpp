/*
 * Registers a marker component that carries no data or behaviour of its own.
 */
#include "puzzles/canvas/PuzzleIgnorePaintComponent.h"

#include "platform/serial/Register.h"

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleIgnorePaintComponent)
