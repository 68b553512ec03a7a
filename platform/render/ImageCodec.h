#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Platform {

// An 8-bit image as image files hold it: rows top first, 1 (grey), 3 (RGB) or 4 (RGBA)
// channels per pixel.
struct DecodedImage {
    int width = 0;
    int height = 0;
    int channels = 4;
    std::vector<std::uint8_t> pixels;
};

// PNG and JPEG through libpng and libjpeg. Decoding refuses images wider or taller than
// MAX_SIDE or with more than MAX_PIXELS pixels (the game's largest pictures are well below),
// so a small hostile file cannot demand a huge buffer.
struct ImageCodec {
    static constexpr std::int64_t MAX_SIDE = 8192;
    static constexpr std::int64_t MAX_PIXELS = std::int64_t(4096) * 4096;

    static bool IsPng(std::span<const std::uint8_t> bytes);
    static bool IsJpeg(std::span<const std::uint8_t> bytes);

    // PNG decodes to RGBA, JPEG to RGB (grey JPEGs too).
    static bool Decode(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error);
    static bool DecodePng(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error);
    static bool DecodeJpeg(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error);

    static bool EncodePng(const DecodedImage& image, std::vector<std::uint8_t>& out, std::string& error);
    // The same from rows given top first (each `width` x `channels` bytes), so a caller can
    // hand over its own rows in any order without copying them.
    static bool EncodePngRows(int width, int height, int channels, const std::uint8_t* const* rows,
                              std::vector<std::uint8_t>& out, std::string& error);
    // `quality` 1..100; an alpha channel is dropped.
    static bool EncodeJpeg(const DecodedImage& image, int quality, std::vector<std::uint8_t>& out, std::string& error);
};

}  // namespace Platform
