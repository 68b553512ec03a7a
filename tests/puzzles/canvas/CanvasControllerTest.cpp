/*
 * Follows the drawing canvas from pointer input to painted pixels, and on to undo, page copies on
 * disk and stored brush choices. A test builds a page through the fixture, feeds it presses, moves
 * or direct BeginLine and EndLine calls, and reads the back layer's pixels. Snapshots, clears and
 * file writes finish on later engine steps, so the number of steps between an action and its check
 * matters. Other tests hand the canvas sizes and settings it must refuse and check that the page
 * in use survives.
 */
#include <filesystem>
#include <fstream>
#include <limits>

#include "CanvasFixture.h"
#include "platform/device/Preferences.h"
#include "platform/log/Log.h"
#include "platform/render/TextureIO.h"
#include "platform/ui/Selectable.h"
#include "puzzles/canvas/CanvasCameraController.h"
#include "puzzles/canvas/CanvasUI.h"
#include "puzzles/canvas/DrawingObjectController.h"
#include "storydata/save/DeviceCacher.h"

namespace CanvasTests {

namespace fs = std::filesystem;

class CanvasTest : public CanvasFixture {};

TEST_F(CanvasTest, MapsWorldToTexturePixelsAndGrowsThePaintRect) {
    Build(256, 192);
    ASSERT_FLOAT_EQ(canvas->WorldSpaceSize.x, 256);
    ASSERT_FLOAT_EQ(canvas->WorldSpaceSize.y, 192);
    // The world is as large as the page, one unit to a pixel, so the click lands at 64/256 and
    // 48/192, both 0.25.
    input->BeginLine(line, 0, World(64, 48), false);
    EXPECT_NEAR(input->FirstClickUV.x, 0.25f, 1e-6f);
    EXPECT_NEAR(input->FirstClickUV.y, 0.25f, 1e-6f);
    EXPECT_EQ(input->FirstClickWorld, Vector2(World(64, 48).x, World(64, 48).y));
    input->EndLine(0, World(64, 48));
    // Whole pixels, halves to the even one.
    EXPECT_EQ(input->WorldToBackLayerPixel(World(10.5f, 20.5f)), Vector2(10, 20));
    EXPECT_EQ(input->WorldToBackLayerPixel(World(11.5f, 0.25f)), Vector2(12, 0));

    // A point claims 50 pixels to each side, cut at the page edge. For {10, 100}, x runs from -40
    // to 60 and is cut to 0..60, while y keeps 50..150. For {250, 190}, x 200..300 is cut at 256
    // and y 140..240 at 192, leaving 56 by 52.
    struct Case {
        Vector2 pixel;
        Rect want;
    } cases[] = {{{10, 100}, {0, 50, 60, 100}}, {{250, 190}, {200, 140, 56, 52}}};
    for (const auto& c : cases) {
        input->ResetPaintRect();
        input->GrowPaintRect(c.pixel);
        EXPECT_EQ(input->PaintRect, c.want) << c.pixel.x;
    }
    // No reset this time: the union of x 200..256 with 0..60 is 0..256, and of y 140..192 with
    // 50..150 is 50..192, hence a height of 142.
    input->GrowPaintRect({10, 100});  // a second point widens the first square
    EXPECT_EQ(input->PaintRect, Rect(0, 50, 256, 142));
}

TEST_F(CanvasTest, FirstPointOnALargePageGivesTheClampedSquare) {
    Build(1024, 1024);
    input->ResetPaintRect();
    // x would start at -40 and is cut to 0..60; y is far from both edges and keeps its full 100
    // pixels, 450..550.
    input->GrowPaintRect(input->WorldToBackLayerPixel(World(10, 500)));
    EXPECT_EQ(input->PaintRect, Rect(0, 450, 60, 100));
}

TEST_F(CanvasTest, StrokeIsStampedIntoTheBackLayerPixelByPixel) {
    Build(32, 32);
    ASSERT_EQ(PaintedPixels(), 0);
    MouseDown(ScreenAt(8, 16));
    MouseMove(ScreenAt(16, 16));
    MouseMove(ScreenAt(24, 16));
    MouseUp(ScreenAt(24, 16));
    // A 4-pixel brush along row 16 from x 8 to 24: the band x 6..25, y 14..17, opaque red.
    Texture2D& t = Layer();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // A 4-pixel stamp centred on c covers c-2 to c+1, so the ends at 8 and 24 give 6 and
            // 25, and row 16 gives 14..17. Checking every pixel also catches gaps between stamps,
            // soft edges and paint outside the band.
            const bool in = x >= 6 && x <= 25 && y >= 14 && y <= 17;
            EXPECT_EQ(Color32(t.GetPixel(x, y)), in ? Color32(255, 0, 0, 255) : Color32(0, 0, 0, 0)) << x << "," << y;
        }
}

// Leaving the box closes the line without a release. The end position reported is the last point
// inside, and the line stays closed until a new press, even if the pointer comes back.
TEST_F(CanvasTest, LineLeavingTheInputBoxEndsAtTheLastInsidePoint) {
    Build(32, 32);
    int continues = 0, ends = 0;
    std::vector<Vector2> endPositions;
    // Continue, end position and end are counted apart, because the leaving move raises the first
    // as well as closing the line.
    input->OnContinueLine().AddLambda([&] { ++continues; }, canvas);
    input->OnEndLinePos().AddLambda([&](Vector2 p) { endPositions.push_back(p); }, canvas);
    input->OnEndLine().AddLambda([&] { ++ends; }, canvas);
    MouseDown(ScreenAt(16, 16));
    MouseMove(ScreenAt(16, 300));  // outside the page, inside the 300-pixel margin: still drawn
    EXPECT_TRUE(input->IsLineOpen(0));
    MouseMove(ScreenAt(16, 400));  // out of the box
    EXPECT_FALSE(input->IsLineOpen(0));
    EXPECT_TRUE(input->LineTerminated());
    EXPECT_EQ(continues, 2);  // the leaving move still raises the continue event
    ASSERT_EQ(endPositions.size(), 1u);
    EXPECT_EQ(endPositions[0], ScreenAt(16, 300));
    // Counted after the line was cut off, as the baseline that the move back inside must not
    // change.
    const int painted = PaintedPixels();
    MouseMove(ScreenAt(16, 20));  // back inside: nothing until a new press
    EXPECT_FALSE(input->IsLineOpen(0));
    EXPECT_EQ(PaintedPixels(), painted);
    MouseUp(ScreenAt(16, 20));
    EXPECT_EQ(ends, 2);  // the release of a line no longer open still tells its listeners
    // A new press opens a line again, so the earlier termination does not block the strokes that
    // follow.
    MouseDown(ScreenAt(4, 4));
    EXPECT_TRUE(input->IsLineOpen(0));
    MouseUp(ScreenAt(4, 4));
}

// While LockPaint is set nothing is drawn. After unlocking, the next step replays the newest press
// or move as the start of a line, not the path that led there.
TEST_F(CanvasTest, LockedInputIsBufferedAndOnlyTheNewestPressOrMoveReplays) {
    Build(32, 32);
    input->LockPaint = true;
    MouseDown(ScreenAt(8, 8));
    MouseMove(ScreenAt(20, 20));
    EXPECT_EQ(PaintedPixels(), 0);
    EXPECT_FALSE(input->IsLineOpen(0));
    input->LockPaint = false;
    Engine::Step(0.016f);  // the newest buffered move starts a fresh line where it was
    EXPECT_TRUE(input->IsLineOpen(0));
    EXPECT_EQ(Color32(Layer().GetPixel(20, 20)).a, 255);
    // The press at (8, 8) was replaced in the buffer by the later move, so its pixel stays clear.
    EXPECT_EQ(Color32(Layer().GetPixel(8, 8)).a, 0);
    // Ends the replayed line and lets it settle, so the second half starts with no line open and a
    // steady pixel count.
    MouseUp(ScreenAt(20, 20));
    Engine::Step(0.016f);

    const int painted = PaintedPixels();
    input->LockPaint = true;
    // The release follows the press while still locked, so the press must not come back to life
    // after unlocking and leave a line that nothing would close.
    MouseDown(ScreenAt(4, 28));
    MouseUp(ScreenAt(4, 28));
    input->LockPaint = false;
    Engine::Step(0.016f);  // a buffered release alone starts nothing
    EXPECT_FALSE(input->IsLineOpen(0));
    EXPECT_EQ(PaintedPixels(), painted);
}

TEST_F(CanvasTest, UndoAndRedoWalkTheStrokeHistory) {
    Build(32, 32);
    MouseDown(ScreenAt(16, 16));
    MouseUp(ScreenAt(16, 16));
    Engine::Step(0.016f);  // the snapshot completes a frame after the line ends
    const int painted = PaintedPixels();
    ASSERT_GT(painted, 0);
    // One undo after one stroke gives the blank page, so the history has to hold the state before
    // the stroke as well as the one after it.
    canvas->Undo();
    EXPECT_EQ(PaintedPixels(), 0);
    canvas->Redo();
    EXPECT_EQ(PaintedPixels(), painted);
}

TEST_F(CanvasTest, ClearWaitsForTheCanvasCameraAndDropsDripsAtOnce) {
    Build(32, 32);
    int drips = 0;
    canvas->RemoveAllDrip = [&] { ++drips; };
    MouseDown(ScreenAt(16, 16));
    MouseUp(ScreenAt(16, 16));
    ASSERT_GT(PaintedPixels(), 0);
    // Two effects at different times: the drip callback runs inside this call, while the pixels
    // stay until the next step.
    canvas->ClearCanvas();
    EXPECT_EQ(drips, 1);
    EXPECT_GT(PaintedPixels(), 0);
    Engine::Step(0.016f);
    EXPECT_EQ(PaintedPixels(), 0);
}

// While a clone layer exists, strokes land there and the page's own layer stays blank. Removing
// the clone discards its strokes instead of merging them, and later strokes go to the page again.
TEST_F(CanvasTest, StrokesOnTheCloneLayerGoWithIt) {
    Build(32, 32);
    BackLayerController* clone = canvas->PaintOnCloneLayer();
    ASSERT_NE(clone, nullptr);
    input->BeginLine(line, 0, World(16, 16), false);
    input->EndLine(0, World(16, 16));
    Engine::Step(0.016f);
    EXPECT_EQ(Color32(clone->RenderTex()->Pixels().GetPixel(16, 16)).a, 255);
    EXPECT_EQ(PaintedPixels(), 0);
    canvas->RemoveCloneBackLayer();
    EXPECT_EQ(canvas->ClonedBackLayer(), nullptr);
    input->BeginLine(line, 0, World(4, 4), false);
    input->EndLine(0, World(4, 4));
    Engine::Step(0.016f);
    EXPECT_EQ(Color32(Layer().GetPixel(4, 4)).a, 255);
    // The point painted on the clone is still clear on the page, so removal copied nothing back.
    EXPECT_EQ(Color32(Layer().GetPixel(16, 16)).a, 0);
}

TEST_F(CanvasTest, ScriptedPenDrawsOnItsOwnLineWithoutEvents) {
    Build(32, 32);
    int begins = 0;
    input->OnBeginLine().AddLambda([&] { ++begins; }, canvas);
    auto* pen = SceneObject::Create("Pen")->AddComponent<DrawingObjectController>();
    pen->LineId = 3;
    pen->LineConfig = line;
    pen->ScreenCameraController = input;
    pen->Init();
    // Init changes the id from 3 to 15, so the line has to be looked up under the new number from
    // here on.
    EXPECT_EQ(pen->LineId, 15);
    Engine::StepFrames(20, 0.016f);
    // The pen is placed before it is enabled, because its line starts where it stands on the next
    // step.
    pen->GetTransform()->SetPosition(World(10, 10));
    pen->IsEnabled = true;
    Engine::Step(0.016f);
    EXPECT_TRUE(input->IsLineOpen(15));
    pen->IsEnabled = false;
    Engine::Step(0.016f);
    EXPECT_FALSE(input->IsLineOpen(15));
    // The line was opened and closed, yet the begin listener was not called: scripted strokes
    // paint without announcing themselves.
    EXPECT_EQ(begins, 0);
    EXPECT_EQ(Color32(Layer().GetPixel(10, 10)).a, 255);
}

TEST_F(CanvasTest, InputOffsetScalesFromTheReferenceScreen) {
    Build(32, 32);
    Platform::Screen::SetResolution(960, 540);
    // An offset of 100 becomes 50 on a screen 960 wide, which puts the reference width at 1920.
    input->SetInputOffset({100, 0});
    EXPECT_EQ(input->InputOffset(), Vector2(50, 0));
}

TEST_F(CanvasTest, PageSizesNoDeviceCanHoldAreRefusedBeforeAnyTexture) {
    Build(32, 32);
    // The cases cover both sides too long, one side too long, values far beyond any integer pixel
    // count, a product that overflows float, a negative side and sides under one pixel. Limits
    // therefore have to be checked on the float values, before any conversion to int or
    // multiplication.
    const Vector2 sizes[] = {{65536, 65536}, {5000, 10}, {10, 1e30f}, {3e38f, 3e38f}, {-5, 10}, {0.5f, 0.5f}};
    for (const Vector2& size : sizes) {
        auto hostile = std::make_shared<BlankPageConfig>();
        hostile->UniqueId = "Hostile";
        hostile->Size = size;
        canvas->SetActivePageConfig(hostile);
        // A refused page must leave the canvas as it was: the same config object and a layer still
        // 32 wide.
        EXPECT_EQ(canvas->PageConfig, page) << size.x << "x" << size.y;  // the page in use stays
        EXPECT_EQ(Layer().Width(), 32);
    }
    // A canvas whose first page is such a page stays uninitialised, as without a page.
    auto* other = SceneObject::Create("OtherCanvas")->AddComponent<CanvasController>();
    auto hostile = std::make_shared<BlankPageConfig>();
    hostile->Size = {65536, 65536};
    other->PageConfig = hostile;
    // Here there is no earlier page to fall back on, so Init has to return with the canvas
    // uninitialised.
    other->Init();
    EXPECT_FALSE(other->IsInitialized());
}

TEST_F(CanvasTest, BrushSizesNoPageCanTakeAreRefusedForTheDefaults) {
    Build(32, 32);
    // NaN makes every ordered comparison false, so a check written as "refuse if too large" would
    // let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float base, minimum, scale, want;
    } cases[] = {
        {4, 1, 1, 4},                                // a sound brush as it is
        {1e30f, 1, 1, 32},                           // refused: the default base size
        {4, 1e9f, 1, 32},                            // refused minimum
        {nan, 1, 1, 32},                             // refused
        {-3, 1, 1, 32},                              // refused
        {512, 1, 1e6f, LineConfig::MAX_STAMP_SIZE},  // a sound brush scaled past the largest stamp
        {4, 1, nan, 1},                              // a scale that is no number: the minimum
    };
    // All three values are set anew in every case on the one shared brush, so no case inherits
    // from the last. A bad minimum discards a good base too: 4 with a minimum of 1e9 gives 32, not
    // 4. A base of 512 scaled by 1e6 is cut to MAX_STAMP_SIZE.
    for (const Case& c : cases) {
        line->Brush->BaseSize = c.base;
        line->Brush->MinSize = c.minimum;
        line->SetScale(c.scale);
        EXPECT_EQ(line->StampSize(), c.want) << c.base << " " << c.minimum << " " << c.scale;
    }
}

// Follows one page copy through its life: written after a stroke, read on the next visit, and
// deleted with its icon when the device data is reset.
TEST_F(CanvasTest, PageCopyKeepsAlphaAcrossVisitsAndANewGameClearsIt) {
    Tovasi::GameFlow::DeviceCacher::Init(true);
    Build(32, 32, "CopyPage");
    MouseDown(ScreenAt(16, 16));
    MouseUp(ScreenAt(16, 16));
    Engine::Step(0.016f);  // snapshot
    // Two steps are needed, one for the snapshot and one for the write; checking for the file
    // after the first would be too early.
    Engine::Step(0.016f);  // written at the end of that frame
    const fs::path copy = m_dir / "Saves" / "CopyPage.png";
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_TRUE(fs::exists(m_dir / "icons" / "CopyPage.png"));
    auto saved = TextureIO::LoadFile(copy.string());
    ASSERT_TRUE(saved);
    EXPECT_EQ(Color32(saved->GetPixel(0, 0)).a, 0);  // the transparent page stays transparent
    EXPECT_EQ(Color32(saved->GetPixel(16, 16)), Color32(255, 0, 0, 255));

    // A later visit starts from the copy.
    canvas->SetActivePageConfig(page);
    EXPECT_EQ(Color32(Layer().GetPixel(16, 16)), Color32(255, 0, 0, 255));
    EXPECT_EQ(Color32(Layer().GetPixel(0, 0)).a, 0);

    Tovasi::GameFlow::DeviceCacher::ResetAllDatas();
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(m_dir / "icons" / "CopyPage.png"));  // the icons folder is the canvas's alone

    // The NPCs' painted pictures are no page copies.
    fs::create_directories(m_dir / "Saves");
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // clear. Both files hold the same bytes, so it is the name alone that spares this one.
    std::ofstream(m_dir / "Saves" / "Cat_NPCTex.png") << "png";
    std::ofstream(m_dir / "Saves" / "Other.png") << "png";
    CanvasController::ClearPageCopies();
    EXPECT_TRUE(fs::exists(m_dir / "Saves" / "Cat_NPCTex.png"));
    EXPECT_FALSE(fs::exists(m_dir / "Saves" / "Other.png"));
}

// A large page is written while the game goes on; reading it again, or clearing the copies,
// waits for the write, so the copy read back is whole and none comes back after a clear.
TEST_F(CanvasTest, ALargePageCopyIsWrittenAsideAndReadOnlyOnceWhole) {
    Tovasi::GameFlow::DeviceCacher::Init(true);
    // At 320 by 320 the page has a hundred times the pixels of the 32 by 32 ones and goes down the
    // background write path.
    Build(320, 320, "LargePage");
    MouseDown(ScreenAt(160, 160));
    MouseUp(ScreenAt(160, 160));
    Engine::Step(0.016f);  // snapshot
    Engine::Step(0.016f);  // handed to the writer at the end of that frame
    // No step lies between handing over the copy and asking for it, so the pixel below is right
    // only if this call waits for the writer.
    canvas->SetActivePageConfig(page);
    EXPECT_EQ(Color32(Layer().GetPixel(160, 160)), Color32(255, 0, 0, 255));
    const fs::path copy = m_dir / "Saves" / "LargePage.png";
    auto saved = TextureIO::LoadFile(copy.string());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Width(), 320);
    EXPECT_EQ(Color32(saved->GetPixel(160, 160)), Color32(255, 0, 0, 255));
    EXPECT_EQ(Color32(saved->GetPixel(0, 0)).a, 0);
    auto icon = TextureIO::LoadFile((m_dir / "icons" / "LargePage.png").string());
    ASSERT_TRUE(icon);
    // The icon is scaled to the canvas's preview width and does not keep the page's 320.
    EXPECT_EQ(icon->Width(), canvas->PreviewIconWidth);

    MouseDown(ScreenAt(40, 40));
    MouseUp(ScreenAt(40, 40));
    // The first step takes the snapshot and the second hands it over, so the clear below can meet
    // a write still under way.
    Engine::StepFrames(2, 0.016f);
    CanvasController::ClearPageCopies();
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(m_dir / "icons" / "LargePage.png"));
}

TEST_F(CanvasTest, AnOldJpegCopyIsReadWhenNoPngIsThere) {
    // The copy has to be in place before Build, since that is when the page is filled.
    fs::create_directories(m_dir / "Saves");
    Texture2D old(32, 32, TextureFormat::RGB24);
    old.Fill(Color(0, 0, 1, 1));
    auto bytes = TextureIO::EncodeToJPG(old, 95);
    // Binary mode matters on platforms whose text mode rewrites newline bytes, which would corrupt
    // the image.
    std::ofstream(m_dir / "Saves" / "OldPage.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    Build(32, 32, "OldPage");
    Color32 c = Layer().GetPixel(10, 10);
    // The JPEG carries no alpha, so the pixel reads back opaque. Its compression is lossy, so blue
    // is checked against a bound and not for exactly 255.
    EXPECT_EQ(c.a, 255);
    EXPECT_GT(c.b, 240);
}

TEST_F(CanvasTest, PageSizesAndConfigurationErrors) {
    auto neighbour = std::make_shared<NeighborPaintPgConfig>();
    // This page type takes its size from its start image, so asking before one is set throws;
    // afterwards the size is the image's 40 by 30.
    EXPECT_THROW(neighbour->GetSize(), std::runtime_error);
    neighbour->SetStartImage(std::make_shared<Texture2D>(40, 30));
    EXPECT_EQ(neighbour->GetSize(), Vector2(40, 30));
    auto blank = std::make_shared<BlankPageConfig>();
    blank->Size = {64, 48};
    EXPECT_EQ(blank->GetSize(), Vector2(64, 48));

    Build(32, 32);
    std::vector<std::string> lines;
    int id = Log::AddCapture([&](LogLevel, const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(canvas->GetRegionColor(), Color::Clear());
    // The capture refers to the local `lines`, so it has to be removed before the test ends.
    Log::RemoveCapture(id);
    // Asserted because `back()` on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("Error : Not initialize region color object"), std::string::npos);
    canvas->CreateRegionColor();
    canvas->SetRegionColor(Color(0.2f, 0.2f, 0.2f));
    EXPECT_TRUE(canvas->GetRegionColorObject()->IsDirty);
    EXPECT_EQ(canvas->GetRegionColor(), Color(0.2f, 0.2f, 0.2f));
}

}  // namespace CanvasTests

namespace CanvasTests {

// The choice is stored under the brush's name, so brushes sharing a preference need distinct
// names. Init then compares that name with its own brush to set the toggle.
TEST_F(CanvasTest, BrushToggleKeepsTheChoiceInThePreferences) {
    Build(32, 32);
    auto round = std::make_shared<Brush>();
    round->SetName("Round");
    auto flat = std::make_shared<Brush>();
    flat->SetName("Flat");
    // Toggle and controller sit on the same object, and the checks below show the controller's
    // Init switching that toggle.
    auto makeToggle = [&](const std::shared_ptr<Brush>& brush) {
        auto* obj = SceneObject::Create("Toggle" + brush->Name());
        auto* toggle = obj->AddComponent<Toggle>();
        auto* change = obj->AddComponent<ChangeBrushOnClickController>();
        change->LineConfig = line;
        change->Brush = brush;
        return std::pair{toggle, change};
    };
    auto [roundToggle, roundChange] = makeToggle(round);
    auto [flatToggle, flatChange] = makeToggle(flat);
    roundChange->Init();
    // The line still has the fixture's brush, neither Round nor Flat, so the toggle has no reason
    // to be on.
    EXPECT_FALSE(roundToggle->IsOn());  // nothing stored: on only for the line's own brush
    flatChange->Click();
    EXPECT_EQ(line->Brush, flat);
    EXPECT_EQ(Preferences::GetString("PlayerLine"), "Flat");

    // Stands for a fresh start in which the line carries its authored brush while the preference
    // still says Flat. Round's toggle must stay off although the line holds Round at that moment,
    // and Flat's Init then puts the stored brush back.
    line->Brush = round;
    roundChange->Init();
    flatChange->Init();
    EXPECT_FALSE(roundToggle->IsOn());
    EXPECT_TRUE(flatToggle->IsOn());
    EXPECT_EQ(line->Brush, flat);  // the stored choice wins over the authored brush
}

}  // namespace CanvasTests

namespace CanvasTests {

// A line is opened under its finger's id. Both touches begin before the same step, finger 5 first,
// so it takes the drawing and finger 6 opens nothing; id 0, which mouse strokes use, stays closed
// too.
TEST_F(CanvasTest, TwoFingersDrawWithTheFirstTouchOnly) {
    Build(32, 32);
    Input::BeginTouch(5, ScreenAt(8, 8));
    Input::BeginTouch(6, ScreenAt(24, 24));
    Engine::Step(0.016f);
    EXPECT_TRUE(input->IsLineOpen(5));
    EXPECT_FALSE(input->IsLineOpen(6));
    EXPECT_FALSE(input->IsLineOpen(0));
    Input::EndTouch(5);
    Input::EndTouch(6);
    Engine::Step(0.016f);
    EXPECT_FALSE(input->IsLineOpen(5));
    EXPECT_EQ(Color32(Layer().GetPixel(8, 8)).a, 255);
    // Checked after both fingers were lifted, so the second touch did not take over when the first
    // one ended.
    EXPECT_EQ(Color32(Layer().GetPixel(24, 24)).a, 0);
}

}  // namespace CanvasTests
