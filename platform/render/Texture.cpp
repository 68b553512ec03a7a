/*
 * Stores a texture as one tightly packed byte array, row y = 0 first, and converts between its
 * format and Color or Color32 on access. Single reads wrap their coordinates and single writes
 * outside the texture are dropped; both then go through unchecked texel helpers, while block
 * operations copy whole rows where the layouts match. Two pieces of state run through it:
 * m_uniform, true only while all texels are known to hold the same bytes, which lets Fill skip
 * work, and m_updateCount, which Reinitialize and Apply raise but pixel writes do not.
 */
#include "platform/render/Texture.h"

#include <cmath>
#include <cstring>

#include "platform/log/Log.h"

namespace Platform {

int BytesPerPixel(TextureFormat format) {
    switch (format) {
        case TextureFormat::Alpha8:
            return 1;
        case TextureFormat::RGB24:
            return 3;
        case TextureFormat::RGBA32:
            return 4;
        // Four 4-byte floats. Fill's 16-byte scratch buffer relies on this being the largest size.
        case TextureFormat::RGBAFloat:
            return 16;
    }
    return 4;
}

// The format and mip flag are set first, so they hold even when Reinitialize refuses a negative
// size.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, bool linear)
    : m_format(format), m_mipChain(mipChain), m_linear(linear) {
    Reinitialize(width, height, format, mipChain);
}

// Counts halvings of the longer side down to 1: 256x64 gives 9. It is only a count, as the buffer
// holds the base level alone.
int Texture2D::MipmapCount() const {
    if (!m_mipChain) return 1;
    int n = 1;
    for (int s = std::max(m_width, m_height); s > 1; s /= 2) ++n;
    return n;
}

bool Texture2D::Reinitialize(int width, int height) { return Reinitialize(width, height, m_format, m_mipChain); }

// Discards the old pixels, even when the size is unchanged. A negative size returns before any
// member is touched; zero is accepted and gives an empty buffer.
bool Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
    if (width < 0 || height < 0) {
        Log::Error("Texture2D: invalid size " + std::to_string(width) + "x" + std::to_string(height));
        return false;
    }
    m_width = width;
    m_height = height;
    m_format = format;
    m_mipChain = mipChain;
    // Widening to size_t before multiplying keeps a large texture's byte count from overflowing
    // int.
    m_data.assign(static_cast<size_t>(width) * height * BytesPerPixel(format), 0);
    // All bytes are zero now, so the texels are equal.
    m_uniform = true;
    ++m_updateCount;
    return true;
}

// Maps any index into 0..size-1 by the wrap mode, or to 0 for an empty axis.
int Texture2D::WrapCoord(int i, int size) const {
    if (size <= 0) return 0;
    switch (wrapMode) {
        case TextureWrapMode::Clamp:
            return std::clamp(i, 0, size - 1);
        case TextureWrapMode::Repeat: {
            int m = i % size;
            // The remainder keeps the sign of i: with size 4, -1 gives -1 and becomes 3.
            return m < 0 ? m + size : m;
        }
        case TextureWrapMode::Mirror: {
            int period = size * 2;
            int m = i % period;
            if (m < 0) m += period;
            // The second half of the period runs backwards, repeating the edge texel: with size 4,
            // index 4 gives 8 - 1 - 4 = 3, and -1 becomes 7 and then 0.
            return m < size ? m : period - 1 - m;
        }
        case TextureWrapMode::MirrorOnce: {
            // Reflects once about the lower edge, so -1 gives 0 and -3 gives 2; whatever still
            // lies past the last texel is clamped to it.
            int m = i < 0 ? -i - 1 : i;
            return std::min(m, size - 1);
        }
    }
    return std::clamp(i, 0, size - 1);
}

// Coordinates are not checked here, so callers must wrap or clip them first. Channels the format
// lacks read as 1, which makes Alpha8 white with varying alpha.
Color Texture2D::ReadTexel(int x, int y) const {
    size_t idx = (static_cast<size_t>(y) * m_width + x) * BytesPerPixel(m_format);
    const uint8_t* p = m_data.data() + idx;
    switch (m_format) {
        case TextureFormat::Alpha8:
            return {1, 1, 1, p[0] / 255.0f};
        case TextureFormat::RGB24:
            return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
        case TextureFormat::RGBA32:
            return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
        case TextureFormat::RGBAFloat: {
            float f[4];
            // Copying the bytes out avoids reading floats through a byte pointer, which would
            // break the aliasing rules.
            std::memcpy(f, p, sizeof f);
            return {f[0], f[1], f[2], f[3]};
        }
    }
    return {};
}

// As with ReadTexel, the caller guarantees the range. Float textures keep the colour's values as
// given; the other formats go through the 8-bit Color32.
void Texture2D::WriteTexel(int x, int y, Color c) {
    m_uniform = false;
    size_t idx = (static_cast<size_t>(y) * m_width + x) * BytesPerPixel(m_format);
    uint8_t* p = m_data.data() + idx;
    if (m_format == TextureFormat::RGBAFloat) {
        float f[4] = {c.r, c.g, c.b, c.a};
        std::memcpy(p, f, sizeof f);
        return;
    }
    WriteTexel32(x, y, Color32(c));
}

void Texture2D::WriteTexel32(int x, int y, Color32 c) {
    // Writers must clear this flag, or a later Fill could take the buffer for one colour and skip
    // its work.
    m_uniform = false;
    size_t idx = (static_cast<size_t>(y) * m_width + x) * BytesPerPixel(m_format);
    uint8_t* p = m_data.data() + idx;
    switch (m_format) {
        case TextureFormat::Alpha8:
            p[0] = c.a;
            break;
        case TextureFormat::RGB24:
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            break;
        case TextureFormat::RGBA32:
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
            break;
        case TextureFormat::RGBAFloat: {
            Color f = c;
            float v[4] = {f.r, f.g, f.b, f.a};
            std::memcpy(p, v, sizeof v);
            break;
        }
    }
}

// Coordinates outside the texture follow the wrap mode, whereas SetPixel ignores them.
Color Texture2D::GetPixel(int x, int y) const {
    if (m_width <= 0 || m_height <= 0) return {};
    return ReadTexel(WrapCoord(x, m_width), WrapCoord(y, m_height));
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    WriteTexel(x, y, c);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (m_width <= 0 || m_height <= 0) return {};
    // Converting NaN or infinity to int is undefined, so such coordinates leave before the casts
    // below.
    if (!std::isfinite(u) || !std::isfinite(v)) return {};
    // Texel centres lie at half steps, hence the shift: with width 4, u = 0.5 gives 1.5, an equal
    // mix of texels 1 and 2. At u = 0 it gives -0.5, so texel -1 takes part and the wrap mode
    // decides what it reads.
    float fx = u * m_width - 0.5f;
    float fy = v * m_height - 0.5f;
    float x0f = std::floor(fx), y0f = std::floor(fy);
    float tx = fx - x0f, ty = fy - y0f;
    int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    Color c00 = GetPixel(x0, y0), c10 = GetPixel(x0 + 1, y0);
    Color c01 = GetPixel(x0, y0 + 1), c11 = GetPixel(x0 + 1, y0 + 1);
    Color bottom = Color::LerpUnclamped(c00, c10, tx);
    Color top = Color::LerpUnclamped(c01, c11, tx);
    return Color::LerpUnclamped(bottom, top, ty);
}

std::vector<Color> Texture2D::GetPixels() const { return GetPixels(0, 0, m_width, m_height); }

std::vector<Color> Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight) const {
    std::vector<Color> out;
    if (blockWidth <= 0 || blockHeight <= 0) return out;
    out.reserve(static_cast<size_t>(blockWidth) * blockHeight);
    for (int j = 0; j < blockHeight; ++j)
        for (int i = 0; i < blockWidth; ++i) out.push_back(GetPixel(x + i, y + j));
    return out;
}

void Texture2D::SetPixels(std::span<const Color> colors) { SetPixels(0, 0, m_width, m_height, colors); }

void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors) {
    // The count is checked before anything is written, so a mismatch leaves the texture unchanged.
    if (blockWidth < 0 || blockHeight < 0 || colors.size() != static_cast<size_t>(blockWidth) * blockHeight) {
        Log::Error("Texture2D.SetPixels: the colour count does not match the block size");
        return;
    }
    for (int j = 0; j < blockHeight; ++j)
        for (int i = 0; i < blockWidth; ++i) SetPixel(x + i, y + j, colors[static_cast<size_t>(j) * blockWidth + i]);
}

std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> out(static_cast<size_t>(m_width) * m_height);
    if (m_format == TextureFormat::RGBA32) {
        // The raw copy depends on Color32 having the same r, g, b, a byte order as a stored texel.
        std::memcpy(out.data(), m_data.data(), out.size() * sizeof(Color32));
        return out;
    }
    const uint8_t* p = m_data.data();
    switch (m_format) {
        case TextureFormat::Alpha8:
            for (size_t i = 0; i < out.size(); ++i) out[i] = Color32(255, 255, 255, p[i]);
            break;
        case TextureFormat::RGB24:
            for (size_t i = 0; i < out.size(); ++i) out[i] = Color32(p[i * 3], p[i * 3 + 1], p[i * 3 + 2], 255);
            break;
        default:
            // Float texels need converting one at a time through Color.
            for (int j = 0; j < m_height; ++j)
                for (int i = 0; i < m_width; ++i) out[static_cast<size_t>(j) * m_width + i] = Color32(ReadTexel(i, j));
            break;
    }
    return out;
}

void Texture2D::SetPixels32(std::span<const Color32> colors) { SetPixels32(0, 0, m_width, m_height, colors); }

void Texture2D::SetPixels32(int x, int y, int blockWidth, int blockHeight, std::span<const Color32> colors) {
    if (blockWidth < 0 || blockHeight < 0 || colors.size() != static_cast<size_t>(blockWidth) * blockHeight) {
        Log::Error("Texture2D.SetPixels32: the colour count does not match the block size");
        return;
    }
    // The part of the block inside the texture, a row at a time.
    const int i0 = std::max(0, -x), i1 = std::min(blockWidth, m_width - x);
    // These bounds are in block coordinates: x = -2 with a block 5 wide on a texture 10 wide gives
    // columns 2 to 4, landing on texels 0 to 2.
    const int j0 = std::max(0, -y), j1 = std::min(blockHeight, m_height - y);
    if (i1 <= i0 || j1 <= j0) return;
    for (int j = j0; j < j1; ++j) {
        // The row stride is the full block width, even when clipping narrows what is copied; i0 is
        // already added, so the loop below indexes from i - i0.
        const Color32* src = colors.data() + static_cast<size_t>(j) * blockWidth + i0;
        if (m_format == TextureFormat::RGBA32) {
            m_uniform = false;
            std::memcpy(m_data.data() + (static_cast<size_t>(y + j) * m_width + x + i0) * 4, src,
                        static_cast<size_t>(i1 - i0) * sizeof(Color32));
            continue;
        }
        for (int i = i0; i < i1; ++i) WriteTexel32(x + i, y + j, src[i - i0]);
    }
}

void Texture2D::Fill(Color c) {
    if (m_width <= 0 || m_height <= 0) return;
    const size_t bpp = BytesPerPixel(m_format);
    // Saved before WriteTexel, which clears the flag.
    const bool wasUniform = m_uniform;
    uint8_t before[16];
    std::memcpy(before, m_data.data(), bpp);
    WriteTexel(0, 0, c);
    m_uniform = true;
    // The comparison is on stored bytes, so a colour that rounds to the same 8-bit values also
    // counts as unchanged.
    if (wasUniform && std::memcmp(before, m_data.data(), bpp) == 0) return;  // already that colour
    // Doubling copies of what is already filled: a few bulk copies whatever the format.
    for (size_t done = bpp; done < m_data.size(); done *= 2)
        std::memcpy(m_data.data() + done, m_data.data(), std::min(done, m_data.size() - done));
}

bool Texture2D::LoadRawTextureData(std::span<const uint8_t> bytes) {
    // The bytes must already be in this texture's format and row order, as nothing is converted.
    if (bytes.size() != m_data.size()) {
        Log::Error("Texture2D.LoadRawTextureData: " + std::to_string(bytes.size()) + " bytes given, " +
                   std::to_string(m_data.size()) + " expected");
        return false;
    }
    m_uniform = false;
    std::memcpy(m_data.data(), bytes.data(), bytes.size());
    return true;
}

// Does no pixel work: it raises the update count to mark the edits made so far. Passing false
// leaves the readable flag as it was.
void Texture2D::Apply(bool /*updateMipmaps*/, bool makeNoLongerReadable) {
    ++m_updateCount;
    if (makeNoLongerReadable) m_readable = false;
}

void Texture2D::CopyPixelsFrom(const Texture2D& src, int srcX, int srcY, int w, int h, int dstX, int dstY) {
    // The part of the block inside both textures.
    const int i0 = std::max({0, -srcX, -dstX}), i1 = std::min({w, src.m_width - srcX, m_width - dstX});
    // Offsets may be negative on either side, and the larger shortfall wins: srcY = -1 with dstY =
    // -3 starts at row 3 of the block.
    const int j0 = std::max({0, -srcY, -dstY}), j1 = std::min({h, src.m_height - srcY, m_height - dstY});
    if (i1 <= i0 || j1 <= j0) return;
    // memcpy needs separate memory ranges, so a copy within one texture does not take this path.
    if (&src != this && src.m_format == m_format) {
        // Same bytes per texel: whole rows at a time.
        const size_t bpp = BytesPerPixel(m_format), n = static_cast<size_t>(i1 - i0) * bpp;
        m_uniform = false;
        for (int j = j0; j < j1; ++j)
            std::memcpy(m_data.data() + (static_cast<size_t>(dstY + j) * m_width + dstX + i0) * bpp,
                        src.m_data.data() + (static_cast<size_t>(srcY + j) * src.m_width + srcX + i0) * bpp, n);
        return;
    }
    // Differing formats are converted through Color; the clipping above keeps both unchecked
    // helpers in range.
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i) WriteTexel(dstX + i, dstY + j, src.ReadTexel(srcX + i, srcY + j));
}

}  // namespace Platform
