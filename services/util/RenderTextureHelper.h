#pragma once

#include <memory>
#include <string>

#include "platform/render/RenderTexture.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace Tovasi {

// Moving pixels between render textures, textures, sprites and PNG files.
struct RenderTextureHelper {
    static std::shared_ptr<Platform::Texture2D> RenderTex2Tex2D(
        Platform::RenderTexture& rt, std::shared_ptr<Platform::Texture2D> targetTex = nullptr);
    // Reads `rect` of `rt` into `targetTex` at (0, 0) (a new texture of the rect's size when none
    // is given), with point filtering, applied; the active render target is kept.
    static std::shared_ptr<Platform::Texture2D> RenderTex2Tex2D(
        Platform::RenderTexture& rt, Platform::Rect rect, std::shared_ptr<Platform::Texture2D> targetTex = nullptr);
    static bool SaveTex2DPNG(const Platform::Texture2D& texture2D, const std::string& path);
    static bool SaveRenTex2DPNG(Platform::RenderTexture& renderTexture, const std::string& path);
    // A new texture decoded from the file; null (logged) when it cannot be read.
    static std::shared_ptr<Platform::Texture2D> LoadTex2D(const std::string& path);
    // A point-sampled copy of `source` in the new size; no render target is active afterwards.
    static std::shared_ptr<Platform::Texture2D> Resize(Platform::Texture2D& source, int newWidth, int newHeight);
    static std::shared_ptr<Platform::RenderTexture> CreateRT(
        int width, int height, bool stencilSupport,
        Platform::RenderTextureFormat format = Platform::RenderTextureFormat::Default);
    static std::shared_ptr<Platform::RenderTexture> CreateRT(const Platform::Texture& sizeSource, bool stencilSupport);
    // The pixels of the sprite's rectangle in a new texture; null for none.
    static std::shared_ptr<Platform::Texture2D> Sprite2Texture(const Platform::Sprite* sprite);
    // Transparent black colour (and cleared depth), keeping the active render target.
    static void ClearRT(Platform::RenderTexture& renderTexture);
};

}  // namespace Tovasi
