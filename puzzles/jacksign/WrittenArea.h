#pragma once

#include <memory>
#include <vector>

#include "platform/render/Texture.h"
#include "puzzles/canvas/CanvasController.h"
#include "puzzles/canvas/InputController.h"

namespace Tovasi::Puzzles {

// The part of the canvas's back layer that the strokes covered since the input's paint
// rectangle was last reset, as a new readable picture (empty when nothing was written). The
// rectangle is kept inside the layer.
std::shared_ptr<Platform::Texture2D> ReadWrittenArea(const Canvas::CanvasController& canvas,
                                                     const Canvas::ScreenCameraController& input);

// The signature check's features of a written picture: its grey version (kept in `grey` when
// given), described by a new HOG descriptor.
std::vector<double> DescribeWriting(const Platform::Texture2D& written,
                                    std::shared_ptr<Platform::Texture2D>* grey = nullptr);

}  // namespace Tovasi::Puzzles
