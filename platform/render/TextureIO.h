#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace Platform {

// Image files and textures. Files hold the top row first; texel (0, 0) is the bottom-left,
// so rows are flipped on the way in and out.
struct TextureIO {
    static std::vector<std::uint8_t> EncodeToPNG(const Texture2D& texture);
    static std::vector<std::uint8_t> EncodeToJPG(const Texture2D& texture, int quality = 75);
    // Replaces the texture's size and pixels with the image (PNG -> RGBA32, JPEG -> RGB24);
    // false, with an error line and the texture unchanged, for data that is not an image.
    static bool LoadImage(Texture2D& texture, std::span<const std::uint8_t> bytes, bool markNonReadable = false);
    static std::shared_ptr<Texture2D> LoadFile(const std::string& file);
    static bool SavePNG(const Texture2D& texture, const std::string& file);
};

}  // namespace Platform
