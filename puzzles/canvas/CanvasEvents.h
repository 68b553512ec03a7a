#pragma once

#include "platform/core/Delegate.h"
#include "platform/math/Vector.h"

namespace Tovasi::Canvas {

// Authorable events with one float or one 2D vector argument.
using FloatEvent = Platform::Event<float>;
using PositionEvent = Platform::Event<Platform::Vector2>;

}  // namespace Tovasi::Canvas
