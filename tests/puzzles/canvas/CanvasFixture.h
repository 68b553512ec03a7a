/*
 * Builds a live painting canvas for a test and drives it with simulated mouse input. SetUp fixes
 * the screen size and creates the input manager, the event system and a puzzle camera. The test
 * then calls Build, which makes the UI, page, canvas, brush line and screen camera; World,
 * ScreenAt, Layer and PaintedPixels go through the canvas pointer and so must not be used before
 * it. The mouse helpers set the input state and step one frame, and the painted result is read
 * back from the back layer.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "puzzles/canvas/BackLayerController.h"
#include "puzzles/canvas/Brush.h"
#include "puzzles/canvas/CanvasController.h"
#include "puzzles/canvas/InputController.h"
#include "puzzles/canvas/LineConfig.h"
#include "services/input/InputManager.h"
#include "storydata/events/UpdateManager.h"
#include "support/DataFolderTest.h"

namespace CanvasTests {

using namespace Platform;
using namespace Tovasi::Canvas;

// A painting puzzle's canvas on a 1920 x 1080 screen: an overlay UI with the painting
// rectangle at the centre, the canvas on top of it and a screen camera whose world units are
// screen pixels.
class CanvasFixture : public TestSupport::DataFolderTest {
protected:
    CanvasFixture() : DataFolderTest("canvas") {}

    // Half of the 1920 x 1080 set in SetUp. The canvas, the screen camera and the coordinate
    // helpers all rely on it, so a change of resolution has to change these too.
    static constexpr float CX = 960, CY = 540;

    CanvasController* canvas = nullptr;
    ScreenCameraController* input = nullptr;
    Tovasi::Canvas::LineConfig* line = nullptr;
    std::shared_ptr<BlankPageConfig> page;
    std::shared_ptr<Texture2D> brushTexture;

    void SetUp() override {
        DataFolderTest::SetUp();
        Screen::SetResolution(1920, 1080);
        Tovasi::UpdateManager::I();
        auto* im = SceneObject::Create("Input")->AddComponent<Tovasi::Inputs::InputManager>();
        im->Init(false);
        auto* es = SceneObject::Create("EventSystem");
        es->AddComponent<EventSystem>();
        es->AddComponent<StandaloneInputModule>();
        auto* puzzleCam = SceneObject::Create("PuzzleCam")->AddComponent<Camera>();
        puzzleCam->orthographic = true;
        // Half of the view's height: 1080 units on 1080 pixels make one world unit one pixel.
        puzzleCam->orthographicSize = 540;
        puzzleCam->SetEnabled(false);
        CameraSizeHandler::PuzzleCameraSource() = [puzzleCam] { return puzzleCam; };
        Engine::Step(0.016f);
    }

    void TearDown() override {
        // The source is static and its lambda holds a raw pointer to this test's camera, so it is
        // cleared before the base class tears down.
        CameraSizeHandler::PuzzleCameraSource() = nullptr;
        DataFolderTest::TearDown();
    }

    // Builds the canvas over a page of that size (transparent unless a start image is given).
    void Build(int width, int height, const std::string& id = "TestPage", std::shared_ptr<Texture2D> start = nullptr) {
        auto* ui = SceneObject::Create("UI");
        RectTransform::Ensure(ui);
        ui->AddComponent<Platform::Canvas>();
        ui->AddComponent<GraphicRaycaster>();
        auto* painting = SceneObject::Create("Painting");
        painting->GetTransform()->SetParent(ui->GetTransform(), false);
        auto* rect = RectTransform::Ensure(painting);
        rect->SetSizeDelta({float(width), float(height)});
        rect->SetAnchoredPosition({0, 0});
        Engine::Step(0.016f);

        page = std::make_shared<BlankPageConfig>();
        page->UniqueId = id;
        // With a start image, width and height size only the painting rectangle; they are not
        // passed on to the page.
        if (start)
            page->SetStartImage(start);
        else
            page->InitTransparentTex2D(width, height);

        auto* canvasObj = SceneObject::Create("Canvas");
        canvasObj->GetTransform()->SetPosition({CX, CY, 0});
        canvas = canvasObj->AddComponent<CanvasController>();
        canvas->SetPaintingRelative(rect);
        canvas->PageConfig = page;

        brushTexture = std::make_shared<Texture2D>(4, 4);
        brushTexture->Fill(Color::White());
        auto brush = std::make_shared<Brush>();
        brush->BaseSize = 4;
        brush->MinSize = 1;
        auto* lineObj = SceneObject::Create("PlayerLine");
        line = lineObj->AddComponent<Tovasi::Canvas::LineConfig>();
        line->Brush = brush;
        line->Texture = brushTexture;
        line->SetColor(Color::Red());
        line->Spacing = 0.25f;

        auto* camObj = SceneObject::Create("ScreenCam");
        camObj->GetTransform()->SetPosition({CX, CY, -10});
        auto* cam = camObj->AddComponent<Camera>();
        cam->orthographic = true;
        input = camObj->AddComponent<ScreenCameraController>();
        input->Canvas = canvas;
        input->LineConfig = line;
        input->Camera = cam;

        // Both Init calls come after the fields are set. The input controller points at the
        // canvas, so the canvas is initialised first.
        canvas->Init();
        input->Init();
        Engine::Step(0.016f);  // the first clear lands after the canvas camera's render
    }

    // World position of a back-layer pixel (page at the screen's centre, one unit a pixel).
    Vector3 World(float px, float py) const { return {CX - canvas->Width / 2 + px, CY - canvas->Height / 2 + py, 0}; }
    // The same sum as World without the depth, since world units are screen pixels. On a canvas
    // 200 wide and 100 high, pixel (0, 0) is at (860, 490).
    Vector2 ScreenAt(float px, float py) const { return {CX - canvas->Width / 2 + px, CY - canvas->Height / 2 + py}; }
    Texture2D& Layer() { return canvas->BackLayerController->RenderTex()->Pixels(); }

    // The button stays down until MouseUp, so a MouseMove in between is a drag; without this call
    // first it is only a hover.
    void MouseDown(Vector2 p) {
        Input::SetMousePosition(p);
        Input::SetMouseButton(0, true);
        Engine::Step(0.016f);
    }
    void MouseMove(Vector2 p) {
        Input::SetMousePosition(p);
        Engine::Step(0.016f);
    }
    void MouseUp(Vector2 p) {
        Input::SetMousePosition(p);
        Input::SetMouseButton(0, false);
        Engine::Step(0.016f);
    }
    int PaintedPixels() {
        int n = 0;
        Texture2D& t = Layer();
        // Alpha is tested after the conversion to Color32, so a trace too faint to reach 1 of 255
        // is not counted.
        for (int y = 0; y < t.Height(); ++y)
            for (int x = 0; x < t.Width(); ++x) n += Color32(t.GetPixel(x, y)).a > 0 ? 1 : 0;
        return n;
    }
};

}  // namespace CanvasTests
