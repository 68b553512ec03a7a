#include "recognition/ExtensionMethods.h"

#include <cstdint>

namespace ImageRecognition {

using Platform::Color;
using Platform::Color32;
using Platform::Texture2D;

std::shared_ptr<Texture2D> ExtensionMethods::ResizeVersion(const Texture2D& picture, int width, int height) {
    if (width <= 0 || height <= 0) return std::make_shared<Texture2D>(0, 0);
    auto out = std::make_shared<Texture2D>(width, height);
    std::vector<Color> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] = picture.GetPixelBilinear(
                static_cast<float>(x) / static_cast<float>(width), static_cast<float>(y) / static_cast<float>(height));
    out->SetPixels(pixels);
    return out;
}

namespace {

std::uint8_t GreyByte(Color c) {
    if (c.r == 0.0f && c.g == 0.0f && c.b == 0.0f && c.a == 0.0f) c = Color(1.0f, 1.0f, 1.0f, 1.0f);
    const float scaled = ExtensionMethods::Gray(c) * 255.0f;
    // The integer part keeps its low byte, as a byte cast of the integer does; a value no
    // integer holds (only float pictures can give one) counts as 0.
    const bool fits = scaled > -2147483648.0f && scaled < 2147483648.0f;
    return static_cast<std::uint8_t>((fits ? static_cast<std::int32_t>(scaled) : 0) & 0xFF);
}

}  // namespace

std::shared_ptr<Texture2D> ExtensionMethods::GetGrayScaleVersion(const Texture2D& picture) {
    const int w = picture.Width(), h = picture.Height();
    auto out = std::make_shared<Texture2D>(w, h);
    if (picture.Format() == Platform::TextureFormat::RGBA32) {
        // Bytes in and out: the same values as reading and writing colours, without the per-texel lookups.
        std::vector<Color32> pixels = picture.GetPixels32();
        for (Color32& p : pixels) {
            const std::uint8_t d = GreyByte(p);
            p = Color32(d, d, d, 255);
        }
        out->SetPixels32(pixels);
        return out;
    }
    std::vector<Color> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float v = static_cast<float>(GreyByte(picture.GetPixel(x, y))) / 255.0f;
            pixels[static_cast<std::size_t>(y) * w + x] = Color(v, v, v, 1.0f);
        }
    out->SetPixels(pixels);
    return out;
}

}  // namespace ImageRecognition
