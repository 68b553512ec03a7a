#pragma once

#include <memory>

#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace Orvane {

// Converts between a sprite and a texture of its own.
class GraphicsHelper {
public:
    // The sprite's rectangle copied into a new RGBA32 texture (with mipmaps), applied.
    // Null for no sprite; throws when the sprite's texture cannot be read.
    static std::shared_ptr<Platform::Texture2D> Sprite2Texture(const Platform::Sprite* sprite);
    // A sprite over the whole texture, pivot at the bottom-left corner.
    static std::shared_ptr<Platform::Sprite> Texture2Sprite(std::shared_ptr<Platform::Texture2D> texture);
};

}  // namespace Orvane
