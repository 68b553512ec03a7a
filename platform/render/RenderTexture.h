#pragma once

#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace Platform {

enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGBHalf = 2, RGB565 = 4, Default = 7, DefaultHDR = 9 };
PLATFORM_ENUM(RenderTextureFormat, ARGB32, Depth, ARGBHalf, RGB565, Default, DefaultHDR)

// An off-screen target with a real pixel buffer (8-bit RGBA whatever the format asked).
// Its pixels exist between Create and Release; using it creates it.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depth = 0, RenderTextureFormat format = RenderTextureFormat::Default);
    ~RenderTexture() override = default;

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    int Depth() const { return m_depth; }
    RenderTextureFormat Format() const { return m_format; }

    bool Create();
    void Release();
    bool IsCreated() const { return m_created; }

    // The pixel buffer (created on first use).
    Texture2D& Pixels();
    const Texture2D& Pixels() const;
    void Clear(Color c);

    // The target that ReadPixels reads and that a blit with no target writes.
    static RenderTexture* Active();
    static void SetActive(RenderTexture* rt);

    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0,
                                                       RenderTextureFormat format = RenderTextureFormat::Default);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt);

private:
    int m_width, m_height, m_depth;
    RenderTextureFormat m_format;
    bool m_created = false;
    mutable std::unique_ptr<Texture2D> m_pixels;
};

// The pixels of any texture: a pixel texture itself, or a render texture's buffer.
const Texture2D* PixelsOf(const Texture* texture);
Texture2D* PixelsOf(Texture* texture);

}  // namespace Platform
