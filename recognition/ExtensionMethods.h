#pragma once

#include <memory>

#include "platform/render/Texture.h"

namespace ImageRecognition {

// Picture helpers of the recogniser. Pictures are RGBA32 textures, row 0 at the bottom.
struct ExtensionMethods {
    // A new width x height picture; each of its texels samples the source bilinearly at
    // (x / width, y / height). An empty size gives an empty picture.
    static std::shared_ptr<Platform::Texture2D> ResizeVersion(const Platform::Texture2D& picture, int width,
                                                              int height);
    // A new picture of the same size in grey: d = int((0.299 r + 0.587 g + 0.114 b) x 255) & 0xFF in single
    // precision, opaque. Transparent black counts as white, so an empty page reads as paper.
    static std::shared_ptr<Platform::Texture2D> GetGrayScaleVersion(const Platform::Texture2D& picture);
    // The grey value of a colour in single precision.
    static float Gray(const Platform::Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
};

}  // namespace ImageRecognition
