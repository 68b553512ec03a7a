/*
 * Supplies three brush filters that work on the points of a BrushContext: one plays drips at
 * random intervals, one gives points the line config's sub texture as their tile, and one lowers
 * the alpha of the paint target pixel by pixel. They are registered by name during static
 * initialisation, each with a factory that makes a new instance. Every FilterBody returns true,
 * even when it had nothing to do. The erasing filter marks its points as copied, so a filter that
 * runs after it and visits only uncopied points no longer gets them.
 */
#include "puzzles/paint/PaintFilters.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/random/Random.h"
#include "puzzles/canvas/CanvasController.h"
#include "puzzles/canvas/LineConfig.h"
#include "puzzles/canvas/PageConfig.h"
#include "puzzles/coverage/PuzzlePaintHelper.h"
#include "puzzles/paint/PaintingDripPool.h"

namespace Tovasi::Puzzles {

namespace {

// The initialiser exists for its side effect: the filters are registered without anyone calling a
// function. The names are lookup keys and must stay as they are.
const bool s_registered = [] {
    Canvas::Brush::RegisterFilter("RandomInkFlood", [] { return std::make_unique<RandomInkFlood>(); });
    Canvas::Brush::RegisterFilter("BindTileTexToLineConfigSubTex",
                                  [] { return std::make_unique<BindTileTexToLineConfigSubTex>(); });
    Canvas::Brush::RegisterFilter("EraseStamp", [] { return std::make_unique<EraseStampFilter>(); });
    return true;
}();

Platform::Vector2 PaintSize(const Canvas::CanvasController& canvas) {
    auto target = canvas.PaintTarget();
    return target ? Platform::Vector2(float(target->Width()), float(target->Height())) : canvas.RenderTextureSize;
}

}  // namespace

// Treats the canvas position as the centre and ignores rotation. With a target 1000 pixels wide, a
// world width of 10 and the canvas at x = 2, pixel 750 gives u = 0.75 and x = 2 + 0.25 * 10 = 4.5.
// A size of zero gives the centre.
Platform::Vector3 CanvasPixelToWorld(const Canvas::CanvasController& canvas, Platform::Vector2 pixel) {
    Platform::Vector2 size = PaintSize(canvas);
    Platform::Vector3 origin = canvas.GetTransform()->Position();
    float u = size.x != 0 ? pixel.x / size.x : 0.5f, v = size.y != 0 ? pixel.y / size.y : 0.5f;
    return {origin.x + (u - 0.5f) * canvas.WorldSpaceSize.x, origin.y + (v - 0.5f) * canvas.WorldSpaceSize.y, origin.z};
}

bool RandomInkFlood::FilterBody(Canvas::BrushContext& context) {
    (void)s_registered;
    // Time is counted only in calls that do not flood. From zero, with nextTime 0.5 and 0.2 s
    // frames, three calls count up to 0.6 and the fourth floods. The timer restarts even if there
    // was no point or PlayFlood refused.
    if (nextTime < timeCount) {
        if (!context.BasePoints.empty()) PlayFlood(context, context.BasePoints.front());
        nextTime = Platform::Random::Range(MinInterval, MaxInterval);
        timeCount = 0;
    } else {
        timeCount += Platform::Time::DeltaTime();
    }
    return true;
}

bool BindTileTexToLineConfigSubTex::FilterBody(Canvas::BrushContext& context) {
    (void)s_registered;
    // Without a config the points are given null, which also clears an earlier tile.
    std::shared_ptr<Platform::Texture2D> tile = context.Config ? context.Config->SubTexture : nullptr;
    context.ForEachUncopiedToCanvasPoint(PointType, [&](Canvas::BrushPoint& p) { p.TileTex = tile; });
    return true;
}

bool EraseStampFilter::FilterBody(Canvas::BrushContext& context) {
    (void)s_registered;
    Canvas::CanvasController* canvas = context.Canvas;
    Canvas::LineConfig* config = context.Config;
    std::shared_ptr<Platform::RenderTexture> target = canvas ? canvas->PaintTarget() : nullptr;
    const Platform::Texture2D* brush = config ? Platform::PixelsOf(config->Texture.get()) : nullptr;
    // Leaves before any point is marked, so the points stay uncopied.
    if (!target || !brush) return true;
    Platform::Texture2D& pixels = target->Pixels();
    const int width = pixels.Width(), height = pixels.Height();
    context.ForEachUncopiedToCanvasPoint(Canvas::PointKind::Points, [&](Canvas::BrushPoint& p) {
        // Marked before the size test, so a point too small to erase anything is used up as well.
        p.State = Canvas::BrushPoint::Status::Copied;
        const float half = p.Size * 0.5f;
        // Written this way round so that a NaN size is refused too; half <= 0 would let it
        // through.
        if (!(half > 0)) return;
        // Clips the stamp's box to the target: a point at x = 3 with size 10 covers -2 to 8, so
        // columns 0 to 8 are visited.
        const int x0 = std::max(0, int(std::floor(p.Position.x - half))),
                  x1 = std::min(width - 1, int(std::ceil(p.Position.x + half)));
        const int y0 = std::max(0, int(std::floor(p.Position.y - half))),
                  y1 = std::min(height - 1, int(std::ceil(p.Position.y + half)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // Samples at the pixel's centre. In that example column 0 gives (0.5 + 2) / 10 =
                // 0.25, while column 8 gives 1.05 and is skipped below.
                const float u = (x + 0.5f - (p.Position.x - half)) / p.Size;
                const float v = (y + 0.5f - (p.Position.y - half)) / p.Size;
                if (u < 0 || u > 1 || v < 0 || v > 1) continue;
                const float coverage = brush->GetPixelBilinear(u, v).a * p.Color.a;
                if (coverage <= 0) continue;
                Platform::Color d = pixels.GetPixel(x, y);
                // Only alpha drops and the colour stays: alpha 0.8 with coverage 0.25 becomes 0.6.
                // Overlapping stamps multiply, so each takes a share of what is left.
                pixels.SetPixel(x, y, d.WithAlpha(d.a * (1 - std::min(1.0f, coverage))));
            }
    });
    // Once for the whole batch, after the last pixel is written, to signal that the contents
    // changed.
    pixels.IncrementUpdateCount();
    return true;
}

bool RandomInkFlood::PlayFlood(Canvas::BrushContext& context, const Canvas::BrushPoint& point) {
    if (point.Color.a < Eplision) return false;
    Canvas::CanvasController* canvas = context.Canvas;
    if (!canvas) return false;
    // Where a region texture exists, the point must lie on a visible part of it in the canvas's
    // current region colour. Without one, drips may start anywhere.
    if (auto* advanced = dynamic_cast<Canvas::AdvancedPageConfig*>(canvas->PageConfig.get())) {
        if (std::shared_ptr<Platform::Texture2D> region = advanced->RegionTexture()) {
            Platform::Vector2 size = PaintSize(*canvas);
            float u = size.x != 0 ? point.Position.x / size.x : 0, v = size.y != 0 ? point.Position.y / size.y : 0;
            Platform::Color sample = region->GetPixelBilinear(u, v);
            if (sample.a < Eplision) return false;
            if (!PuzzlePaintHelper::ColorRGBEqual(sample, canvas->GetRegionColor())) return false;
        }
    }
    Platform::SceneObject* prefab = FloodPrefab.Get();
    auto* templatePlayer = prefab ? prefab->GetComponent<PaintingParticlePlayer>() : nullptr;
    if (!templatePlayer) return false;
    // Built at the first flood and kept on the canvas, so later floods reuse it along with the
    // template it was made from.
    if (!canvas->GetDrip()) canvas->SetDripPool(std::make_shared<PaintingDripPool>(templatePlayer, canvas->Owner()));
    PaintingParticlePlayer* drip = canvas->GetDrip()->Get();
    if (!drip) return false;
    Platform::Vector3 world = CanvasPixelToWorld(*canvas, point.Position);
    Platform::Transform* t = drip->GetTransform();
    t->SetPosition(world);
    Platform::Vector3 local = t->LocalPosition();
    // Replaces only the local depth, and only after SetPosition, which would overwrite it.
    t->SetLocalPosition({local.x, local.y, 50});
    // Taken from the prefab every time, since a pooled player may still carry the scale of an
    // earlier use.
    t->SetLocalScale(prefab->GetTransform()->LocalScale());
    drip->Init(context, point.Color);
    return true;
}

}  // namespace Tovasi::Puzzles
