/*
 * Copies the pixels a sprite covers into a texture of their own, and in the other direction wraps
 * a texture in a sprite that spans it, answering a null argument with null both ways.
 */
#include "framework/util/GraphicsHelper.h"

#include <stdexcept>

namespace Orvane {

std::shared_ptr<Platform::Texture2D> GraphicsHelper::Sprite2Texture(const Platform::Sprite* sprite) {
    if (!sprite) return nullptr;
    Platform::Texture2D* source = sprite->TextureRaw();
    if (!source || !source->IsReadable())
        throw std::runtime_error("Texture '" + (source ? source->Name() : std::string("(none)")) +
                                 "' is not readable.");
    // The casts drop any fraction, so an x of 10.8 starts the copy at column 10.
    Platform::Rect r = sprite->GetRect();
    const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
    const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
    auto texture = std::make_shared<Platform::Texture2D>(w, h, Platform::TextureFormat::RGBA32, true);
    std::vector<Platform::Color> pixels = source->GetPixels(x, y, w, h);
    texture->SetPixels(0, 0, w, h, pixels);
    texture->Apply();
    return texture;
}

std::shared_ptr<Platform::Sprite> GraphicsHelper::Texture2Sprite(std::shared_ptr<Platform::Texture2D> texture) {
    if (!texture) return nullptr;
    // The size has to be read here, because the std::move in the next statement may leave texture
    // null.
    Platform::Rect rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    return Platform::Sprite::Create(std::move(texture), rect, Platform::Vector2(0, 0));
}

}  // namespace Orvane
