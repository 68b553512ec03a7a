#pragma once

#include <memory>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "puzzles/canvas/Brush.h"

namespace Tovasi::Puzzles {

// Lets ink drip from a stroke now and then, only inside the region being painted. Registered as
// the brush filter "RandomInkFlood"; without a drip template it lets the stroke through untouched.
class RandomInkFlood : public Canvas::FilterWithNextNode {
public:
    static constexpr float Eplision = 0.1f;
    float MinInterval = 5, MaxInterval = 10;
    Platform::Ref<Platform::SceneObject> FloodPrefab;
    float nextTime = 0, timeCount = 0;

    bool FilterBody(Canvas::BrushContext& context) override;
    // Plays one drip at a back-layer pixel in the point's colour; false when none may fall there.
    bool PlayFlood(Canvas::BrushContext& context, const Canvas::BrushPoint& point);
};

// Gives every point not yet on the canvas the line's sub-texture as its tile texture ("_TileTex"),
// so the stamps of the line carry its grain. Registered as "BindTileTexToLineConfigSubTex".
class BindTileTexToLineConfigSubTex : public Canvas::FilterWithNextNode {
public:
    static constexpr const char* TILE_TEX = "_TileTex";
    Canvas::PointKind PointType = Canvas::PointKind::Both;

    bool FilterBody(Canvas::BrushContext& context) override;
};

// Rubs the back layer away under the brush instead of painting on it: each stamp takes alpha
// out by the brush texture's coverage. The brush of the cover puzzles; registered as "EraseStamp".
class EraseStampFilter : public Canvas::FilterWithNextNode {
public:
    bool FilterBody(Canvas::BrushContext& context) override;
};

// The world position of a back-layer pixel of the canvas.
Platform::Vector3 CanvasPixelToWorld(const Canvas::CanvasController& canvas, Platform::Vector2 pixel);

}  // namespace Tovasi::Puzzles
