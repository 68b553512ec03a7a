/*
 * Checks the gradient description of a picture and the grey conversion it rests on, using painted
 * pictures whose edges are known. A picture goes through MakeHOG, which leaves pixels, cells,
 * blocks and one flat vector behind, and the tests follow the same weight through these stages.
 * The flat vector is also handed to the machines of a stored model, which ties the description to
 * the prediction. Each test starts from Platform::Reset.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/core/Reset.h"
#include "recognition/ExtensionMethods.h"
#include "recognition/HOGDescriptor.h"
#include "recognition/SVMTrainedModelBinary.h"
#include "services/util/BinaryAssetFileSystem.h"

using namespace ImageRecognition;
using Platform::Color;
using Platform::Texture2D;

namespace {

// A 128 x 128 picture (the descriptor's own size) painted by `shade` (x, y) -> grey.
std::shared_ptr<Texture2D> Picture(const std::function<float(int, int)>& shade) {
    auto t = std::make_shared<Texture2D>(128, 128);
    t->wrapMode = Platform::TextureWrapMode::Clamp;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float v = shade(x, y);
            t->SetPixel(x, y, Color(v, v, v, 1.0f));
        }
    return t;
}

// The orientation bins (0..8) that hold any weight in the description.
std::set<int> BinsUsed(const HOGDescriptor& hog) {
    std::set<int> bins;
    // Each block adds 36 values, four cells of nine bins, so the index modulo 9 is the bin: index
    // 2420 is 268 x 9 + 8, bin 8. A NaN differs from 0.0 too, so a blank block divided by its zero
    // length would show up here as used bins.
    for (std::size_t i = 0; i < hog.HOGDescription.size(); ++i)
        if (hog.HOGDescription[i] != 0.0) bins.insert(static_cast<int>(i % 9));
    return bins;
}

class HOGDescriptorTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
};

TEST_F(HOGDescriptorTest, TransparentPictureIsWhitePaperAndScoresEachThreshold) {
    // Neither the size nor the shape is that of the descriptor, so the counts below also show that
    // MakeHOG resamples first.
    Texture2D page(300, 200);  // transparent black throughout
    auto grey = ExtensionMethods::GetGrayScaleVersion(page);
    EXPECT_EQ(grey->GetPixel(10, 10), Color(1, 1, 1, 1));

    HOGDescriptor hog;
    hog.MakeHOG(page);
    // 128 pixels make 16 cells of 8 a side, and 2 x 2 cells sliding by one cell make 15 blocks a
    // side: 15 x 15 x 36 = 8100.
    ASSERT_EQ(hog.HOGDescription.size(), 8100u);
    ASSERT_EQ(hog.HOGCells.size(), 16u);
    ASSERT_EQ(hog.HOGBlocks.size(), 15u);
    ASSERT_EQ(hog.HOGBlocks[0].size(), 15u);
    EXPECT_TRUE(BinsUsed(hog).empty());
    EXPECT_EQ(hog.HOGCells[3][5].Pixels.size(), 64u);
    EXPECT_EQ(hog.HOGCells[3][5].Angle, 10.0f);
    EXPECT_EQ(hog.HOGCells[3][5].SumGradient, 2048.0f);

    // Each machine answers its threshold: of the shipped symbols "k" has the highest.
    auto model = Tovasi::BinaryAssetFileSystem::DeserializeObjectFromFile<SVMTrainedModelBinary>(
        std::string(TOVASI_SHARED_FIXTURES) + "/nrbf/model-hog.bat");
    ASSERT_NE(model, nullptr);
    // With an all-zero description the support vectors add nothing to a machine's sum, which
    // leaves the threshold alone, so the comparison can be exact.
    for (const TrainedSVM& svm : model->CreateSVM())
        EXPECT_EQ(svm.Machine->Compute(hog.HOGDescription), svm.Machine->Threshold()) << svm.Symbol;
    EXPECT_EQ(model->Predict(hog.HOGDescription), "k");
}

TEST_F(HOGDescriptorTest, EdgesFallIntoTheirFoldedOrientationBins) {
    // Bins are 20 degrees wide and directions are folded into a half turn. A rise to the right is
    // 0 degrees, bin 0; a fall to the right is 180, which goes into the last bin, 8, and not into
    // a tenth. Up and down both fold to 90, bin 4, hence one bin for the last two cases.
    struct Case {
        const char* name;
        std::function<float(int, int)> shade;
        int bin;
    } cases[] = {
        {"dark left, light right", [](int x, int) { return x < 64 ? 0.0f : 1.0f; }, 0},
        {"light left, dark right", [](int x, int) { return x < 64 ? 1.0f : 0.0f; }, 8},
        {"dark bottom, light top", [](int, int y) { return y < 64 ? 0.0f : 1.0f; }, 4},
        {"light bottom, dark top", [](int, int y) { return y < 64 ? 1.0f : 0.0f; }, 4},
    };
    for (const Case& c : cases) {
        HOGDescriptor hog;
        hog.MakeHOG(*Picture(c.shade));
        EXPECT_EQ(BinsUsed(hog), std::set<int>{c.bin}) << c.name;
        // The edge's cells carry all of their weight in that bin, normalised to unit length.
        const bool vertical = c.bin != 4;
        // Cells are indexed by column, then row. The edge at pixel 64 lies at the start of cell 64
        // / 8 = 8, and block 7 covers cells 7 and 8, so it takes in both sides of the edge.
        const HOGCell& cell = vertical ? hog.HOGCells[8][4] : hog.HOGCells[4][8];
        EXPECT_GT(cell.Histogram[static_cast<std::size_t>(c.bin)], 0.0f) << c.name;
        EXPECT_EQ(cell.MaxGradient, cell.Histogram[static_cast<std::size_t>(c.bin)]) << c.name;
        EXPECT_EQ(cell.Angle, static_cast<float>(20 * c.bin + 10)) << c.name;
        double length = 0.0;
        const auto& block = vertical ? hog.HOGBlocks[7][4] : hog.HOGBlocks[4][7];
        for (double v : block.NormalizedVectors) length += v * v;
        EXPECT_NEAR(length, 1.0, 1e-6) << c.name;
        // Blocks are laid out row by row in the flat vector: X = 7 and Y = 4 start at 36 x (15 x 4
        // + 7) = 2412. A stored model depends on this order, since its support vectors are
        // compared place by place.
        const std::size_t at = 36 * (15 * static_cast<std::size_t>(block.Y) + block.X);
        EXPECT_EQ(std::vector<double>(hog.HOGDescription.begin() + at, hog.HOGDescription.begin() + at + 36),
                  block.NormalizedVectors)
            << c.name;
    }
}

TEST_F(HOGDescriptorTest, BorderPixelUsesItselfAsTheMissingNeighbour) {
    // One light column on the left border: after the resample, column 1 is half way.
    HOGDescriptor hog;
    hog.MakeHOG(*Picture([](int x, int) { return x == 0 ? 1.0f : 0.0f; }));
    // Pixels in a cell run along x first. The border pixel is compared with column 1, a step from
    // 1 to 0.5, while the inner one spans columns 0 to 2, a step from 1 to 0, hence half the
    // gradient. From column 3 on the picture is flat, so three columns times eight rows make up
    // the whole histogram bin.
    const auto& pixels = hog.HOGCells[0][3].Pixels;
    const HOGPixel& border = pixels[0];  // (0, 24)
    const HOGPixel& inner = pixels[1];   // (1, 24)
    ASSERT_EQ(border.X, 0);
    ASSERT_EQ(inner.X, 1);
    EXPECT_EQ(border.Theta, 180.0f);
    EXPECT_EQ(inner.Theta, 180.0f);
    EXPECT_NEAR(border.Gradient, inner.Gradient / 2, 1.0f);
    EXPECT_GT(border.Gradient, 0.0f);
    // All point the same way and so share the folded bin 8 (column 2 sees the half-way column 1).
    EXPECT_EQ(hog.HOGCells[0][3].Histogram[8], 8 * (border.Gradient + inner.Gradient + pixels[2].Gradient));
}

TEST_F(HOGDescriptorTest, GreyValueKeepsTheIntegerPartOfTheWeightedSum) {
    // Both storage formats have to give the same greys, so the rounding cannot be left to the
    // texture's own byte storage.
    for (auto format : {Platform::TextureFormat::RGBA32, Platform::TextureFormat::RGBAFloat}) {
        Texture2D t(3, 1, format);
        t.SetPixel(0, 0, Color(1, 0, 0, 0));                   // red, transparent: not transparent black, so red
        t.SetPixel(1, 0, Color(0, 0, 0, 1));                   // opaque black stays black
        auto grey = ExtensionMethods::GetGrayScaleVersion(t);  // texel 2 is transparent black: white
        EXPECT_EQ(Platform::Color32(grey->GetPixel(0, 0)), Platform::Color32(76, 76, 76, 255));  // int(0.299 x 255)
        EXPECT_EQ(Platform::Color32(grey->GetPixel(1, 0)), Platform::Color32(0, 0, 0, 255));
        EXPECT_EQ(grey->GetPixel(2, 0).r, grey->GetPixel(2, 0).g);
        EXPECT_GE(Platform::Color32(grey->GetPixel(2, 0)).r, 254);
    }
}

}  // namespace
