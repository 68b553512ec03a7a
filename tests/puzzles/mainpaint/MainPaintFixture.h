/*
 * Builds a main painting puzzle by hand, without its template, and gives tests the means to paint
 * on it, read its layer and remove it. SetUp prepares the shared parts: content root, pigment
 * hooks, save data, puzzle manager and a listener for lines. MakePuzzle then creates and wires the
 * scene objects and runs the visit, leaving pointers to them in the fixture's members. A region
 * cache override has to be set before that call, and an earlier puzzle has to be removed first, by
 * DestroyPuzzle or a full TearDown and SetUp.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../canvas/CanvasFixture.h"
#include "platform/physics/Physics2D.h"
#include "platform/resources/Resources.h"
#include "puzzles/core/PuzzleManager.h"
#include "puzzles/mainpaint/PuzzleMainPaint.h"
#include "puzzles/paint/InkController.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/pigments/PigmentCacher.h"
#include "storydata/records/ActionEvent.h"
#include "storydata/save/DeviceCacher.h"

namespace MainPaintTests {

using namespace Platform;
using namespace Tovasi::Canvas;
using Tovasi::PigmentCacher;
using Tovasi::PigmentColor;
using Tovasi::GameFlow::ActionEvent;
using Tovasi::GameFlow::ActionType;
using Tovasi::GameFlow::DeviceCacher;
using Tovasi::Puzzles::PuzzleMainPaint;
using Tovasi::Puzzles::PuzzleState;
using Flow = PuzzleMainPaint::PuzzleFlowState;
using Paint = PuzzleMainPaint::PaintingPhaseState;

// Keeps the values of OS_Lower events in order of arrival, so back() is the latest line.
// MakePuzzle gives each outcome its own line, which tells a test how a stroke was judged.
struct LineRecorder : Trackable {
    std::vector<std::string> lines;
    void On(const ActionEvent& e) {
        if (e.Type == ActionType::OS_Lower) lines.push_back(e.Value);
    }
};

// A main painting built in code over the demo's line page (three regions side by side: left
// grey 0.25 wants yellow, middle 0.5 wants red, right 0.75 wants yellow), its region cache,
// box areas and wider lease areas, on the canvas fixture's 1920 x 1080 screen.
class MainPaintFixture : public CanvasTests::CanvasFixture {
protected:
    static constexpr const char* KEY = "Shelf/Lever";

    // The leases overlap their neighbours where the areas do not. The left area covers x 49 - 41 =
    // 8 to 90 and the middle one 100 to 150, but the middle lease covers 120 - 45 = 75 to 165. A
    // point at x 84 is thus in the left area and the middle lease at once.
    struct RegionBox {
        Vector2 centre, size, leaseCentre, leaseSize, point;
        PigmentColor ink;
    };
    // Page pixels, y up from the bottom.
    const RegionBox m_boxes[3] = {
        {{49, 92}, {82, 176}, {52, 92}, {100, 184}, {48, 96}, PigmentColor::Yellow},
        {{125, 92}, {50, 176}, {120, 92}, {90, 184}, {126, 96}, PigmentColor::Red},
        {{212, 92}, {80, 176}, {212, 92}, {88, 184}, {212, 96}, PigmentColor::Yellow},
    };

    PuzzleMainPaint* puzzle = nullptr;
    Tovasi::Puzzles::InkController* ink = nullptr;
    Tovasi::Puzzles::PuzzleManager* manager = nullptr;
    std::vector<BoxCollider2D*> areas, leases;
    std::vector<Image*> overlays;
    LineRecorder lines;
    // Replaces the page's region cache when set.
    std::shared_ptr<Tovasi::Puzzles::AreaColorSample> regionCacheOverride;

    void SetUp() override {
        CanvasFixture::SetUp();
        Resources::SetContentRoot(TOVASI_SOURCE_DIR "/content/demo");
        PigmentCacher::CurrentMode = [] { return Tovasi::GameFlow::FlowMode::Ingame; };
        // Each ink counts as owned; both hooks are in place before the current colour is chosen.
        PigmentCacher::HasItem = [](const std::string&) { return true; };
        PigmentCacher::SetCurrentColor(PigmentColor::Yellow);
        DeviceCacher::Init(true);
        manager = SceneObject::Create("Puzzles")->AddComponent<Tovasi::Puzzles::PuzzleManager>();
        manager->Init(Tovasi::GameFlow::Chapter::Ch2, true);
        Tovasi::DomainEvents::Register<ActionEvent>(Tovasi::DomainListener<ActionEvent>(&lines, &LineRecorder::On));
    }
    void TearDown() override {
        // The hooks are static and would otherwise stay set for the next test.
        PigmentCacher::CurrentMode = nullptr;
        PigmentCacher::HasItem = nullptr;
        CanvasFixture::TearDown();
    }

    // The 256 x 192 page is centred on (CX, CY) at one unit a pixel, so page pixel (0, 0) lies 128
    // left of and 96 below the centre. PageScreen gives the same numbers as screen pixels.
    Vector3 PageWorld(Vector2 px) const { return {CX - 128 + px.x, CY - 96 + px.y, 0}; }
    Vector2 PageScreen(Vector2 px) const { return {CX - 128 + px.x, CY - 96 + px.y}; }

    // Builds the puzzle and runs its visit in that entry state up to painting (Current) or the
    // picture only (Before, After).
    PuzzleMainPaint* MakePuzzle(PuzzleState state = PuzzleState::Current) {
        // Pointers from an earlier puzzle are dropped, so index i in each list is region i of this
        // one.
        areas.clear();
        leases.clear();
        overlays.clear();
        auto* ui = SceneObject::Create("UI");
        RectTransform::Ensure(ui);
        ui->AddComponent<Platform::Canvas>();
        ui->AddComponent<GraphicRaycaster>();
        auto* painting = SceneObject::Create("Painting");
        painting->GetTransform()->SetParent(ui->GetTransform(), false);
        auto* rect = RectTransform::Ensure(painting);
        rect->SetSizeDelta({256, 192});
        painting->AddComponent<RawImage>();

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
        ink->LineConfig = line;

        auto* camObj = SceneObject::Create("ScreenCam");
        camObj->GetTransform()->SetPosition({CX, CY, -10});
        auto* cam = camObj->AddComponent<Camera>();
        cam->orthographic = true;
        input = camObj->AddComponent<ScreenCameraController>();
        input->Canvas = canvas;
        input->LineConfig = line;
        input->Camera = cam;

        auto* obj = SceneObject::Create("MainPaint");
        puzzle = obj->AddComponent<PuzzleMainPaint>();
        puzzle->SetParts(canvas, ink, input, nullptr, nullptr, nullptr);
        // The asset loads as the base PageConfig; a page of another type would leave a null config
        // here.
        puzzle->m_pageConfig = std::dynamic_pointer_cast<Tovasi::Canvas::NeighborPaintPgConfig>(
            Resources::Load<Tovasi::Canvas::PageConfig>("Paint/Pages/MainPaintPage"));
        puzzle->m_regionSampleCache =
            regionCacheOverride ? regionCacheOverride
                                : Resources::Load<Tovasi::Puzzles::AreaColorSample>("Paint/Pages/LinePage_Cache");
        puzzle->SupportSaveFile = true;
        puzzle->SavefileSetting.SavefileName = "MainPaint";
        // The order of m_boxes becomes the order of m_prerendersettings. Tests rely on it:
        // GetOverlapSetting answers with this index, a tie goes to the lower one, and saved
        // progress is listed in the same order.
        for (int i = 0; i < 3; ++i) {
            const RegionBox& b = m_boxes[i];
            Tovasi::Puzzles::PrerenderImageSetting s;
            auto* point = SceneObject::Create("Point" + std::to_string(i));
            point->GetTransform()->SetPosition(PageWorld(b.point));
            s.PrerenderPoint = point->GetTransform();
            s.InkingColor = b.ink;
            auto* area = SceneObject::Create("Area" + std::to_string(i));
            area->GetTransform()->SetPosition(PageWorld(b.centre));
            areas.push_back(area->AddComponent<BoxCollider2D>());
            areas.back()->size = b.size;
            s.AreaCollider = areas.back();
            auto* lease = SceneObject::Create("Lease" + std::to_string(i));
            lease->GetTransform()->SetPosition(PageWorld(b.leaseCentre));
            leases.push_back(lease->AddComponent<BoxCollider2D>());
            leases.back()->size = b.leaseSize;
            s.AreaColliderLease = leases.back();
            auto* overlay = SceneObject::Create("Overlay" + std::to_string(i));
            overlay->GetTransform()->SetParent(ui->GetTransform(), false);
            RectTransform::Ensure(overlay)->SetSizeDelta({256, 192});
            overlays.push_back(overlay->AddComponent<Image>());
            // The overlay spans the whole page and lies over the painting, so as a raycast target
            // it would catch the pointer first.
            overlays.back()->SetRaycastTarget(false);
            s.PrerenderImage = overlays.back();
            puzzle->m_prerendersettings.push_back(s);
        }
        Tovasi::Puzzles::MainPaintOSInfo os;
        os.DupPaintOS.Info = {{"OS_Dup"}};
        os.IncorrectColorOS.Info = {{"OS_WrongColor"}};
        os.IncorrectBothOS.Info = {{"OS_WrongBoth"}};
        os.CorrectPaintOS.Info = {{"OS_Right"}};
        puzzle->m_osSettings.push_back(os);
        puzzle->Key = KEY;

        puzzle->Init(Tovasi::GameFlow::Chapter::Ch2);
        // The entry state is set before InitView and OnEnter, because it decides whether the visit
        // opens in painting (Current), preview (Before) or review (After).
        manager->SetState(KEY, state);
        puzzle->InitView();
        obj->SetActive(true);
        Frames(2);
        puzzle->OnEnter();
        Frames(3);
        return puzzle;
    }

    // Steps of 0.016 s: a few frames settle state changes but are too short for the fades and the
    // eraser, for which tests step whole seconds.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Step(0.016f);
    }
    void Tap(Vector2 px) {
        MouseDown(PageScreen(px));
        MouseUp(PageScreen(px));
    }
    // Paints the 3 x 3 texels a grid cell of the 50-wide scan reads.
    void PaintCell(int index) {
        // The index runs along rows of 50 cells, 37 rows in all. Index 255 is column 5, row 5: x =
        // 5 / 50 * 256 - 0.5 = 25.1 and y = 5 / 37 * 192 - 0.5 = 25.4, so texels 24 to 26 are
        // painted both ways. The half is taken off because a texel's centre lies half a pixel in.
        // This writes straight to the layer without a stroke, so a test taps afterwards to have
        // the region measured.
        const int c = index % 50, r = index / 50;
        const int x = int(std::lround(c / 50.0f * 256 - 0.5f)), y = int(std::lround(r / 37.0f * 192 - 0.5f));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) Layer().SetPixel(x + dx, y + dy, Color::Red());
    }
    int LayerPaintedPixels() { return PaintedPixels(); }
    // Page pixel of a grid cell's sample point.
    static Vector2 CellPixel(int index) { return {index % 50 / 50.0f * 256, index / 50 / 37.0f * 192}; }
    // Removes the puzzle and everything built for it.
    void DestroyPuzzle() {
        // Find gives one object at a time, so the loop repeats until none of that name is left;
        // this needs the immediate destroy, or the same object could be found again. The manager
        // made in SetUp is kept.
        for (const char* name : {"UI", "Canvas", "Ink", "ScreenCam", "MainPaint"})
            while (SceneObject* o = SceneObject::Find(name)) Object::DestroyImmediate(o);
        for (int i = 0; i < 3; ++i)
            for (const std::string prefix : {"Point", "Area", "Lease"})
                if (SceneObject* o = SceneObject::Find(prefix + std::to_string(i))) Object::DestroyImmediate(o);
        // The canvas, ink, input and list pointers are not reset, so they must not be used until
        // MakePuzzle has run again.
        puzzle = nullptr;
        Frames(1);
    }
};

}  // namespace MainPaintTests
