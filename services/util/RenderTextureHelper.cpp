/*
 * Copies pixels between render targets, textures, sprites and image files. Both RenderTex2Tex2D
 * overloads end in the one that takes a rectangle, and saving a render target as PNG goes through
 * them first. Reading back and clearing put the previously active target back through a scope
 * object, while Resize leaves none active. A file that cannot be loaded is logged and gives null.
 */
#include "services/util/RenderTextureHelper.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/log/Log.h"
#include "platform/render/TextureIO.h"

namespace Tovasi {

using namespace Platform;

namespace {

// Keeps the active render target across an operation.
struct ActiveTargetScope {
    // Captured on construction, so the scope object must be declared before SetActive changes the
    // target.
    RenderTexture* previous = RenderTexture::Active();
    ~ActiveTargetScope() { RenderTexture::SetActive(previous); }
};

}  // namespace

std::shared_ptr<Texture2D> RenderTextureHelper::RenderTex2Tex2D(RenderTexture& rt,
                                                                std::shared_ptr<Texture2D> targetTex) {
    return RenderTex2Tex2D(rt, Rect(0, 0, static_cast<float>(rt.Width()), static_cast<float>(rt.Height())),
                           std::move(targetTex));
}

std::shared_ptr<Texture2D> RenderTextureHelper::RenderTex2Tex2D(RenderTexture& rt, Rect rect,
                                                                std::shared_ptr<Texture2D> targetTex) {
    ActiveTargetScope keep;
    RenderTexture::SetActive(&rt);
    int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
    // The casts cut fractions toward zero, so a width of 10.9 copies 10 texels; a negative size
    // becomes 0.
    int w = std::max(0, static_cast<int>(rect.width)), h = std::max(0, static_cast<int>(rect.height));
    // Only a missing target is sized to the rectangle. A texture passed in is written from its
    // (0,0) corner, has its filter mode changed and is returned as the same object.
    if (!targetTex) targetTex = std::make_shared<Texture2D>(w, h);
    targetTex->CopyPixelsFrom(rt.Pixels(), x, y, w, h, 0, 0);
    targetTex->filterMode = FilterMode::Point;
    targetTex->Apply();
    return targetTex;
}

bool RenderTextureHelper::SaveTex2DPNG(const Texture2D& texture2D, const std::string& path) {
    return TextureIO::SavePNG(texture2D, path);
}

bool RenderTextureHelper::SaveRenTex2DPNG(RenderTexture& renderTexture, const std::string& path) {
    auto tex = RenderTex2Tex2D(renderTexture);
    return tex && SaveTex2DPNG(*tex, path);
}

std::shared_ptr<Texture2D> RenderTextureHelper::LoadTex2D(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("[RenderTextureHelper] cannot read " + path);
        return nullptr;
    }
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto tex = std::make_shared<Texture2D>(2, 2);
    if (!TextureIO::LoadImage(*tex, bytes)) {
        Log::Error("[RenderTextureHelper] not an image: " + path);
        return nullptr;
    }
    return tex;
}

std::shared_ptr<Texture2D> RenderTextureHelper::Resize(Texture2D& source, int newWidth, int newHeight) {
    // This setting stays on the caller's texture after the call; the loop below picks texels
    // itself and does not read it.
    source.filterMode = FilterMode::Point;
    newWidth = std::max(0, newWidth);
    newHeight = std::max(0, newHeight);
    auto temp = RenderTexture::GetTemporary(newWidth, newHeight);
    Texture2D& dst = temp->Pixels();
    const int sw = source.Width(), sh = source.Height();
    // Starts as zeroed colours, which are what the result receives when the source has no texels.
    std::vector<Color32> out(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight));
    if (sw > 0 && sh > 0) {
        const std::vector<Color32> src = source.GetPixels32();
        // Point sampling: the source texel under each target texel's centre.
        for (int y = 0; y < newHeight; ++y) {
            // Shrinking 4 rows to 2 reads rows 1 and 3 (0.5 * 4 / 2 = 1, 1.5 * 4 / 2 = 3); growing
            // 2 to 4 reads 0, 0, 1, 1. The min guards against rounding up to sh, one past the last
            // row.
            int sy = std::min(sh - 1, static_cast<int>(std::floor((y + 0.5f) * sh / newHeight)));
            for (int x = 0; x < newWidth; ++x) {
                int sx = std::min(sw - 1, static_cast<int>(std::floor((x + 0.5f) * sw / newWidth)));
                out[static_cast<size_t>(y) * newWidth + x] = src[static_cast<size_t>(sy) * sw + sx];
            }
        }
    }
    dst.SetPixels32(out);
    auto result = std::make_shared<Texture2D>(newWidth, newHeight);
    result->CopyPixelsFrom(dst, 0, 0, newWidth, newHeight, 0, 0);
    result->Apply();
    // Released only now because dst refers to pixels owned by the temporary, and the copy into
    // result has to be finished first.
    RenderTexture::ReleaseTemporary(temp);
    // The earlier target is not restored here, so a caller that was drawing into one must set it
    // again.
    RenderTexture::SetActive(nullptr);
    return result;
}

std::shared_ptr<RenderTexture> RenderTextureHelper::CreateRT(int width, int height, bool stencilSupport,
                                                             RenderTextureFormat format) {
    return std::make_shared<RenderTexture>(width, height, stencilSupport ? 24 : 0, format);
}

std::shared_ptr<RenderTexture> RenderTextureHelper::CreateRT(const Texture& sizeSource, bool stencilSupport) {
    return CreateRT(sizeSource.Width(), sizeSource.Height(), stencilSupport);
}

std::shared_ptr<Texture2D> RenderTextureHelper::Sprite2Texture(const Sprite* sprite) {
    if (!sprite || !sprite->TextureRaw()) return nullptr;
    Rect r = sprite->TextureRect();
    int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
    auto tex = std::make_shared<Texture2D>(w, h);
    // Copies just the sprite's own rectangle, moved to (0,0), so a sprite that shares a larger
    // texture comes out alone.
    tex->CopyPixelsFrom(*sprite->TextureRaw(), static_cast<int>(r.x), static_cast<int>(r.y), w, h, 0, 0);
    tex->Apply();
    return tex;
}

void RenderTextureHelper::ClearRT(RenderTexture& renderTexture) {
    ActiveTargetScope keep;
    RenderTexture::SetActive(&renderTexture);
    // Alpha is 0 as well, which leaves the target fully transparent instead of opaque black.
    renderTexture.Clear(Color(0, 0, 0, 0));
}

}  // namespace Tovasi
