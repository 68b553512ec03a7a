/*
 * Builds a small painting scene in code and lets tests paint and step it without a real pointer.
 * SetUp prepares the global state and the puzzle manager. A test then creates its puzzle, calls
 * BuildParts to wire canvas, ink, input and overlays to it, and calls Enter to run the visit to
 * its starting phase. Paint is written straight to the canvas layer, and the puzzle is told about
 * strokes separately. The scene objects own the components, so most pointers kept here are valid
 * only until DestroyAll.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../canvas/CanvasFixture.h"
#include "platform/resources/Resources.h"
#include "puzzles/core/PuzzleManager.h"
#include "puzzles/coverage/RepairPaintSampler.h"
#include "puzzles/paint/InkController.h"
#include "puzzles/paint/PuzzlePaintBase.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/pigments/PigmentCacher.h"
#include "storydata/records/ActionEvent.h"
#include "storydata/save/DeviceCacher.h"

namespace RepairPaintTests {

using namespace Platform;
using namespace Tovasi::Canvas;
using Tovasi::PigmentCacher;
using Tovasi::PigmentColor;
using Tovasi::GameFlow::ActionEvent;
using Tovasi::GameFlow::ActionType;
using Tovasi::GameFlow::DeviceCacher;
using Tovasi::Puzzles::PuzzleState;

// Keeps a copy of each action event received, and the text of the OS_Lower ones in lines, in order
// of arrival. It collects over the whole test, so a test with several runs clears lines before
// checking that none was shown.
struct ActionRecorder : Trackable {
    std::vector<std::string> lines;
    std::vector<ActionEvent> actions;
    void On(const ActionEvent& e) {
        actions.push_back(e);
        if (e.Type == ActionType::OS_Lower) lines.push_back(e.Value);
    }
    int Count(ActionType type) const {
        int n = 0;
        for (const ActionEvent& e : actions) n += e.Type == type;
        return n;
    }
};

// A repair or kitchen painting built in code over a 160 x 120 page on the canvas fixture's
// screen: one grid node per page pixel. Two areas side by side: the left one (columns 10-69)
// wants yellow, the right one (columns 90-149) red; both span rows 10-109.
class RepairPaintFixture : public CanvasTests::CanvasFixture {
protected:
    // Page pixels, grid nodes and overlay units share this size, 19200 nodes in all, so pixel (x,
    // y) and node x + y * W are the same place.
    static constexpr int W = 160, H = 120;

    Tovasi::Puzzles::InkController* ink = nullptr;
    // DestroyAll does not list the manager's object, so one manager serves the successive runs of
    // a test.
    Tovasi::Puzzles::PuzzleManager* manager = nullptr;
    std::vector<Image*> overlays;
    ActionRecorder recorder;
    SceneObject* ui = nullptr;

    void SetUp() override {
        CanvasFixture::SetUp();
        Resources::SetContentRoot(TOVASI_SOURCE_DIR "/content/demo");
        PigmentCacher::CurrentMode = [] { return Tovasi::GameFlow::FlowMode::Ingame; };
        PigmentCacher::HasItem = [](const std::string&) { return true; };
        PigmentCacher::SetCurrentColor(PigmentColor::Yellow);
        DeviceCacher::Init(true);
        manager = SceneObject::Create("Puzzles")->AddComponent<Tovasi::Puzzles::PuzzleManager>();
        manager->Init(Tovasi::GameFlow::Chapter::Ch3, true);
        Tovasi::DomainEvents::Register<ActionEvent>(
            Tovasi::DomainListener<ActionEvent>(&recorder, &ActionRecorder::On));
    }
    void TearDown() override {
        // The hooks are static and would otherwise stay set after this test.
        PigmentCacher::CurrentMode = nullptr;
        PigmentCacher::HasItem = nullptr;
        CanvasFixture::TearDown();
    }

    // The bounds are half-open. Columns 70 to 89 lie between the areas and belong to neither.
    static bool InArea(int area, int x, int y) {
        const int x0 = area == 0 ? 10 : 90;
        return x >= x0 && x < x0 + 60 && y >= 10 && y < 110;
    }
    // The node layout of the two areas (pigments yellow and red).
    static Tovasi::Puzzles::RepairPaintSamplerCache TwoAreaCache(bool onlyLeft = false) {
        std::vector<Tovasi::Puzzles::RepairPaintNode> nodes(std::size_t(W) * H);
        std::vector<int> counts(onlyLeft ? 1 : 2, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int a = 0; a < (onlyLeft ? 1 : 2); ++a)
                    if (InArea(a, x, y)) {
                        // The areas do not overlap, so a node is written and counted once at most,
                        // which gives 60 x 100 = 6000 per area. Nodes outside keep their default
                        // values.
                        auto& n = nodes[std::size_t(x) + std::size_t(y) * W];
                        n.RegionIndex = int8_t(a);
                        n.PrerenColor = int8_t(a == 0 ? PigmentColor::Yellow : PigmentColor::Red);
                        ++counts[std::size_t(a)];
                    }
        return Tovasi::Puzzles::RepairPaintSamplerCache::FromNodes(nodes, counts);
    }

    // The canvas, ink and input of a paint puzzle on `puzzleObject`, and one overlay per name.
    void BuildParts(Tovasi::Puzzles::PuzzlePaintBase* puzzle, int overlayCount) {
        overlays.clear();
        ui = SceneObject::Create("UI");
        RectTransform::Ensure(ui);
        ui->AddComponent<Platform::Canvas>();
        ui->AddComponent<GraphicRaycaster>();
        auto* painting = SceneObject::Create("Painting");
        painting->GetTransform()->SetParent(ui->GetTransform(), false);
        auto* rect = RectTransform::Ensure(painting);
        rect->SetSizeDelta({float(W), float(H)});
        painting->AddComponent<RawImage>();
        for (int i = 0; i < overlayCount; ++i) {
            auto* overlay = SceneObject::Create("Overlay" + std::to_string(i));
            overlay->GetTransform()->SetParent(ui->GetTransform(), false);
            RectTransform::Ensure(overlay)->SetSizeDelta({float(W), float(H)});
            overlays.push_back(overlay->AddComponent<Image>());
            // The overlays cover the painting, so they must not catch pointer hits meant for it.
            overlays.back()->SetRaycastTarget(false);
        }

        auto* canvasObj = SceneObject::Create("Canvas");
        canvasObj->GetTransform()->SetPosition({CX, CY, 0});
        canvas = canvasObj->AddComponent<CanvasController>();
        canvas->SetPaintingRelative(rect);

        brushTexture = std::make_shared<Texture2D>(4, 4);
        brushTexture->Fill(Color::White());
        auto brush = std::make_shared<Brush>();
        brush->BaseSize = 4;
        brush->MinSize = 1;
        auto* inkObj = SceneObject::Create("Ink");
        line = inkObj->AddComponent<Tovasi::Canvas::LineConfig>();
        line->Brush = brush;
        line->Texture = brushTexture;
        line->Spacing = 0.25f;
        ink = inkObj->AddComponent<Tovasi::Puzzles::InkController>();
        // Ink and input must point to the same line configuration, or a change made through one
        // would not reach the other.
        ink->LineConfig = line;

        auto* camObj = SceneObject::Create("ScreenCam");
        camObj->GetTransform()->SetPosition({CX, CY, -10});
        auto* cam = camObj->AddComponent<Camera>();
        cam->orthographic = true;
        input = camObj->AddComponent<ScreenCameraController>();
        input->Canvas = canvas;
        input->LineConfig = line;
        input->Camera = cam;
        puzzle->SetParts(canvas, ink, input, nullptr, nullptr, nullptr);
    }

    // Runs the visit in that entry state up to painting (Current) or the picture only.
    void Enter(Tovasi::Puzzles::PuzzlePaintBase* puzzle, const std::string& key, PuzzleState state) {
        // The puzzle and the manager must be given the same key, and the entry state has to be set
        // before InitView and OnEnter run, since it decides which phase the visit reaches.
        puzzle->Key = key;
        puzzle->Init(Tovasi::GameFlow::Chapter::Ch3);
        manager->SetState(key, state);
        puzzle->InitView();
        puzzle->Owner()->SetActive(true);
        Frames(2);
        puzzle->OnEnter();
        Frames(3);
    }

    void Frames(int n) {
        // Eight frames are only 0.128 seconds, so tests wait for fades with StepSeconds instead.
        for (int i = 0; i < n; ++i) Engine::Step(0.016f);
    }
    // Puts paint of that pigment on the layer's pixels of a rectangle, as strokes would.
    void PaintRect(int x0, int y0, int x1, int y1, PigmentColor pigment) {
        // This is the draw colour that UseInk also takes, so painted pixels and ink agree for one
        // pigment. The rectangle excludes x1 and y1.
        const Color c = PigmentCacher::GetDrawColor(pigment, Tovasi::PigmentType::Day);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Layer().SetPixel(x, y, c);
    }
    void UseInk(PigmentColor pigment) {
        ink->FillInkWith(PigmentCacher::GetDrawColor(pigment, Tovasi::PigmentType::Day), pigment);
    }
    void DestroyAll() {
        // Find gives one object at a time, so the inner loop runs until no object of that name is
        // left. Both puzzle kinds are listed, and a name that is not in the scene is simply passed
        // over.
        for (const char* name : {"UI", "Canvas", "Ink", "ScreenCam", "RepairPaint", "KitchenPaint"})
            while (SceneObject* o = SceneObject::Find(name)) Object::DestroyImmediate(o);
        Frames(1);
    }
};

}  // namespace RepairPaintTests
