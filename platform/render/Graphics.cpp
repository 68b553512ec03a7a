/*
 * Copies one texture over another through a shader, and scales textures bilinearly. Blit settles
 * the source pixels, then the shader, then runs it and counts the update; the RenderTexture
 * overload resolves its target and hands over to the Texture2D one. ResampleInto is a separate
 * scaler with a direct copy for equal sizes, a byte path for RGBA32 on both sides and a general
 * path through Color.
 */
#include "platform/render/Graphics.h"

#include "platform/log/Log.h"
#include "platform/render/PixelMath.h"

namespace Platform {

void ResampleInto(const Texture2D& src, Texture2D& dst) {
    const int w = dst.Width(), h = dst.Height();
    if (src.Width() == w && src.Height() == h) {
        dst.SetPixels32(src.GetPixels32());
        return;
    }
    if (src.Format() == TextureFormat::RGBA32 && dst.Format() == TextureFormat::RGBA32 && src.Width() > 0 &&
        src.Height() > 0) {
        // The same samples as below, with each column's texels and weight worked out once.
        std::vector<PixelMath::BilinearAxis> cols(static_cast<std::size_t>(w));
        // The half puts the sample at the pixel's centre: with w of 4 the columns sample at 0.125,
        // 0.375, 0.625 and 0.875.
        for (int x = 0; x < w; ++x) cols[x] = PixelMath::BilinearX(src, (x + 0.5f) / w);
        const uint8_t* in = src.GetRawTextureData().data();
        const std::size_t stride = static_cast<std::size_t>(src.Width()) * 4;
        uint8_t* out = dst.GetRawTextureData().data();
        for (int y = 0; y < h; ++y) {
            const PixelMath::BilinearAxis row = PixelMath::BilinearY(src, (y + 0.5f) / h);
            const uint8_t* r0 = in + row.a * stride;
            const uint8_t* r1 = in + row.b * stride;
            for (int x = 0; x < w; ++x, out += 4) {
                const PixelMath::BilinearAxis& c = cols[x];
                // An axis that is not valid yields a transparent black pixel; out still advances
                // because its step is in the loop header.
                if (!c.valid || !row.valid) {
                    PixelMath::WriteBytes(out, Color{});
                    continue;
                }
                const std::size_t a = std::size_t(c.a) * 4, b = std::size_t(c.b) * 4;
                PixelMath::WriteBytes(out, PixelMath::Bilinear(PixelMath::ReadBytes(r0 + a), PixelMath::ReadBytes(r0 + b),
                                                               PixelMath::ReadBytes(r1 + a), PixelMath::ReadBytes(r1 + b),
                                                               c.t, row.t));
            }
        }
        return;
    }
    std::vector<Color> out(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[std::size_t(y) * w + x] = src.GetPixelBilinear((x + 0.5f) / w, (y + 0.5f) / h);
    dst.SetPixels(out);
}

void Graphics::Blit(const Texture* src, Texture2D& dst, const Material* material, int pass) {
    const Texture2D* pixels = PixelsOf(src);
    if (!pixels) {
        Log::Error("Graphics.Blit: no source texture");
        return;
    }
    // Reading and writing the same buffer needs a copy of the source first.
    Texture2D copy;
    if (pixels == &dst) {
        copy.Reinitialize(dst.Width(), dst.Height());
        copy.SetPixels32(dst.GetPixels32());
        pixels = &copy;
    }
    const Shader* shader = material && material->GetShader() ? material->GetShader().get() : nullptr;
    // A missing material and a material without a shader both end up here. The raw pointer stays
    // good after Find's result is gone because the registry holds its own reference.
    if (!shader) shader = Shader::Find("Hidden/BlitCopy").get();
    shader->Run(*pixels, dst, material, pass);
    dst.IncrementUpdateCount();
}

void Graphics::Blit(const Texture* src, RenderTexture* dst, const Material* material, int pass) {
    RenderTexture* target = dst ? dst : RenderTexture::Active();
    if (!target) return;  // the screen: nothing is kept of it
    Blit(src, target->Pixels(), material, pass);
    // The call above counted the update on the pixels; this counts it on the render texture that
    // holds them.
    target->IncrementUpdateCount();
}

}  // namespace Platform
