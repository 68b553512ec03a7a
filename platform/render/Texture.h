#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/render/Color.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Reflect.h"

namespace Platform {

// Axis-aligned rectangle: position is the minimum corner (bottom-left in texture space).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    float xMin() const { return std::min(x, x + width); }
    float yMin() const { return std::min(y, y + height); }
    float xMax() const { return std::max(x, x + width); }
    float yMax() const { return std::max(y, y + height); }
    Vector2 Position() const { return {x, y}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 Min() const { return {xMin(), yMin()}; }
    Vector2 Max() const { return {xMax(), yMax()}; }

    // Half-open on the maximum edges, as the engine's Contains.
    bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    bool operator==(const Rect&) const = default;

    template <class V>
    void Reflect(V& v) {
        v("x", x);
        v("y", y);
        v("width", width);
        v("height", height);
    }
};

enum class TextureFormat {
    Alpha8 = 1,
    RGB24 = 3,
    RGBA32 = 4,
    RGBAFloat = 20,
};
PLATFORM_ENUM(TextureFormat, Alpha8, RGB24, RGBA32, RGBAFloat)

enum class FilterMode {
    Point = 0,
    Bilinear = 1,
    Trilinear = 2,
};
PLATFORM_ENUM(FilterMode, Point, Bilinear, Trilinear)

enum class TextureWrapMode {
    Repeat = 0,
    Clamp = 1,
    Mirror = 2,
    MirrorOnce = 3,
};
PLATFORM_ENUM(TextureWrapMode, Repeat, Clamp, Mirror, MirrorOnce)

// Bytes per texel of a format.
int BytesPerPixel(TextureFormat format);

// Base of all textures (pixel textures, render textures). Sampling settings are public fields,
// as the engine's properties are plain get/set.
class Texture : public Asset {
public:
    ~Texture() override = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    Vector2 TexelSize() const { return {Width() > 0 ? 1.0f / Width() : 0.0f, Height() > 0 ? 1.0f / Height() : 0.0f}; }
    // Changes each time the content changes; lets caches of derived data notice.
    uint32_t UpdateCount() const { return m_updateCount; }
    void IncrementUpdateCount() { ++m_updateCount; }

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    int anisoLevel = 1;

protected:
    uint32_t m_updateCount = 0;
};

// A texture with a real pixel buffer held on the CPU. Texel (0, 0) is the bottom-left and rows
// run upward; image files (top row first) are flipped when they are read or written.
//
// Alpha8 textures read back as white with the stored alpha, so they tint like a mask.
class Texture2D : public Texture {
public:
    Texture2D() : Texture2D(0, 0) {}
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false,
              bool linear = false);
    ~Texture2D() override = default;

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    TextureFormat Format() const { return m_format; }
    bool MipChain() const { return m_mipChain; }
    bool Linear() const { return m_linear; }
    int MipmapCount() const;
    // Pixels may be read and written; cleared by Apply(.., makeNoLongerReadable = true).
    bool IsReadable() const { return m_readable; }
    void SetReadable(bool readable) { m_readable = readable; }

    // Texel at (x, y); coordinates outside the texture are clamped or repeated by the wrap mode.
    Color GetPixel(int x, int y) const;
    // Writes are ignored outside the texture.
    void SetPixel(int x, int y, Color c);
    // A column or row index brought inside the texture by the wrap mode, as GetPixel does.
    int WrapX(int x) const { return WrapCoord(x, m_width); }
    int WrapY(int y) const { return WrapCoord(y, m_height); }
    // Bilinear sample at uv in [0, 1]; texel centres at (i + 0.5) / width.
    Color GetPixelBilinear(float u, float v) const;

    // All texels, row by row from the bottom.
    std::vector<Color> GetPixels() const;
    // A block; parts outside the texture read by the wrap mode.
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    // Writes all texels; logs an error and changes nothing when the count does not match.
    void SetPixels(std::span<const Color> colors);
    void SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors);
    std::vector<Color32> GetPixels32() const;
    void SetPixels32(std::span<const Color32> colors);
    void SetPixels32(int x, int y, int blockWidth, int blockHeight, std::span<const Color32> colors);
    // Sets every texel. Filling a texture that holds nothing but that colour costs nothing, so
    // a target cleared every frame and never drawn into is not rewritten.
    void Fill(Color c);

    // The stored bytes, row by row from the bottom (RGBAFloat as native floats). Write through
    // the span before the next Fill: a fill of the colour the texture already held throughout
    // is skipped, and asking for the span is what tells the texture it may have changed.
    std::span<uint8_t> GetRawTextureData() {
        m_uniform = false;  // the caller may write through it
        return m_data;
    }
    std::span<const uint8_t> GetRawTextureData() const { return m_data; }
    // Replaces the bytes; false (and nothing changed) when the size does not match.
    bool LoadRawTextureData(std::span<const uint8_t> bytes);

    // Marks the pixels as uploaded.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    // New size (and format); the content is cleared to transparent black.
    bool Reinitialize(int width, int height);
    bool Reinitialize(int width, int height, TextureFormat format, bool mipChain = false);
    bool Resize(int width, int height) { return Reinitialize(width, height); }
    bool Resize(int width, int height, TextureFormat format, bool mipChain = false) {
        return Reinitialize(width, height, format, mipChain);
    }

    // Copies a block from another texture (formats may differ).
    void CopyPixelsFrom(const Texture2D& src, int srcX, int srcY, int w, int h, int dstX, int dstY);

private:
    int WrapCoord(int i, int size) const;
    Color ReadTexel(int x, int y) const;
    void WriteTexel(int x, int y, Color c);
    void WriteTexel32(int x, int y, Color32 c);

    int m_width = 0;
    int m_height = 0;
    TextureFormat m_format = TextureFormat::RGBA32;
    bool m_mipChain = false;
    bool m_linear = false;
    bool m_readable = true;
    // Every texel holds the same bytes (after a fill or a resize, until the next write).
    bool m_uniform = false;
    std::vector<uint8_t> m_data;
};

// Loading "PATH.png" / "PATH.jpg" under Resources: defined beside the image codecs (TextureIO.cpp).
template <>
struct ResourceLoader<Texture2D> {
    static std::shared_ptr<Texture2D> Load(const std::string& path);
};

}  // namespace Platform
