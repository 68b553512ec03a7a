// The kit's parts that draw on a live canvas: the brush's tile filter, the scripted eraser, the
// sketch elements laid over the back layer, the back-layer shader and the painting texture registry.
#include <memory>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/Sprite.h"
#include "puzzles/canvas/CanvasCameraController.h"
#include "puzzles/canvas/CanvasFixture.h"
#include "puzzles/canvas/DrawingObjectController.h"
#include "puzzles/core/PuzzleManager.h"
#include "puzzles/paint/EraserController.h"
#include "puzzles/paint/NotebookSketch.h"
#include "puzzles/paint/PaintFilters.h"
#include "puzzles/paint/PuzzlePaintBase.h"
#include "puzzles/paint/PuzzlePaintSettings.h"
#include "puzzles/paint/SimplePaintingHand.h"
#include "services/util/UIHepler.h"
#include "ui/notebook/NotebookPage.h"

namespace PaintKitCanvasTests {

using namespace Platform;
using namespace Tovasi::Puzzles;
using CanvasTests::CanvasFixture;

// Adds what the paint kit tests need beyond the canvas: UI images of known size and place, and the
// cleanup of a static hook. The canvas and line config come from the base fixture, so a test that
// uses them calls Build first with the canvas size in pixels.
class PaintKitCanvasTest : public CanvasFixture {
protected:
    void TearDown() override {
        // The source is static and would outlive the test, along with the sprite its lambda holds.
        // Later tests must find it empty.
        Tovasi::UI::NotebookItem::SubImageSource = nullptr;
        CanvasFixture::TearDown();
    }

    // A UI image of a given size at a position of the UI root.
    Image* MakeImage(const std::string& name, Transform* parent, Vector2 size, Vector2 at, Color color) {
        auto* obj = SceneObject::Create(name);
        auto* rect = RectTransform::Ensure(obj);
        // Parenting without keeping the world position leaves the local values alone, so the size
        // and position set next are relative to the parent.
        rect->SetParent(parent, false);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(at);
        auto* image = obj->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }
    // The painting root's parent serves as the UI root, so the canvas must exist before this is
    // called.
    Transform* UiRoot() { return canvas->PaintingRelative()->Parent(); }
};

// ---- the back-layer shader ----

TEST_F(PaintKitCanvasTest, BackLayerShaderBlendsTowardsTheSubTextureOnlyWhileBaseIsSet) {
    std::shared_ptr<Material> material = PuzzlePaintBase::BackLayerMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material, PuzzlePaintBase::BackLayerMaterial());  // one shared material
    // One opaque and one fully clear texel show that the blend works on alpha as well as on
    // colour.
    Texture2D src(2, 1);
    src.SetPixel(0, 0, Color(1, 0, 0, 1));
    src.SetPixel(1, 0, Color(0, 0, 0, 0));
    auto sub = std::make_shared<Texture2D>(2, 1);
    sub->Fill(Color(0, 0, 1, 1));
    // The floats and the texture are set on a copy, because the original is shared by every user
    // of the back-layer material.
    Material m(*material);
    m.SetTexture("_SubTex", sub);
    struct Case {
        float base, blend;
        Color32 left, right;
    };
    // With blend 0.25 the red texel keeps 0.75 * 255 = 191 of its red and gains 0.25 * 255 = 64 of
    // blue. The clear texel gains the same 64 in blue and in alpha, since all four channels are
    // blended alike.
    const Case cases[] = {
        {0, 0.5f, Color32(255, 0, 0, 255), Color32(0, 0, 0, 0)},      // no base: the texture alone
        {1, 0, Color32(255, 0, 0, 255), Color32(0, 0, 0, 0)},         // blend 0
        {1, 0.25f, Color32(191, 0, 64, 255), Color32(0, 0, 64, 64)},  // a quarter of the way
        {1, 1, Color32(0, 0, 255, 255), Color32(0, 0, 255, 255)},     // all sub-texture
        {1, 3, Color32(0, 0, 255, 255), Color32(0, 0, 255, 255)},     // blend clamped
    };
    for (const Case& c : cases) {
        m.SetFloat("_Base", c.base);
        m.SetFloat("_Blend", c.blend);
        Texture2D out(2, 1);
        Graphics::Blit(&src, out, &m);
        EXPECT_EQ(Color32(out.GetPixel(0, 0)), c.left) << c.base << " " << c.blend;
        EXPECT_EQ(Color32(out.GetPixel(1, 0)), c.right) << c.base << " " << c.blend;
    }
}

TEST_F(PaintKitCanvasTest, BackLayerRawImageDrawsThroughTheShader) {
    Build(8, 8);
    auto* puzzleObj = SceneObject::Create("Puzzle");
    auto* puzzle = puzzleObj->AddComponent<PuzzlePaintBase>();
    // Only the canvas is supplied, because setting the material needs nothing but the back layer
    // reached through it.
    puzzle->SetParts(canvas, nullptr, nullptr, nullptr, nullptr, nullptr);
    puzzle->SetBackLayerMaterial();
    EXPECT_EQ(canvas->BackLayerController->Image()->GetMaterial(), PuzzlePaintBase::BackLayerMaterial());
}

// ---- the tile filter ----

TEST_F(PaintKitCanvasTest, TileFilterLaysTheSubTextureOverTheStroke) {
    Build(32, 32);
    // Columns alternate: an opaque white texel, then a clear one.
    auto tile = std::make_shared<Texture2D>(2, 1);
    tile->SetPixel(0, 0, Color::White());
    tile->SetPixel(1, 0, Color::Clear());
    // The tile is handed over through the line config, and the filter in the middle of the brush's
    // list takes it from there.
    line->SubTexture = tile;
    // A separate brush keeps the fixture's sizes, so the stroke has the usual width and only the
    // filter list differs.
    auto brush = std::make_shared<Tovasi::Canvas::Brush>();
    brush->BaseSize = line->Brush->BaseSize;
    brush->MinSize = line->Brush->MinSize;
    // The order counts: the tile is bound before the stamp draws, so the stamp already has it.
    brush->FilterNames = {"Interpolate", "BindTileTexToLineConfigSubTex", "Stamp"};
    line->Brush = brush;
    std::vector<std::string> warnings;
    // The capture writes into a local vector, so it is removed before the first assertion that
    // could leave the test early.
    int capture = Log::AddCapture([&](LogLevel level, const std::string& text) {
        if (level >= LogLevel::Warning) warnings.push_back(text);
    });
    MouseDown(ScreenAt(8, 16));
    MouseMove(ScreenAt(24, 16));
    MouseUp(ScreenAt(24, 16));
    Log::RemoveCapture(capture);
    EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? "" : warnings.front());
    ASSERT_EQ(brush->Filters().size(), 3u);
    Texture2D& t = Layer();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The brush reaches from 2 pixels before its centre to 1 after it. A stroke from 8 to
            // 24 on row 16 thus covers columns 6 to 25 and rows 14 to 17. Within that, the tile's
            // clear texel falls on the odd columns: 8 is painted and 9 stays empty.
            const bool in = x >= 6 && x <= 25 && y >= 14 && y <= 17 && x % 2 == 0;
            EXPECT_EQ(Color32(t.GetPixel(x, y)), in ? Color32(255, 0, 0, 255) : Color32(0, 0, 0, 0)) << x << "," << y;
        }
}

// ---- the eraser ----

TEST_F(PaintKitCanvasTest, EraserDrawsAlongItsPathAndSaysWhenDone) {
    Build(32, 32);
    auto* eraserObj = SceneObject::Create("Eraser");
    auto* eraser = eraserObj->AddComponent<EraserController>();
    auto* penObj = SceneObject::Create("Pen");
    // The pen is a child of the eraser and gets no references here. Init has to find it and
    // connect its line config and the input, as the checks after it show.
    penObj->GetTransform()->SetParent(eraserObj->GetTransform(), false);
    auto* pen = penObj->AddComponent<Tovasi::Canvas::DrawingObjectController>();
    auto* path = penObj->AddComponent<TweenPath>();
    auto* eraserLine = penObj->AddComponent<Tovasi::Canvas::LineConfig>();
    eraserLine->Brush = line->Brush;
    eraserLine->Texture = brushTexture;
    // Blue sets the eraser's strokes apart from the red of the fixture's own line.
    eraserLine->SetColor(Color::Blue());
    eraserLine->Spacing = 0.25f;
    path->IsLocal = true;
    // The path's own 5 s differ on purpose from the 0.2 s passed later. If the path's time won,
    // the tween would still be active after the frames that follow.
    path->Duration = 5;
    path->Waypoints = {World(6, 8), World(26, 8)};

    eraser->Init(input);
    eraser->Init(input);  // set up again: still one completion
    EXPECT_EQ(pen->LineConfig.Get(), eraserLine);
    EXPECT_EQ(pen->ScreenCameraController.Get(), input);
    int begins = 0, wrongEnds = 0, done = 0, pathStarts = 0;
    input->OnBeginLine().AddLambda([&] { ++begins; }, canvas);
    eraser->OnWrongDrawEnd().AddLambda([&] { ++wrongEnds; }, canvas);
    eraser->OnEraserAnimDone().AddLambda([&] { ++done; }, canvas);
    path->OnStart().AddLambda([&] { ++pathStarts; }, canvas);
    // These frames run before the animation is asked for. A path that started by itself would show
    // up as an extra start in the count below.
    Engine::StepFrames(20, 0.016f);

    TweenPtr tween = eraser->PlayEraserAnim(0.2f);  // the given time over the path's own
    ASSERT_NE(tween, nullptr);
    // No frame has passed since the call, so this event is raised as the animation starts and not
    // at its end.
    EXPECT_EQ(wrongEnds, 1);
    // 20 frames of 0.016 s make 0.32 s, comfortably past the 0.2 s of the animation.
    Engine::StepFrames(20, 0.016f);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(pathStarts, 1);
    EXPECT_EQ(done, 1);
    // When the path ends the pen is switched off and its line closed, so nothing more is drawn
    // from it.
    EXPECT_FALSE(pen->IsEnabled);
    EXPECT_FALSE(input->IsLineOpen(pen->LineId));
    EXPECT_EQ(begins, 0);  // scripted lines raise no line events
    // The pen drew the row from end to end, and a local path goes back to its first waypoint.
    for (int x = 6; x <= 26; ++x) EXPECT_EQ(Color32(Layer().GetPixel(x, 8)), Color32(0, 0, 255, 255)) << x;
    EXPECT_EQ(Color32(Layer().GetPixel(16, 20)).a, 0);
    EXPECT_EQ(penObj->GetTransform()->LocalPosition(), World(6, 8));
}

// ---- the sketch elements and the simple hand ----

TEST_F(PaintKitCanvasTest, SketchElementStartsHiddenAndShowsItsItemPicture) {
    Build(16, 16);
    auto picture = Sprite::Create(std::make_shared<Texture2D>(2, 2));
    // Only one key has a picture. The other gets null, which is the case of an item without a
    // sub-image.
    Tovasi::UI::NotebookItem::SubImageSource = [picture](const std::string& key) {
        return key == "Item/Cup" ? picture : nullptr;
    };
    for (const std::string key : {"Item/Cup", "Item/None"}) {
        auto* elementObj = SceneObject::Create("Element " + key);
        RectTransform::Ensure(elementObj)->SetParent(UiRoot(), false);
        auto* element = elementObj->AddComponent<NotebookSketchElement>();
        // The images start opaque white, so an alpha of 0 after the first step can only come from
        // the element hiding them.
        element->Colored = MakeImage("Colored", elementObj->GetTransform(), {8, 8}, {0, 0}, Color::White());
        element->Text = MakeImage("Text", elementObj->GetTransform(), {8, 2}, {0, -6}, Color::White());
        Image* changerImage = MakeImage("Picture", elementObj->GetTransform(), {4, 4}, {0, 0}, Color::White());
        changerImage->Owner()->AddComponent<Tovasi::SpriteChanger>();
        element->SetItemKey(key);
        Engine::Step(0.016f);
        EXPECT_EQ(element->Colored->GetColor().a, 0);
        EXPECT_EQ(element->Text->GetColor().a, 0);
        EXPECT_FALSE(element->Text->Owner()->ActiveSelf());
        const bool has = key == "Item/Cup";
        // Without a picture the whole object is switched off, so no blank white image is left on
        // the page.
        EXPECT_EQ(changerImage->Owner()->ActiveSelf(), has) << key;
        if (has) {
            EXPECT_EQ(changerImage->GetSprite(), picture);
        }
    }
}

TEST_F(PaintKitCanvasTest, SketchLaysANewBackLayerOnAPageCopyClippedToTheDrawing) {
    Build(16, 16);
    auto* pageObj = SceneObject::Create("Page");
    RectTransform::Ensure(pageObj)->SetParent(UiRoot(), false);
    auto* page = pageObj->AddComponent<NotebookSketchPage>();
    page->NoteBookPage = MakeImage("Paper", pageObj->GetTransform(), {200, 200}, {0, 0}, Color(0.9f, 0.8f, 0.6f, 1));
    // This child exists only to show that the page copy leaves the paper's children behind.
    MakeImage("Paper Detail", page->NoteBookPage->GetTransform(), {10, 10}, {0, 0}, Color::White());
    auto* elementObj = SceneObject::Create("Element");
    RectTransform::Ensure(elementObj)->SetParent(pageObj->GetTransform(), false);
    auto* element = elementObj->AddComponent<NotebookSketchElement>();
    // The drawing lies off the page's centre, so a layer or mask left at its parent's origin would
    // fail the corner checks.
    element->Original = MakeImage("Original", elementObj->GetTransform(), {16, 16}, {40, 30}, Color::White());
    element->Colored = MakeImage("Colored", elementObj->GetTransform(), {16, 16}, {40, 30}, Color::White());
    // Collecting ties the element to its page. Without that link the element would not know which
    // paper to copy under the strokes.
    page->CollectElements();
    ASSERT_EQ(page->PageElements().size(), 1u);
    EXPECT_EQ(element->RootPage(), page);

    Tovasi::Canvas::BackLayerController* old = canvas->BackLayerController.Get();
    element->CreateSketchToCanvas(canvas);
    Engine::Step(0.016f);
    Tovasi::Canvas::BackLayerController* layer = canvas->BackLayerController.Get();
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(layer, old);
    // The camera must follow the swap of layers, or new strokes would still be rendered into the
    // old layer's texture.
    EXPECT_EQ(canvas->CanvasCameraController->Target(), layer->RenderTex());
    EXPECT_EQ(element->BackLayerImage(), layer->Image());

    Image* mask = element->MaskImage();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetTransform()->Parent(), element->Original->GetTransform()->Parent());
    // The mask image only gives the clipping shape and is not itself drawn over the paper.
    EXPECT_FALSE(mask->Owner()->GetComponent<Mask>()->showMaskGraphic);
    // Both the layer and the paper are children of the mask, which is what clips them to the
    // drawing's rectangle.
    EXPECT_EQ(layer->GetTransform()->Parent(), mask->GetTransform());
    // World corners allow a comparison across different parents. The component must sit on a
    // RectTransform, because the cast result is used unchecked.
    auto corners = [](const Component* c) {
        return dynamic_cast<const RectTransform*>(c->GetTransform())->GetWorldCorners();
    };
    EXPECT_EQ(corners(layer), corners(element->Original.Get()));
    EXPECT_EQ(corners(mask), corners(element->Original.Get()));
    Image* paper = element->ClonedPage();
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(paper->GetTransform()->Parent(), mask->GetTransform());
    EXPECT_EQ(paper->GetTransform()->GetSiblingIndex(), 0);  // drawn beneath the strokes
    EXPECT_EQ(paper->GetTransform()->ChildCount(), 0);
    EXPECT_EQ(Color32(paper->GetColor()), Color32(page->NoteBookPage->GetColor()));

    // The paper lies inside the mask, so it is removed first. Both accessors are read after a step
    // and must then give null.
    element->RemoveClonePage();
    element->RemoveMaskImage();
    Engine::Step(0.016f);
    EXPECT_EQ(element->ClonedPage(), nullptr);
    EXPECT_EQ(element->MaskImage(), nullptr);
}

TEST_F(PaintKitCanvasTest, SketchFinishFadesInOrderAndHidesTheLayer) {
    Build(16, 16);
    auto* elementObj = SceneObject::Create("Element");
    RectTransform::Ensure(elementObj)->SetParent(UiRoot(), false);
    auto* element = elementObj->AddComponent<NotebookSketchElement>();
    element->Original = MakeImage("Original", elementObj->GetTransform(), {16, 16}, {0, 0}, Color::White());
    element->Colored = MakeImage("Colored", elementObj->GetTransform(), {16, 16}, {0, 0}, Color::White());
    element->Text = MakeImage("Text", elementObj->GetTransform(), {16, 4}, {0, -12}, Color::White());
    // The first step lets the element hide its colour picture and caption, so the fades below
    // start from alpha 0.
    Engine::Step(0.016f);
    // Init ties the element to the layer the canvas already has, so this test needs neither a page
    // nor a mask.
    element->Init(canvas->BackLayerController.Get());
    std::vector<std::string> order;
    element->OnCrossFade().AddLambda([&] { order.push_back("cross"); }, canvas);
    element->OnFinished().AddLambda([&] { order.push_back("finished"); }, canvas);
    // Layer out over 0.5 s, caption in over 0.5 s, the cross-fade alongside the caption.
    element->FinishPerform({0.5f, Ease::Linear, 0}, {0.5f, Ease::Linear, 0}, {0.5f, Ease::Linear, 0})->Play();
    Engine::StepFrames(45, 0.016f);  // 0.72 s: the caption and the cross-fade half way
    EXPECT_TRUE(element->Text->Owner()->ActiveSelf());
    EXPECT_NEAR(element->BackLayerImage()->GetColor().a, 0, 1e-4f);
    // The layer's fade uses the first 0.5 s. The remaining 0.22 s of the caption's 0.5 s give an
    // alpha of 0.22 / 0.5 = 0.44, and the cross-fade stands at the same point.
    EXPECT_NEAR(element->Text->GetColor().a, 0.44f, 0.05f);
    EXPECT_NEAR(element->Colored->GetColor().a, 0.44f, 0.05f);
    EXPECT_TRUE(order.empty());
    // The total is now 75 * 0.016 = 1.2 s, past the 1 s that the two stretches take.
    Engine::StepFrames(30, 0.016f);
    // The cross-fade and the caption have the same length, yet the finished event must come last,
    // once both are done.
    EXPECT_EQ(order, (std::vector<std::string>{"cross", "finished"}));
    EXPECT_EQ(element->Original->GetColor().a, 0);
    EXPECT_EQ(element->Colored->GetColor().a, 1);
    EXPECT_EQ(element->Text->GetColor().a, 1);
    EXPECT_FALSE(element->BackLayerImage()->Owner()->ActiveSelf());
}

TEST_F(PaintKitCanvasTest, SimpleHandFollowsRestsAndAlignsToTheElement) {
    Build(16, 16);
    auto* handObj = SceneObject::Create("Hand");
    auto* rootObj = SceneObject::Create("HandRoot");
    rootObj->GetTransform()->SetParent(handObj->GetTransform(), false);
    // The rest position is set before Init, which takes the target point from it.
    rootObj->GetTransform()->SetLocalPosition({100, 50, 3});
    auto* hand = handObj->AddComponent<SimplePaintingHand>();
    hand->SetHandRoot(rootObj->GetTransform());
    hand->Init();
    ASSERT_NE(hand->TargetPoint(), nullptr);
    EXPECT_EQ(hand->TargetPoint()->Position(), Vector3(100, 50, 3));

    hand->FollowPointer({10, 20, 7});
    // Following keeps the pointer's x and y but sets z to 0, whatever depth is passed in.
    EXPECT_EQ(rootObj->GetTransform()->Position(), Vector3(10, 20, 0));
    hand->PlaceHandIdle();
    Engine::StepFrames(32, 0.016f);  // half way over the second
    EXPECT_TRUE(hand->IsMoving());
    hand->FollowPointer({30, 30, 0});  // a new touch takes the hand from the glide
    EXPECT_FALSE(hand->IsMoving());
    EXPECT_EQ(rootObj->GetTransform()->Position(), Vector3(30, 30, 0));
    hand->PlaceHandIdle();
    // 70 frames make 1.12 s, so the one-second glide is complete. The hand is back at its rest
    // position, including the depth of 3 that following had dropped.
    Engine::StepFrames(70, 0.016f);
    EXPECT_FALSE(hand->IsMoving());
    EXPECT_EQ(rootObj->GetTransform()->Position(), Vector3(100, 50, 3));

    auto* elementObj = SceneObject::Create("Element");
    RectTransform::Ensure(elementObj)->SetParent(UiRoot(), false);
    auto* element = elementObj->AddComponent<NotebookSketchElement>();
    element->Original = MakeImage("Original", elementObj->GetTransform(), {20, 10}, {0, 0}, Color::White());
    Engine::Step(0.016f);
    auto corners = dynamic_cast<RectTransform*>(element->Original->GetTransform())->GetWorldCorners();
    // No pivots are set yet, so all four indices fall back to the corners of the original drawing.
    for (int corner = 0; corner < 4; ++corner) {
        hand->AlignHiddenRoot(element, corner);
        EXPECT_EQ(hand->TargetPoint()->Position(), corners[corner]) << corner;
    }
    auto* start = SceneObject::Create("PencilStart")->GetTransform();
    auto* wait = SceneObject::Create("PencilWait")->GetTransform();
    start->SetPosition({1, 2, 0});
    wait->SetPosition({3, 4, 0});
    element->PencilStartPivot = start;
    element->PencilWaitPivot = wait;
    // Corner 1 is the one that uses the start pivot when there is one, so the drawing's corner is
    // passed over here.
    hand->AlignHiddenRoot(element, 1);
    EXPECT_EQ(hand->TargetPoint()->Position(), Vector3(1, 2, 0));
    hand->AlignHiddenRoot(element, 2);  // no pivot for this corner: the drawing's corner
    EXPECT_EQ(hand->TargetPoint()->Position(), corners[2]);
    // This goes to the wait pivot, not to the start pivot used when aligning.
    hand->MoveHandToPivotOf(element);
    EXPECT_EQ(hand->TargetPoint()->Position(), Vector3(3, 4, 0));

    // The reference turns false once its object is gone, which shows that the hand cleans up the
    // target point along with itself.
    Ref<Transform> point(hand->TargetPoint());
    Object::Destroy(handObj);
    Engine::Step(0.016f);
    EXPECT_FALSE(point);
}

// ---- the painting texture registry ----

TEST_F(PaintKitCanvasTest, PuzzleManagerInstallsThePaintingTextures) {
    auto settings = std::make_shared<PuzzlePaintSettings>();
    settings->PaintingTextures = {{"Main", "Paint/Main", {400, 300}}, {"Repair", "Paint/Repair", {160, 203}}};
    auto* manager = SceneObject::Create("Puzzles")->AddComponent<PuzzleManager>();
    // The handle holds only a name and looks it up on each call. That is why the same object finds
    // nothing now and finds its setting once the manager has installed the table.
    PaintTexture texture{"Repair"};
    EXPECT_EQ(texture.Setting(), nullptr);  // nothing installed yet
    manager->SetPaintSetting(settings);
    ASSERT_NE(texture.Setting(), nullptr);
    // The ratio is height over width: the size {160, 203} gives 203 / 160, about 1.27.
    EXPECT_FLOAT_EQ(texture.Setting()->AspectRatio(), 203.0f / 160);
    ASSERT_NE(PuzzleManager::GetPaintTexture("Main"), nullptr);
    EXPECT_EQ(PuzzleManager::GetPaintTexture("Main")->TexturePath, "Paint/Main");
    EXPECT_EQ(PuzzleManager::GetPaintTexture("Kitchen"), nullptr);
    // A table edited after first use is read anew.
    settings->PaintingTextures.push_back({"Kitchen", "Paint/Kitchen", {10, 10}});
    EXPECT_NE(PuzzleManager::GetPaintTexture("Kitchen"), nullptr);
    Object::Destroy(manager->Owner());
    Engine::Step(0.016f);
    // The test still holds the settings, so their null here comes from the manager withdrawing
    // them when it is destroyed, not from their lifetime ending.
    EXPECT_EQ(PuzzlePaintSettings::Current(), nullptr);
}

}  // namespace PaintKitCanvasTests
