#pragma once

#include <functional>

#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace Platform {

class Text;

// Draws a UI text's laid-out lines into `target`, inside `clip` (target pixels), tinted.
// `toPixels` maps a rectangle in the text's local space to target pixels. Real fonts draw their
// anti-aliased glyphs at the pixel size the mapping gives; the fixed-metric font draws a box
// per visible character.
void DrawTextLines(const Text& text, Texture2D& target, Rect clip, Color tint,
                   const std::function<Rect(Rect)>& toPixels);

}  // namespace Platform
