/*
 * Cuts the player's strokes out of the canvas's back layer and turns them into the feature vector
 * that the letter recogniser takes.
 */
#include "puzzles/jacksign/WrittenArea.h"

#include <algorithm>
#include <cmath>

#include "puzzles/canvas/BackLayerController.h"
#include "recognition/ExtensionMethods.h"
#include "recognition/HOGDescriptor.h"

namespace Tovasi::Puzzles {

std::shared_ptr<Platform::Texture2D> ReadWrittenArea(const Canvas::CanvasController& canvas,
                                                     const Canvas::ScreenCameraController& input) {
    Canvas::BackLayerController* layer = canvas.BackLayerController.Get();
    if (!layer || !layer->RenderTex()) return std::make_shared<Platform::Texture2D>(0, 0);
    const Platform::Texture2D& pixels = layer->RenderTex()->Pixels();
    const Platform::Rect r = input.PaintRect;
    const int x0 = std::clamp(static_cast<int>(std::floor(r.x)), 0, pixels.Width());
    const int y0 = std::clamp(static_cast<int>(std::floor(r.y)), 0, pixels.Height());
    // The lower bound is x0, not 0, so the width cannot go negative. A rectangle at x -3.2 with
    // width 10.7 gives x0 = 0 and x1 = 7; one wholly past the right edge gives x0 = x1 and an
    // empty picture.
    const int x1 = std::clamp(static_cast<int>(std::floor(r.x + r.width)), x0, pixels.Width());
    const int y1 = std::clamp(static_cast<int>(std::floor(r.y + r.height)), y0, pixels.Height());
    auto out = std::make_shared<Platform::Texture2D>(x1 - x0, y1 - y0);
    if (x1 > x0 && y1 > y0) out->CopyPixelsFrom(pixels, x0, y0, x1 - x0, y1 - y0, 0, 0);
    return out;
}

std::vector<double> DescribeWriting(const Platform::Texture2D& written, std::shared_ptr<Platform::Texture2D>* grey) {
    std::shared_ptr<Platform::Texture2D> peek = ImageRecognition::ExtensionMethods::GetGrayScaleVersion(written);
    ImageRecognition::HOGDescriptor hog;
    hog.MakeHOG(*peek);
    if (grey) *grey = peek;
    // The explicit move is needed because a member of a local object is not moved on return by
    // itself.
    return std::move(hog.HOGDescription);
}

}  // namespace Tovasi::Puzzles
