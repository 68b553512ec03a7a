#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "MainPaintFixture.h"
#include "platform/analytics/AnalyticsService.h"
#include "puzzles/coverage/PuzzlePaintHelper.h"

namespace MainPaintTests {

using Tovasi::Puzzles::AreaColorSample;
using Tovasi::Puzzles::ColorList;

class MainPaintTest : public MainPaintFixture {};

TEST_F(MainPaintTest, EntersPaintingWithTheRegionsReadFromThePage) {
    MakePuzzle();
    EXPECT_EQ(puzzle->FlowState(), Flow::PaintingPhase);
    EXPECT_EQ(puzzle->PaintState(), Paint::Idle);
    EXPECT_FALSE(puzzle->IsInputLocked());
    const float greys[] = {0.251f, 0.502f, 0.749f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(puzzle->m_prerendersettings[i].RegionColor.r, greys[i], 0.01f) << i;
        EXPECT_FALSE(overlays[i]->Owner()->ActiveSelf()) << i;
    }
    EXPECT_EQ(puzzle->m_prerendersettings[1].InkColor,
              PigmentCacher::GetDrawColor(PigmentColor::Red, Tovasi::PigmentType::Day));
    // Yellow ink: the lease areas of the two yellow regions are on.
    EXPECT_TRUE(leases[0]->Enabled());
    EXPECT_FALSE(leases[1]->Enabled());
    EXPECT_TRUE(leases[2]->Enabled());
    ASSERT_NE(puzzle->BackgroundImage(), nullptr);
}

TEST_F(MainPaintTest, RegionPickScoresAreasAndLeaseAreas) {
    MakePuzzle();
    const Vector2 inAAndLeaseB{84, 96};  // inside the left area and the middle lease area
    // Yellow ink: the middle lease is off; the left area alone holds the point.
    EXPECT_EQ(puzzle->GetOverlapSetting({PageWorld(inAAndLeaseB).x, PageWorld(inAAndLeaseB).y}), 0);

    // Red ink turns the middle lease on: 2 for its lease beats 1 for the left area.
    const Tovasi::Puzzles::PrerenderImageSetting& middle = puzzle->m_prerendersettings[1];
    puzzle->OnColorChanged(middle.InkColor);
    EXPECT_TRUE(leases[1]->Enabled());
    const Vector3 w = PageWorld(inAAndLeaseB);
    EXPECT_EQ(puzzle->GetOverlapSetting({w.x, w.y}), 1);
    // The same with the left region finished: the unfinished middle one is painted.
    puzzle->m_prerendersettings[0].IsComplete = true;
    EXPECT_EQ(puzzle->GetOverlapSetting({w.x, w.y}), 1);
    // A finished region's lease no longer counts.
    puzzle->m_prerendersettings[1].IsComplete = true;
    EXPECT_EQ(puzzle->GetOverlapSetting({w.x, w.y}), 0);

    // A tie (both areas hold the point, no lease helps): the earlier region wins.
    puzzle->m_prerendersettings[0].IsComplete = puzzle->m_prerendersettings[1].IsComplete = false;
    puzzle->OnColorChanged(Color::White());
    areas[1]->size = {120, 176};  // now x 65..185: overlaps the left area
    EXPECT_EQ(puzzle->GetOverlapSetting({w.x, w.y}), 0);
    // Outside every area and lease: no region.
    const Vector3 out = PageWorld({2, 190});
    EXPECT_EQ(puzzle->GetOverlapSetting({out.x, out.y}), -1);
}

TEST_F(MainPaintTest, CorrectStrokePaintsTheBackLayerAndWrongStrokeIsWipedAway) {
    MakePuzzle();
    // Yellow in the left region: right.
    Tap(m_boxes[0].point);
    EXPECT_EQ(lines.lines.back(), "OS_Right");
    Frames(2);
    EXPECT_EQ(puzzle->PaintState(), Paint::Idle);
    const int painted = LayerPaintedPixels();
    EXPECT_GT(painted, 0);
    EXPECT_NEAR(puzzle->ClickedRegionColor().r, 0.251f, 0.01f);

    // Yellow in the middle region (it wants red): on the clone layer only, then erased.
    MouseDown(PageScreen(m_boxes[1].point));
    EXPECT_EQ(puzzle->PaintState(), Paint::IncorrectColorFail);
    ASSERT_NE(puzzle->WrongLayer(), nullptr);
    MouseMove(PageScreen(m_boxes[1].point + Vector2{0, 20}));
    MouseUp(PageScreen(m_boxes[1].point + Vector2{0, 20}));
    EXPECT_EQ(lines.lines.back(), "OS_WrongColor");
    Frames(1);
    EXPECT_EQ(puzzle->PaintState(), Paint::FailErasing);
    EXPECT_TRUE(puzzle->IsInputLocked());
    EXPECT_EQ(LayerPaintedPixels(), painted);  // not one stamp reached the measured layer
    Engine::StepSeconds(1.5);
    EXPECT_EQ(puzzle->PaintState(), Paint::Idle);
    EXPECT_EQ(puzzle->WrongLayer(), nullptr);
    EXPECT_EQ(canvas->ClonedBackLayer(), nullptr);
    EXPECT_FALSE(puzzle->IsInputLocked());
    ASSERT_EQ(puzzle->AnalyticsData().RegionPigmentPair.size(), 1u);
    EXPECT_EQ(puzzle->AnalyticsData().RegionPigmentPair[0].Region, "808080");
    EXPECT_EQ(puzzle->AnalyticsData().RegionPigmentPair[0].Pigment, PigmentColor::Yellow);

    // A transparent spot of the region texture outside every area (the top border): the
    // stroke vanishes at release without the eraser and is not a wrong painting.
    Tap({100, 191});
    EXPECT_EQ(lines.lines.back(), "OS_Dup");
    Frames(1);
    EXPECT_EQ(puzzle->PaintState(), Paint::Idle);
    EXPECT_EQ(canvas->ClonedBackLayer(), nullptr);
    EXPECT_EQ(LayerPaintedPixels(), painted);
    EXPECT_EQ(puzzle->AnalyticsData().RegionPigmentPair.size(), 1u);
}

// The left region's grid replaced by ten cells, so shares fall exactly.
std::shared_ptr<AreaColorSample> TenCellRegion(Color grey, std::vector<int>& cells) {
    auto cache = std::make_shared<AreaColorSample>();
    cache->Sample = 50;
    cache->VSample = 16;
    cache->TotalSamples = 1850;
    ColorList list;
    list.Color = grey;
    for (int r = 5; r < 15; ++r) list.IndexCollection.push_back(5 + r * 50);
    cells = list.IndexCollection;
    cache->Datas.push_back(list);
    return cache;
}

TEST_F(MainPaintTest, ARegionCacheThatCannotMatchThePageIsRefusedWithItsField) {
    for (int total : {2147483647, 1849, 1851, -1, 0}) {
        SCOPED_TRACE(total);
        TearDown();
        SetUp();
        std::vector<int> cells;
        regionCacheOverride = TenCellRegion(Color(0.2509804f, 0.2509804f, 0.2509804f, 1), cells);
        regionCacheOverride->TotalSamples = total;
        Platform::LogCapture log;
        MakePuzzle();
        EXPECT_EQ(log.Count("TotalSamples " + std::to_string(total) + " does not match the page's 1850 cells",
                            Platform::LogLevel::Error),
                  1);
        EXPECT_EQ(puzzle->MeasureCoverage(Color(0.2509804f, 0.2509804f, 0.2509804f, 1)), 0.0f);
        EXPECT_EQ(log.Count("Sample length not equal!"), 0);
    }
}

TEST_F(MainPaintTest, RegionFinishesOnlyAboveTheShare) {
    std::vector<int> cells;
    regionCacheOverride = TenCellRegion(Color(0.2509804f, 0.2509804f, 0.2509804f, 1), cells);
    MakePuzzle();
    // The tap paints the first cell; with seven more that is exactly 0.8: not finished.
    for (int i = 1; i < 8; ++i) PaintCell(cells[i]);
    Tap(CellPixel(cells[0]));
    Frames(1);
    EXPECT_FLOAT_EQ(puzzle->MeasureCoverage(puzzle->m_prerendersettings[0].RegionColor), 0.8f);
    EXPECT_EQ(puzzle->PaintState(), Paint::Idle);
    EXPECT_FALSE(puzzle->m_prerendersettings[0].IsComplete);
    EXPECT_FALSE(overlays[0]->Owner()->ActiveSelf());

    // A ninth cell: 0.9 finishes the region, its overlay fades in and painting goes on.
    PaintCell(cells[8]);
    Tap(CellPixel(cells[0]));
    EXPECT_TRUE(puzzle->m_prerendersettings[0].IsComplete);
    EXPECT_TRUE(overlays[0]->Owner()->ActiveSelf());
    EXPECT_TRUE(DeviceCacher::IsTutorial());
    Engine::StepSeconds(1.5);
    EXPECT_FLOAT_EQ(overlays[0]->GetColor().a, 1);
    EXPECT_EQ(puzzle->PaintState(), Paint::Idle);
    EXPECT_EQ(puzzle->FlowState(), Flow::PaintingPhase);

    // The right ink again on the finished region: repeated, wiped without the eraser.
    const int before = LayerPaintedPixels();
    Tap(CellPixel(cells[9]));
    EXPECT_EQ(lines.lines.back(), "OS_Dup");
    Frames(1);
    EXPECT_EQ(LayerPaintedPixels(), before);
    EXPECT_EQ(puzzle->PaintState(), Paint::Idle);
}

TEST_F(MainPaintTest, LeavingSavesProgressAndPictureThatANewPuzzleReadsBack) {
    std::vector<int> cells;
    regionCacheOverride = TenCellRegion(Color(0.2509804f, 0.2509804f, 0.2509804f, 1), cells);
    MakePuzzle();
    for (int i = 1; i < 9; ++i) PaintCell(cells[i]);
    Tap(CellPixel(cells[0]));
    Engine::StepSeconds(1.5);
    ASSERT_TRUE(puzzle->m_prerendersettings[0].IsComplete);

    puzzle->OnBackClick();
    Frames(2);
    EXPECT_EQ(puzzle->FlowState(), Flow::LeavePhase);
    Engine::StepSeconds(0.5);
    EXPECT_TRUE(DeviceCacher::GameData().MainPaintCache.PreRenderCompleteness.empty());  // saved after 1 s
    Engine::StepSeconds(1);
    Frames(4);
    EXPECT_EQ(DeviceCacher::GameData().MainPaintCache.PreRenderCompleteness, (std::vector<int>{1, 0, 0}));
    const std::string picture = PuzzleMainPaint::PicturePath("MainPaint");
    EXPECT_TRUE(std::filesystem::exists(picture)) << picture;

    // Another run: the save is read from disk by a new puzzle.
    DestroyPuzzle();
    DeviceCacher::Init(true);
    regionCacheOverride = nullptr;
    MakePuzzle();
    EXPECT_TRUE(puzzle->m_prerendersettings[0].IsComplete);
    EXPECT_FALSE(puzzle->m_prerendersettings[1].IsComplete);
    EXPECT_TRUE(overlays[0]->Owner()->ActiveSelf());
    EXPECT_FLOAT_EQ(overlays[0]->GetColor().a, 1);
    EXPECT_FALSE(overlays[1]->Owner()->ActiveSelf());
    // The finished overlay is baked into the back layer.
    Frames(4);
    EXPECT_GT(LayerPaintedPixels(), 0);
}

TEST_F(MainPaintTest, LeavingAPreviewOrReviewKeepsTheSavedProgress) {
    const Tovasi::GameFlow::PaintingCompleteData saved{{1, 0, 1}};
    DeviceCacher::SaveMainPaintData(saved);
    for (PuzzleState state : {PuzzleState::Before, PuzzleState::After}) {
        SCOPED_TRACE(int(state));
        MakePuzzle(state);
        EXPECT_EQ(puzzle->FlowState(), state == PuzzleState::Before ? Flow::PreviewPhase : Flow::ReviewPhase);
        EXPECT_FALSE(puzzle->IsInitialized());
        for (int i = 0; i < 3; ++i) EXPECT_EQ(overlays[i]->Owner()->ActiveSelf(), state == PuzzleState::After) << i;
        puzzle->OnBackClick();
        Frames(2);
        EXPECT_EQ(puzzle->FlowState(), Flow::LeavePhase);
        Engine::StepSeconds(1.5);
        Frames(4);
        EXPECT_EQ(DeviceCacher::GameData().MainPaintCache, saved);
        EXPECT_FALSE(std::filesystem::exists(PuzzleMainPaint::PicturePath("MainPaint")));
        DestroyPuzzle();
    }
    // The next painting visit shows the first and third regions finished.
    DeviceCacher::Init(true);
    MakePuzzle();
    const bool want[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(puzzle->m_prerendersettings[i].IsComplete, want[i]) << i;
        EXPECT_EQ(overlays[i]->Owner()->ActiveSelf(), want[i]) << i;
    }
}

int SentWrongPaintings() {
    int n = 0;
    for (const auto& e : AnalyticsService::Recorder()->Events())
        n += e.ToString().find("MainPaintError") != std::string::npos;
    return n;
}

TEST_F(MainPaintTest, WrongPaintingsAreSentAtUnloadOnlyWhenThereAreAny) {
    MakePuzzle();
    puzzle->SendAnalytics();
    EXPECT_EQ(SentWrongPaintings(), 0);

    // Red ink: the leases follow the ink; a spot of the left region outside every area and
    // lease is painted nowhere right.
    ink->FillInkWith(PigmentCacher::GetDrawColor(PigmentColor::Red, Tovasi::PigmentType::Day), PigmentColor::Red);
    EXPECT_FALSE(leases[0]->Enabled());
    EXPECT_TRUE(leases[1]->Enabled());
    Tap({5, 96});
    EXPECT_EQ(lines.lines.back(), "OS_WrongBoth");
    // Back while the eraser runs is not taken.
    Frames(1);
    EXPECT_EQ(puzzle->PaintState(), Paint::FailErasing);
    puzzle->OnBackClick();
    Engine::StepSeconds(1.5);
    EXPECT_EQ(puzzle->FlowState(), Flow::PaintingPhase);
    EXPECT_EQ(puzzle->PaintState(), Paint::Idle);
    ASSERT_EQ(puzzle->AnalyticsData().RegionPigmentPair.size(), 1u);
    EXPECT_EQ(puzzle->AnalyticsData().RegionPigmentPair[0].Region, "404040");
    EXPECT_EQ(puzzle->AnalyticsData().RegionPigmentPair[0].Pigment, PigmentColor::Red);

    puzzle->Unload();
    EXPECT_EQ(SentWrongPaintings(), 1);
    EXPECT_TRUE(puzzle->AnalyticsData().RegionPigmentPair.empty());
    puzzle->SendAnalytics();
    EXPECT_EQ(SentWrongPaintings(), 1);
}

}  // namespace MainPaintTests

namespace MainPaintTests {

// The painter's picture is the page as painted, at the page's own size whatever the page is
// scaled to on the screen: the base picture, the strokes over it, the finished looks over those.
TEST_F(MainPaintTest, SavedPictureIsThePageAsPaintedAtItsOwnSize) {
    for (float scale : {1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        MakePuzzle();
        // A stroke in the left region, and the middle region finished with a green look.
        for (int y = 90; y < 102; ++y)
            for (int x = 40; x < 56; ++x) Layer().SetPixel(x, y, Color::Red());
        auto look = std::make_shared<Texture2D>(256, 192);
        look->Fill(Color(0, 0, 0, 0));
        for (int y = 40; y < 140; ++y)
            for (int x = 110; x < 140; ++x) look->SetPixel(x, y, Color::Green());
        overlays[1]->SetSprite(Sprite::Create(look));
        puzzle->m_prerendersettings[1].IsComplete = true;
        for (Graphic* g : std::vector<Graphic*>{canvas->BackLayerController->Image(), puzzle->BackgroundImage(),
                                                overlays[0], overlays[1], overlays[2]})
            g->GetTransform()->SetLocalScale({scale, scale, 1});

        std::shared_ptr<Texture2D> picture;
        puzzle->GeneratePaintedTexture_Savefile([&](std::shared_ptr<Texture2D> t) { picture = std::move(t); });
        Frames(4);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->Width(), 256);
        ASSERT_EQ(picture->Height(), 192);
        const Texture2D* base = PixelsOf(puzzle->BackgroundImage()->GetTexture().get());
        ASSERT_NE(base, nullptr);
        auto near = [](Color pa, Color pb) {
            Color32 a(pa), b(pb);
            return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2 &&
                   std::abs(a.a - b.a) <= 2;
        };
        EXPECT_TRUE(near(picture->GetPixel(48, 96), Color::Red()));
        EXPECT_TRUE(near(picture->GetPixel(125, 92), Color::Green()));
        // Elsewhere the page's own picture, texel for texel.
        for (Vector2 p : {Vector2{10, 180}, Vector2{200, 20}, Vector2{230, 150}, Vector2{80, 40}}) {
            const int bx = int(p.x * base->Width() / 256), by = int(p.y * base->Height() / 192);
            EXPECT_TRUE(near(picture->GetPixel(int(p.x), int(p.y)), base->GetPixel(bx, by))) << p.x << "," << p.y;
        }
        DestroyPuzzle();
    }
}

}  // namespace MainPaintTests
