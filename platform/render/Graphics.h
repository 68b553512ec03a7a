#pragma once

#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"

namespace Platform {

struct Graphics {
    // Draws `src` over the whole of `dst` (the active target when null) through the material's
    // shader (a plain copy without one); the source is resampled bilinearly to the target size.
    static void Blit(const Texture* src, RenderTexture* dst, const Material* material = nullptr, int pass = -1);
    static void Blit(const Texture* src, Texture2D& dst, const Material* material = nullptr, int pass = -1);
};

// Bilinear resample of a whole texture into another's size.
void ResampleInto(const Texture2D& src, Texture2D& dst);

}  // namespace Platform
