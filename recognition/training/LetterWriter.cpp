/*
 * Turns letter shapes into written pictures. LetterShape or ScribbleShape gives strokes in a unit
 * box, PlaceOnPage turns, scales and densifies them into page pixels and picks a pen scale, and
 * LetterCanvas::Write draws the result through a real canvas and reads the written area back. The
 * random draws come from the caller's generator, so their order is part of the result.
 * LetterCanvas builds its scene once in the constructor, and Write reuses it after clearing the
 * page.
 */
#include "recognition/training/LetterWriter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "puzzles/canvas/BackLayerController.h"
#include "puzzles/canvas/Brush.h"
#include "puzzles/canvas/CanvasController.h"
#include "puzzles/canvas/InputController.h"
#include "puzzles/canvas/LineConfig.h"
#include "puzzles/canvas/PageConfig.h"
#include "puzzles/jacksign/WrittenArea.h"
#include "services/input/InputManager.h"
#include "storydata/events/UpdateManager.h"

namespace ImageRecognition::Training {

using Platform::Vector2;
using Platform::Vector3;

namespace {

constexpr float PI = 3.14159265f;

// Samples an ellipse arc at steps + 1 points, both ends included. Angle 0 is at the right and 90
// at the top, and a falling angle runs clockwise. steps is a divisor and must be above 0.
Stroke Arc(Vector2 centre, Vector2 radius, float fromDeg, float toDeg, int steps) {
    Stroke s;
    for (int i = 0; i <= steps; ++i) {
        const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / steps) * PI / 180.0f;
        s.push_back({centre.x + radius.x * std::cos(a), centre.y + radius.y * std::sin(a)});
    }
    return s;
}

float Uniform(std::mt19937& rng, float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

}  // namespace

// The order matters beyond this list: MakeSamples spends its random numbers, TrainModel stores its
// machines and Score lists its rows in this order.
const std::vector<std::string>& ModelSymbols() {
    static const std::vector<std::string> symbols{"J", "A", "_A", "C", "K"};
    return symbols;
}

Strokes LetterShape(const std::string& symbol) {
    if (symbol == "J") {
        Stroke stem{{0.55f, 1.0f}, {0.55f, 0.3f}};
        // The hook starts at (0.55, 0.3), the stem's lower end, dips to (0.3, 0) and ends at
        // (0.05, 0.3). Its first point is skipped below because the stem already has it, so stem
        // and hook join as one stroke.
        Stroke hook = Arc({0.3f, 0.3f}, {0.25f, 0.3f}, 0, -180, 10);
        stem.insert(stem.end(), hook.begin() + 1, hook.end());
        return {{{0.1f, 1.0f}, {0.85f, 1.0f}}, stem};
    }
    if (symbol == "A") return {{{0.0f, 0.0f}, {0.35f, 1.0f}, {0.7f, 0.0f}}, {{0.15f, 0.4f}, {0.55f, 0.4f}}};
    if (symbol == "_A") {
        // The round hand's a: a bowl closed by its stem.
        Stroke bowl = Arc({0.35f, 0.4f}, {0.35f, 0.4f}, 30, 390, 18);
        return {bowl, {{0.72f, 0.85f}, {0.72f, 0.0f}}};
    }
    if (symbol == "C") return {Arc({0.45f, 0.5f}, {0.45f, 0.5f}, 45, 315, 18)};
    if (symbol == "K") return {{{0.0f, 1.0f}, {0.0f, 0.0f}}, {{0.62f, 1.0f}, {0.03f, 0.45f}, {0.65f, 0.0f}}};
    return {};
}

// Picks one of four kinds with equal chance. How many numbers it draws depends on the kind, so a
// change here shifts what later samples get from the same seed.
Strokes ScribbleShape(std::mt19937& rng) {
    Strokes out;
    const int kind = std::uniform_int_distribution<int>(0, 3)(rng);
    if (kind == 0) {
        // A zigzag across the box.
        Stroke s;
        const int teeth = std::uniform_int_distribution<int>(4, 8)(rng);
        for (int i = 0; i <= teeth; ++i)
            s.push_back({static_cast<float>(i) / teeth, (i % 2) ? Uniform(rng, 0.7f, 1.0f) : Uniform(rng, 0.0f, 0.3f)});
        out.push_back(s);
    } else if (kind == 1) {
        // A spiral.
        Stroke s;
        const float turns = Uniform(rng, 2.0f, 3.5f);
        for (int i = 0; i <= 60; ++i) {
            // t sets both the radius and the angle, so the curve leaves the centre (0.5, 0.5) and
            // reaches radius 0.5 at its end. With 3 turns the 60 steps give 20 points a turn.
            const float t = static_cast<float>(i) / 60, a = t * turns * 2 * PI;
            s.push_back({0.5f + 0.5f * t * std::cos(a), 0.5f + 0.5f * t * std::sin(a)});
        }
        out.push_back(s);
    } else if (kind == 2) {
        // A tangle of random lines.
        const int strokes = std::uniform_int_distribution<int>(2, 4)(rng);
        for (int k = 0; k < strokes; ++k) {
            Stroke s;
            const int points = std::uniform_int_distribution<int>(3, 6)(rng);
            // A braced list is evaluated left to right, so x is drawn before y; plain function
            // arguments would leave that order open.
            for (int i = 0; i < points; ++i) s.push_back({Uniform(rng, 0, 1), Uniform(rng, 0, 1)});
            out.push_back(s);
        }
    } else {
        // Loops along a line, as a hurried hand writes nothing.
        Stroke s;
        const int loops = std::uniform_int_distribution<int>(3, 6)(rng);
        for (int i = 0; i <= loops * 16; ++i) {
            // t counts loops, 16 points to each, while the centre drifts right. With 3 loops x
            // starts at 0.4 / 4 + 0.1 = 0.2 and ends at 3.4 / 4 + 0.1 = 0.95.
            const float t = static_cast<float>(i) / 16, a = t * 2 * PI;
            s.push_back({(t + 0.4f * std::cos(a)) / (loops + 1) + 0.1f, 0.5f + 0.4f * std::sin(a)});
        }
        out.push_back(s);
    }
    return out;
}

// Works about the middle of the unit box: slant, size, rotation, then the shift to the chosen
// centre. The draws come in the order rotation, height, width, slant, pen, centre, point noise;
// moving one changes the writings a seed gives. The jitter ranges must not be negative.
Strokes PlaceOnPage(const Strokes& unit, const WritingSetup& setup, const WritingJitter& jitter, std::mt19937& rng,
                    float& brushScale) {
    const float rotation = Uniform(rng, -jitter.RotationDegrees, jitter.RotationDegrees) * PI / 180.0f;
    const float height = setup.LetterHeight * (1 + Uniform(rng, -jitter.ScaleRange, jitter.ScaleRange));
    const float width = height * (1 + Uniform(rng, -jitter.AspectRange, jitter.AspectRange));
    const float slant = Uniform(rng, -jitter.SlantRange, jitter.SlantRange);
    brushScale = 1 + Uniform(rng, -jitter.BrushRange, jitter.BrushRange);
    std::uniform_real_distribution<float> noise(-jitter.PointNoise, jitter.PointNoise);

    // Where the letter's centre lands: anywhere that keeps a turned letter on the page.
    const float reach = 0.75f * std::max(width, height);
    // For a 220 x 220 letter reach is 165, so on an 800 x 450 page cx falls in 165 to 635 and cy
    // in 165 to 285. When reach passes half the page, both bounds become the middle, which keeps
    // the lower one from exceeding the upper.
    const float cx = Uniform(rng, std::min(reach, setup.PageWidth * 0.5f),
                             std::max(setup.PageWidth - reach, setup.PageWidth * 0.5f));
    const float cy = Uniform(rng, std::min(reach, setup.PageHeight * 0.5f),
                             std::max(setup.PageHeight - reach, setup.PageHeight * 0.5f));
    const float c = std::cos(rotation), s = std::sin(rotation);
    const float step = std::max(2.0f, setup.BrushSize * 0.4f);

    Strokes out;
    for (const Stroke& stroke : unit) {
        Stroke placed;
        for (std::size_t i = 0; i < stroke.size(); ++i) {
            // Densify each segment, so the noise wobbles the line instead of breaking it.
            const Vector2 a = stroke[i], b = i + 1 < stroke.size() ? stroke[i + 1] : stroke[i];
            const float length = std::hypot((b.x - a.x) * width, (b.y - a.y) * height);
            // Rounding down makes a piece slightly longer than step: 220 pixels at 7.2 give 30
            // pieces of about 7.3. The last point has no segment after it and gets one piece,
            // which writes the point itself.
            const int pieces = i + 1 < stroke.size() ? std::max(1, static_cast<int>(length / step)) : 1;
            for (int k = 0; k < pieces; ++k) {
                const float t = static_cast<float>(k) / pieces;
                const float ux = a.x + (b.x - a.x) * t - 0.5f, uy = a.y + (b.y - a.y) * t - 0.5f;
                // Slant moves a point sideways in proportion to its height above the middle: at
                // the top (uy = 0.5), with slant 0.25 and width 220, by 27.5 pixels.
                const float x = (ux + slant * uy) * width, y = uy * height;
                placed.push_back({cx + c * x - s * y + noise(rng), cy + s * x + c * y + noise(rng)});
            }
        }
        out.push_back(std::move(placed));
    }
    return out;
}

std::shared_ptr<Platform::Texture2D> PenTexture(int size) {
    auto tex = std::make_shared<Platform::Texture2D>(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured from the pixel's middle. For size 32, pixel (31, 16) lies about 15.51 out
            // and gets alpha 0.49, while the corner (0, 0) at about 21.9 is fully clear.
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            tex->SetPixel(x, y, Platform::Color(1, 1, 1, std::clamp(r - d, 0.0f, 1.0f)));
        }
    return tex;
}

// Order counts: the screen takes the page's size first, the input and UI objects exist before the
// canvas, and both Init calls come after page, pen and camera are assigned. The members are plain
// pointers to components held by the scene objects.
LetterCanvas::LetterCanvas(const WritingSetup& setup) : m_setup(setup) {
    using namespace Platform;
    const float w = static_cast<float>(setup.PageWidth), h = static_cast<float>(setup.PageHeight);
    Screen::SetResolution(setup.PageWidth, setup.PageHeight);
    Tovasi::UpdateManager::I();
    // Lines draw only where the pointer would hit the page: the input manager, an event system
    // and a raycast canvas, as in the game.
    SceneObject::Create("LetterInput")->AddComponent<Tovasi::Inputs::InputManager>()->Init(false);
    auto* events = SceneObject::Create("LetterEvents");
    events->AddComponent<EventSystem>();
    events->AddComponent<StandaloneInputModule>();

    auto* ui = SceneObject::Create("LetterUI");
    RectTransform::Ensure(ui);
    ui->AddComponent<Platform::Canvas>();
    ui->AddComponent<GraphicRaycaster>();
    auto* painting = SceneObject::Create("LetterPainting");
    painting->GetTransform()->SetParent(ui->GetTransform(), false);
    auto* rect = RectTransform::Ensure(painting);
    rect->SetSizeDelta({w, h});
    rect->SetAnchoredPosition({0, 0});
    Engine::Step(0.016f);

    auto page = std::make_shared<Tovasi::Canvas::BlankPageConfig>();
    // No page id: the page is never copied to disk.
    page->UniqueId = "";
    page->InitTransparentTex2D(setup.PageWidth, setup.PageHeight);

    auto* canvasObj = SceneObject::Create("LetterCanvas");
    canvasObj->GetTransform()->SetPosition({w / 2, h / 2, 0});
    m_canvas = canvasObj->AddComponent<Tovasi::Canvas::CanvasController>();
    m_canvas->SetPaintingRelative(rect);
    m_canvas->PageConfig = page;
    m_canvas->IsRecordUndo = false;

    auto brush = std::make_shared<Tovasi::Canvas::Brush>();
    brush->BaseSize = setup.BrushSize;
    brush->MinSize = 1;
    m_line = SceneObject::Create("LetterPen")->AddComponent<Tovasi::Canvas::LineConfig>();
    m_line->Brush = brush;
    m_line->Texture = PenTexture();
    m_line->SetColor(Color(0, 0, 0, 1));
    m_line->Spacing = 0.1f;

    auto* camObj = SceneObject::Create("LetterCamera");
    camObj->GetTransform()->SetPosition({w / 2, h / 2, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = h / 2;
    m_input = camObj->AddComponent<Tovasi::Canvas::ScreenCameraController>();
    m_input->Canvas = m_canvas;
    m_input->LineConfig = m_line;
    m_input->Camera = cam;
    m_canvas->Init();
    m_input->Init();
    Engine::Step(0.016f);
}

LetterCanvas::~LetterCanvas() = default;

std::shared_ptr<Platform::Texture2D> LetterCanvas::Write(const Strokes& strokes, float brushScale) {
    m_canvas->ClearCanvas();
    m_input->ResetPaintRect();
    Platform::Engine::Step(0.016f);  // the clear lands after the canvas camera's render
    m_line->SetScale(brushScale);
    // World position of the page's lower left corner, added to turn page pixels into world points.
    // For an 800 x 450 canvas centred on (400, 225) both offsets are 0.
    const float ox = m_canvas->GetTransform()->Position().x - m_canvas->Width / 2;
    const float oy = m_canvas->GetTransform()->Position().y - m_canvas->Height / 2;
    for (const Stroke& stroke : strokes) {
        if (stroke.empty()) continue;
        auto world = [&](Vector2 p) { return Vector3{ox + p.x, oy + p.y, 0}; };
        // As the screen input does: a line begins, grows the written area as it goes, and ends.
        m_input->BeginLine(m_line, 0, world(stroke.front()), true);
        for (std::size_t i = 1; i < stroke.size(); ++i) {
            m_input->ContinueLine(0, world(stroke[i]), true);
            m_input->GrowPaintRect(m_input->WorldToBackLayerPixel(world(stroke[i])));
        }
        m_input->EndLine(0, world(stroke.back()));
        // The stamps land when the canvas camera renders, and the next line waits for the
        // snapshot of this one, as a hand lifting the pen does.
        Platform::Engine::Step(0.016f);
        Platform::Engine::Step(0.016f);
    }
    return Tovasi::Puzzles::ReadWrittenArea(*m_canvas, *m_input);
}

}  // namespace ImageRecognition::Training
