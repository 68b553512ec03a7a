#include "platform/render/Graphics.h"

#include "platform/log/Log.h"

namespace Platform {

void ResampleInto(const Texture2D& src, Texture2D& dst) {
    const int w = dst.Width(), h = dst.Height();
    if (src.Width() == w && src.Height() == h) {
        dst.SetPixels32(src.GetPixels32());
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
    if (!shader) shader = Shader::Find("Hidden/BlitCopy").get();
    shader->Run(*pixels, dst, material, pass);
    dst.IncrementUpdateCount();
}

void Graphics::Blit(const Texture* src, RenderTexture* dst, const Material* material, int pass) {
    RenderTexture* target = dst ? dst : RenderTexture::Active();
    if (!target) return;  // the screen: nothing is kept of it
    Blit(src, target->Pixels(), material, pass);
    target->IncrementUpdateCount();
}

}  // namespace Platform
