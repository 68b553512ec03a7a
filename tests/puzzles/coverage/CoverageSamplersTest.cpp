/*
 * Checks how paint on a puzzle page is measured. One way samples a region picture and a painting
 * into grids of colours and takes the share of a region's cells that carry paint. Another keeps a
 * node for each grid point with the ink it was painted in, and judges the pigments per overlay. A
 * plain count of opaque pixels is tested as well. A painting must be scanned, or the node grid
 * updated slice by slice, before its result means anything, and the pages are simple enough to
 * work out the expected shares by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Reset.h"
#include "platform/log/Log.h"
#include "platform/render/RenderTexture.h"
#include "platform/serial/Json.h"
#include "puzzles/coverage/AreaColorSample.h"
#include "puzzles/coverage/AreaColorSampler.h"
#include "puzzles/coverage/OpaqueCounting.h"
#include "puzzles/coverage/PuzzlePaintHelper.h"
#include "puzzles/coverage/RepairPaintSampler.h"

using namespace Platform;
using namespace Tovasi::Puzzles;

namespace {

// Resets the platform on both sides of a test, so that state left by an earlier suite cannot reach
// it and its own cannot reach the next.
class CoverageTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
    void TearDown() override { Platform::Reset(); }
};

std::shared_ptr<Texture2D> Uniform(int w, int h, Color c, TextureFormat format = TextureFormat::RGBA32) {
    auto t = std::make_shared<Texture2D>(w, h, format);
    t->Fill(c);
    return t;
}

TEST_F(CoverageTest, ColourEqualityThresholds) {
    // Only red differs in the first three rows, by 0.005, 0.02 and 0.08. The strict limit
    // therefore lies between the first two and the looser one between the last two.
    struct Case {
        Color a, b;
        bool equal, lease;
    } cases[] = {
        {{0.5f, 0.5f, 0.5f}, {0.505f, 0.5f, 0.5f}, true, true},
        {{0.5f, 0.5f, 0.5f}, {0.52f, 0.5f, 0.5f}, false, true},
        {{0.5f, 0.5f, 0.5f}, {0.58f, 0.5f, 0.5f}, false, false},
        {{0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 1}, true, true},  // alpha is not compared
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PuzzlePaintHelper::ColorRGBEqual(c.a, c.b), c.equal) << c.b.ToString();
        EXPECT_EQ(PuzzlePaintHelper::ColorRGBEqualLease(c.a, c.b), c.lease) << c.b.ToString();
    }
}

TEST_F(CoverageTest, ScanStoresCellsAtOrBelowOnePercentAlphaAsClear) {
    for (float alpha : {0.01f, 0.011f}) {
        // The float format matters: in eight bits 0.01 and 0.011 are 2.55 and 2.8 steps of 255,
        // would both round to 3, and the two cases could not be told apart.
        AreaColorSampler sampler(Uniform(64, 48, Color(0.2f, 0.4f, 0.6f, alpha), TextureFormat::RGBAFloat), 50);
        sampler.ScanSamples(48.0f / 64.0f);
        // The height ratio is 0.75, and 50 columns times 0.75 is 37.5, which is cut to 37 rows.
        ASSERT_EQ(sampler.SampleData().size(), 50u * 37u);
        // Any cell would do, as the texture is uniform.
        const Color c = sampler.SampleData()[123];
        if (alpha <= 0.01f)
            EXPECT_EQ(c, Color::Clear());
        else
            EXPECT_NEAR(c.b, 0.6f, 1e-5f);
    }
}

TEST_F(CoverageTest, RegionCoverageCountsPaintedCellsOfTheGreyRegion) {
    // Region texture: left half grey 0.2, right half grey 0.6.
    auto region = std::make_shared<Texture2D>(100, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            region->SetPixel(x, y, x < 50 ? Color(0.2f, 0.2f, 0.2f) : Color(0.6f, 0.6f, 0.6f));
    // 50 columns at a height ratio of 0.8 give 40 rows, so a cell stands for 2 x 2 pixels.
    AreaColorSampler scan(region, 50);
    scan.ScanSamples(0.8f);
    AreaColorSample cache(region, scan.SampleData(), 50, 16);
    // The two greys, and the blend of both that the column on their border samples.
    ASSERT_EQ(cache.Datas.size(), 3u);
    // The cache has to give back the scanned cells in the same order and number, because coverage
    // is only worked out for two grids of equal length.
    AreaColorSampler regionGrid(cache);
    ASSERT_EQ(regionGrid.SampleData().size(), scan.SampleData().size());
    for (std::size_t i = 0; i < scan.SampleData().size(); ++i)
        ASSERT_TRUE(PuzzlePaintHelper::ColorRGBEqual(regionGrid.SampleData()[i], scan.SampleData()[i])) << i;

    // Paint: the bottom half of the page, any colour.
    auto painting = std::make_shared<Texture2D>(100, 80);
    painting->Fill(Color::Clear());
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) painting->SetPixel(x, y, Color(0.9f, 0.1f, 0.1f));
    AreaColorSampler paintGrid(painting, 50);
    paintGrid.ScanSamples(0.8f);
    const float left =
        AreaColorRecognizerHelper::CheckRegionColorCoveredPercentage(regionGrid, paintGrid, Color(0.2f, 0.2f, 0.2f));
    // Pixel rows 0 to 39 of 80 are painted, so half of the dark region is covered. One row of 40
    // is 0.025 of the region, so the tolerance lets a single row at the paint's edge fall either
    // way.
    EXPECT_NEAR(left, 0.5f, 0.03f);
    // The colour asked for is the region's, not the paint's. This red is close to the paint, but
    // no region cell has it, and an empty region gives exactly 0.
    EXPECT_EQ(AreaColorRecognizerHelper::CheckRegionColorCoveredPercentage(regionGrid, paintGrid, Color(0.9f, 0, 0)),
              0.0f);
}

TEST_F(CoverageTest, CacheOfOtherRowCountGivesZeroAndSaysSo) {
    std::vector<std::string> lines;
    int id = Log::AddCapture([&](LogLevel, const std::string& line) { lines.push_back(line); });
    // One row too many: 50 x 37 = 1850 cached cells against 50 x 36 = 1800 scanned ones. The
    // region is all grey and the page all red, so the 0 below cannot come from a lack of paint.
    std::vector<Color> cells(50 * 37, Color(0.2f, 0.2f, 0.2f));
    AreaColorSample cache(nullptr, cells, 50, 16);
    AreaColorSampler regionGrid(cache);
    AreaColorSampler paintGrid(Uniform(50, 36, Color::Red()), 50);
    paintGrid.ScanSamples(36.0f / 50.0f);
    ASSERT_EQ(paintGrid.SampleData().size(), 50u * 36u);
    EXPECT_EQ(
        AreaColorRecognizerHelper::CheckRegionColorCoveredPercentage(regionGrid, paintGrid, Color(0.2f, 0.2f, 0.2f)),
        0.0f);
    Log::RemoveCapture(id);
    bool said = false;
    for (const auto& l : lines) said |= l.find("Sample length not equal!") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST_F(CoverageTest, OpaqueRateCountsAnyAlpha) {
    RenderTexture rt(200, 100);
    rt.Clear(Color::Clear());
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 200; ++x) rt.Pixels().SetPixel(x, y, Color32(0, 0, 0, 1));
    // 25 of 100 rows hold black with alpha 1 of 255, the faintest an eight-bit pixel can have, and
    // they still count in full.
    EXPECT_FLOAT_EQ(OpaqueCounting::GetOpaqueRate(rt), 0.25f);
    // RGB24 stores no alpha, so its pixels count as opaque.
    EXPECT_FLOAT_EQ(OpaqueCounting::GetOpaqueRate(*Uniform(3, 3, Color::White(), TextureFormat::RGB24)), 1.0f);
}

// A 10-wide grid; nodes of rows 0..1 belong to setting 0 (red), row 2 to setting 1 (blue).
RepairPaintSamplerCache SmallLayout(int width, int height) {
    std::vector<RepairPaintNode> nodes(std::size_t(width * height));
    std::vector<int> counts{0, 0};
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            auto& n = nodes[std::size_t(c + r * width)];
            // The counts grow along with the nodes, because FromNodes is given them as the totals
            // per setting. Nodes from row 3 on are left without a setting.
            if (r < 2) n.RegionIndex = 0, n.PrerenColor = int8_t(Tovasi::PigmentColor::Red), ++counts[0];
            if (r == 2) n.RegionIndex = 1, n.PrerenColor = int8_t(Tovasi::PigmentColor::Blue), ++counts[1];
        }
    return RepairPaintSamplerCache::FromNodes(nodes, counts);
}

void PaintRows(Texture2D& t, int fromRow, int toRow, int gridHeight, Color c) {
    // Node row r samples between pixel rows r * h / gridHeight - 1 and r * h / gridHeight; the
    // band stops a pixel short so the next node row does not see half of it.
    const int y0 = fromRow * t.Height() / gridHeight, y1 = toRow * t.Height() / gridHeight - 1;
    // The row toRow is not painted. Rows 0 to 3 of 10 on a 100-pixel page give y0 = 0 and y1 = 29,
    // so pixel rows 0 to 28 are filled.
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < t.Width(); ++x) t.SetPixel(x, y, c);
}

// Runs one whole measuring pass. A call covers only its own slice of the rows, so leaving one out
// would keep the earlier measurement there.
void UpdateAll(RepairPaintSampler& s, const Texture2D& t, int8_t ink) {
    for (int slice = 0; slice < 5; ++slice) s.UpdatePaintedSliced(slice, 5, t, ink);
}

TEST_F(CoverageTest, RepairResultJudgesPigmentsPerOverlay) {
    const auto layout = SmallLayout(10, 10);
    const int8_t red = int8_t(Tovasi::PigmentColor::Red), blue = int8_t(Tovasi::PigmentColor::Blue);
    std::vector<RepairPaintingSetting> settings(2);
    RepairPaintSampler sampler(10, 1.0f, layout, settings);
    auto page = Uniform(100, 100, Color::Clear());

    RepairPaintResult none = sampler.GetResult();
    // With nothing painted no overlay is the best one, which is reported as -1 and not as index 0.
    EXPECT_EQ(none.BestSetting, -1);
    EXPECT_EQ(none.Success, 0);
    EXPECT_EQ(none.Fail, 0);
    EXPECT_EQ(none.WrongColor, 0);

    // Red over rows 0..1 (setting 0, right) and row 2 (setting 1, wrong).
    PaintRows(*page, 0, 3, 10, Color(0.8f, 0.1f, 0.1f));
    UpdateAll(sampler, *page, red);
    RepairPaintResult r = sampler.GetResult();
    EXPECT_EQ(r.BestSetting, 0);
    EXPECT_FLOAT_EQ(r.Success, 1.0f);
    EXPECT_FLOAT_EQ(r.WrongColor, 1.0f);
    // The 10 wrong nodes of row 2 are set against all 100 nodes of the grid, whereas Success above
    // is the 20 right nodes out of setting 0's own 20.
    EXPECT_FLOAT_EQ(r.Fail, 10.0f / 100.0f);

    // The same shade again changes nothing: the nodes keep red though blue is the ink now.
    UpdateAll(sampler, *page, blue);
    // With 10 columns, node 25 lies in row 2 and node 5, checked further down, in row 0.
    EXPECT_EQ(sampler.Nodes()[25].PaintedColor, red);
    // Another colour over row 2 takes the ink current at that measurement.
    PaintRows(*page, 2, 3, 10, Color(0.1f, 0.1f, 0.8f));
    UpdateAll(sampler, *page, blue);
    EXPECT_EQ(sampler.Nodes()[25].PaintedColor, blue);
    EXPECT_EQ(sampler.Nodes()[5].PaintedColor, red);

    // Right pigment on an overlay already complete counts as a fail, not as success.
    sampler.Settings()[0].IsComplete = true;
    RepairPaintResult done = sampler.GetResult();
    // The 20 red nodes of the finished overlay now fail. Row 2 turned blue in the last pass, is
    // right for setting 1, and so leaves the fails and makes that overlay the best.
    EXPECT_FLOAT_EQ(done.Fail, 20.0f / 100.0f);
    EXPECT_EQ(done.BestSetting, 1);
}

TEST_F(CoverageTest, SlicingMeasuresTheRowsLeftOverByTheDivision) {
    // 160 x 203 nodes: 40 rows a slice leave rows 200..202 to the last slice.
    const int width = 160, height = 203;
    RepairPaintSamplerCache cache;
    cache.TotalNodeCount = width * height;
    cache.NodeCountForEachPrerender = {1};
    // 160 times the ratio should be exactly 203; the small addition makes it about 203.02, so that
    // float rounding cannot cut it down to 202 rows.
    RepairPaintSampler sampler(width, float(height) / width + 1e-4f, cache, {RepairPaintingSetting{}});
    ASSERT_EQ(sampler.HeightSample(), height);
    auto page = Uniform(160, 203, Color(0.3f, 0.6f, 0.9f));
    for (int slice = 0; slice < 4; ++slice) sampler.UpdatePaintedSliced(slice, 5, *page, 2);
    // Slices 0 to 3 cover rows 0 to 159, so row 201 is still untouched.
    EXPECT_FALSE(sampler.Nodes()[std::size_t(5 + 201 * width)].IsPainted());
    sampler.UpdatePaintedSliced(4, 5, *page, 2);
    // Row 160 opens the last slice, 199 ends its even share of 40, and 200 and 202 are the first
    // and last of the three left over.
    for (int r : {160, 199, 200, 202}) EXPECT_TRUE(sampler.Nodes()[std::size_t(7 + r * width)].IsPainted()) << r;
}

TEST_F(CoverageTest, LayoutRoundTripsThroughNodes) {
    const auto layout = SmallLayout(10, 4);
    ASSERT_EQ(layout.Regions.size(), 2u);
    EXPECT_EQ(layout.Regions[0].NodeIndice.size(), 20u);
    auto nodes = layout.ToNodeArray();
    ASSERT_EQ(nodes.size(), 40u);
    // Node 21 is column 1 of row 2, the blue row; node 35 is in row 3, which belongs to no
    // setting.
    EXPECT_EQ(nodes[21].RegionIndex, 1);
    EXPECT_EQ(nodes[21].PrerenColor, int8_t(Tovasi::PigmentColor::Blue));
    EXPECT_EQ(nodes[35].RegionIndex, -1);
    // The layout is authored data: it reads back as it was written.
    RepairPaintSamplerCache read = JsonUtility::FromJson<RepairPaintSamplerCache>(JsonUtility::ToJson(layout));
    ASSERT_EQ(read.Regions.size(), 2u);
    EXPECT_EQ(read.Regions[1].NodeIndice, layout.Regions[1].NodeIndice);
    EXPECT_EQ(read.Regions[1].PrerenderColor, int8_t(Tovasi::PigmentColor::Blue));
    EXPECT_EQ(read.NodeCountForEachPrerender, layout.NodeCountForEachPrerender);
    KitchenPaintPreprocessData kitchen;
    kitchen.AddSampleData({"a", layout});
    // A second record under a known name neither adds an entry nor replaces the first: the node
    // count below is still 40.
    kitchen.AddSampleData({"a", RepairPaintSamplerCache{}});
    ASSERT_EQ(kitchen.SamplerDatas.size(), 1u);
    EXPECT_EQ(kitchen.GetSampleCache("a")->TotalNodeCount, 40);
    // An unknown name gives null, so callers have to check before they use the layout.
    EXPECT_EQ(kitchen.GetSampleCache("b"), nullptr);
}

}  // namespace
