#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/render/Texture.h"

namespace Tovasi::Canvas {
class CanvasController;
class ScreenCameraController;
class LineConfig;
}  // namespace Tovasi::Canvas

namespace ImageRecognition::Training {

using Stroke = std::vector<Platform::Vector2>;
using Strokes = std::vector<Stroke>;

// The signature page the letters are written on: its size, the pen and the usual letter height,
// all in page pixels. The demo's signature puzzle authors the same values.
struct WritingSetup {
    int PageWidth = 800;
    int PageHeight = 450;
    float BrushSize = 18;
    float LetterHeight = 220;
};

// How one writing differs from the clean shape.
struct WritingJitter {
    float RotationDegrees = 10;  // up to this much either way
    float ScaleRange = 0.15f;    // size x (1 +- this)
    float AspectRange = 0.15f;   // width x (1 +- this)
    float SlantRange = 0.25f;    // x moves by this x height at the top, either way
    float BrushRange = 0.3f;     // pen width x (1 +- this)
    float PointNoise = 3;        // pixels, either way, on every point
};

// The symbols the signature puzzle's model knows, in the model's order.
const std::vector<std::string>& ModelSymbols();
// The clean strokes of a symbol in a unit box (x right, y up, height 1); empty for an unknown one.
Strokes LetterShape(const std::string& symbol);
// A scribble that is no letter: loops, zigzags or a tangle of lines in the unit box.
Strokes ScribbleShape(std::mt19937& rng);
// Strokes in the unit box placed on the page at the usual height with the jitter applied, the
// points close enough that the pen leaves no gaps. Also gives the pen width for this writing.
Strokes PlaceOnPage(const Strokes& unit, const WritingSetup& setup, const WritingJitter& jitter, std::mt19937& rng,
                    float& brushScale);

// A signature page built like the puzzle's: a transparent page on the game's colouring canvas
// with black ink. Strokes go through the canvas's own input lines and brush; what comes back is
// the written area the puzzle reads. Owns the engine's scene while it lives: make one at a time,
// after Platform::Reset().
class LetterCanvas {
public:
    explicit LetterCanvas(const WritingSetup& setup = {});
    ~LetterCanvas();
    LetterCanvas(const LetterCanvas&) = delete;
    LetterCanvas& operator=(const LetterCanvas&) = delete;

    // Clears the page, writes the strokes (page pixels) at that pen scale and reads the written area.
    std::shared_ptr<Platform::Texture2D> Write(const Strokes& strokes, float brushScale = 1);

    Tovasi::Canvas::CanvasController* Canvas() const { return m_canvas; }
    Tovasi::Canvas::ScreenCameraController* Input() const { return m_input; }

private:
    WritingSetup m_setup;
    Tovasi::Canvas::CanvasController* m_canvas = nullptr;
    Tovasi::Canvas::ScreenCameraController* m_input = nullptr;
    Tovasi::Canvas::LineConfig* m_line = nullptr;
};

// A round pen tip: an opaque disc that fades over its outer pixel.
std::shared_ptr<Platform::Texture2D> PenTexture(int size = 32);

}  // namespace ImageRecognition::Training
