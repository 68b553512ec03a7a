#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"

namespace Platform {

// The painting shaders as CPU functions over pixel buffers: brush stamps, copies, clears and
// read-backs of render textures. Sampling follows Texture2D::GetPixelBilinear (texel centres at
// (i + 0.5) / size, clamped or wrapped by the texture's wrap mode).
namespace Paint {

// A brush texture resampled once to a stamp size: one coverage byte per pixel, the brush's
// alpha (times its grey for an opaque brush without alpha), rows from the bottom.
struct StampMask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
    const Texture2D* source = nullptr;
    uint32_t sourceVersion = 0;
};

// Resamples `brush` bilinearly to width x height into `mask` (kept when already made from the
// same brush content at that size).
void BuildStampMask(const Texture2D& brush, int width, int height, StampMask& mask);

// Blends `color` over `target` through the mask, source over: the mask's lower-left pixel
// lands on target pixel (x0, y0); parts outside the target are skipped.
void StampMasked(Texture2D& target, const StampMask& mask, int x0, int y0, Color color);

// The same, with each pixel's colour multiplied by a tile texture laid over the whole target
// (its texel (x mod width, y mod height) at target pixel (x, y)); no tile: the plain colour.
void StampMasked(Texture2D& target, const StampMask& mask, int x0, int y0, Color color, const Texture2D* tile);

// Stamps the brush centred on `centre` (target pixels), `size` pixels wide and high, through an
// optional tile texture.
void Stamp(Texture2D& target, const Texture2D& brush, Vector2 centre, Vector2 size, Color color, StampMask& cache,
           const Texture2D* tile = nullptr);

// Copies every pixel of `src` over `dst`, resampled bilinearly when the sizes differ.
void CopyTexture(const Texture& src, Texture& dst);
// Fills the whole texture with one colour.
void ClearTexture(Texture& dst, Color color);
// Reads a render texture back into a pixel texture of its size in the texture's own format
// (RGB24 drops alpha, RGBA32 keeps it); the target is resized when its size differs.
void ReadBack(const RenderTexture& src, Texture2D& dst);

// "Hidden/MainPaintCanvas", the back layer's look: shows `src` resampled to `dst`; while "_Base"
// is 1 it blends towards "_SubTex" by "_Blend" (0 = all `src`, 1 = all "_SubTex"); tinted by
// "_Color" when set.
void MainPaintCanvas(const Texture2D& src, Texture2D& dst, const Material* material, int pass);

}  // namespace Paint

}  // namespace Platform
