#pragma once

#include "platform/math/Vector.h"

namespace Platform {

class RectTransform;

// Places a screen point in `rect`'s local space: straight through for overlay canvases, along the
// canvas camera's ray onto the rectangle's plane otherwise. False when the ray misses the plane.
bool ScreenToRectLocal(const RectTransform* rect, Vector2 screen, Vector2& local);

}  // namespace Platform
