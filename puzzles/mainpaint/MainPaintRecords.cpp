/*
 * Does the work behind the main painting's data records: handing out lines, reading a region's
 * colours, showing its overlay and cutting its paint out of the canvas. Regions are told apart by
 * their grey in one region texture; InitPrerenderSetting reads that grey under a region's point,
 * and BlitEffectTexture uses such a grey to pick the region's pixels. The copying runs on the CPU,
 * pixel by pixel.
 */
#include "puzzles/mainpaint/MainPaintRecords.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/Graphics.h"
#include "puzzles/canvas/CanvasController.h"
#include "puzzles/coverage/PuzzlePaintHelper.h"
#include "services/util/RandomHelper.h"
#include "storydata/pigments/PigmentCacher.h"

namespace Tovasi::Puzzles {

using Platform::Color;

std::string MainPaintLines::Text() {
    if (Info.empty()) return "";
    // m_next starts at SIZE_MAX, so the first call lands here too. With three lines, calls 1 to 3
    // use up one order and call 4 shuffles again.
    if (m_next >= Info.size()) {
        RandomHelper::Shuffle(Info);
        m_next = 0;
    }
    return Info[m_next++].OS;
}

void PrerenderImageSetting::InitPrerenderSetting(const Canvas::CanvasController& canvas,
                                                 const Platform::Texture2D* regionTexture, PigmentType type) {
    if (Platform::Transform* point = PrerenderPoint.Get(); point && regionTexture) {
        // Turns the point into texture coordinates, the canvas centre being 0.5: centre x 10,
        // width 8 and point x 12 give 2 / 8 + 0.5 = 0.75. Without a point, a texture or a canvas
        // size, RegionColor keeps the value it had.
        const Platform::Vector3 p = point->Position();
        const Platform::Vector3 c = canvas.GetTransform()->Position();
        const Platform::Vector2 size = canvas.CanvasWorldSize();
        if (size.x != 0 && size.y != 0)
            RegionColor =
                regionTexture->GetPixelBilinear((p.x - c.x) / size.x + 0.5f, (p.y - c.y) / size.y + 0.5f).WithAlpha(1);
    }
    InkColor = PigmentCacher::GetDrawColor(InkingColor, type);
}

void PrerenderImageSetting::SetOverlay(bool shown, float alpha) const {
    Platform::Graphic* image = PrerenderImage.Get();
    if (!image) return;
    image->SetColor(image->GetColor().WithAlpha(alpha));
    image->Owner()->SetActive(shown);
}

void MainPaintFX::Init(const std::shared_ptr<Platform::RenderTexture>& canvasTexture) {
    if (!canvasTexture) return;
    m_effectTexture = Platform::RenderTexture::GetTemporary(canvasTexture->Width(), canvasTexture->Height());
}

void MainPaintFX::BlitEffectTexture(const Platform::Texture& painting, Platform::RenderTexture& destination,
                                    const Platform::Texture2D& grey, Color regionColor, int clipMode) {
    const Platform::Texture2D* source = Platform::PixelsOf(&painting);
    if (!source) return;
    Platform::Texture2D& out = destination.Pixels();
    const int w = out.Width(), h = out.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Sampling by pixel centre (x = 0 of 4 gives 0.125) lets the textures differ in size.
            const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            const Color g = grey.GetPixelBilinear(u, v);
            const bool inside = g.a > 0.01f && PuzzlePaintHelper::GrayscaleEqual(g, regionColor);
            const Color paint = source->GetPixelBilinear(u, v);
            const bool keep = clipMode < 0 ? inside : !inside;
            out.SetPixel(x, y, keep ? paint : Color::Clear());
        }
    // The pixels were written directly, so the update is counted by hand.
    destination.IncrementUpdateCount();
}

void MainPaintFX::PlayParticle(const Platform::Texture& painting, const Platform::Texture2D& grey, Color regionColor) {
    if (!m_effectTexture) return;
    BlitEffectTexture(painting, *m_effectTexture, grey, regionColor, -1);
    Platform::ParticleSystem* effect = Effect.Get();
    if (!effect) return;
    effect->Owner()->SetActive(true);
    const Platform::Texture2D& pixels = m_effectTexture->Pixels();
    // The same texture object is refilled until the size changes, so a holder of EffectTexture
    // sees the new pixels.
    if (!m_texture2DCache || m_texture2DCache->Width() != pixels.Width() ||
        m_texture2DCache->Height() != pixels.Height())
        m_texture2DCache = std::make_shared<Platform::Texture2D>(pixels.Width(), pixels.Height());
    m_texture2DCache->SetPixels32(pixels.GetPixels32());
    m_texture2DCache->Apply();
    effect->Play();
}

}  // namespace Tovasi::Puzzles
