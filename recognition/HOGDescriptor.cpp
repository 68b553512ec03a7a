/*
 * Describes a picture by the directions of its brightness changes. MakeHOG resamples and greys the
 * picture, computes a gradient per pixel, sums the gradients into one direction histogram per
 * cell, then joins neighbouring cells into overlapping blocks whose unit-length vectors make up
 * HOGDescription. Each stage reads the one before it, so their order is fixed. The two image
 * methods draw from the pixels, cells and sizes the last MakeHOG stored, and give an empty picture
 * before the first.
 */
#include "recognition/HOGDescriptor.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "recognition/ExtensionMethods.h"

namespace ImageRecognition {

using Platform::Color;
using Platform::Texture2D;
using Platform::Vector2;

namespace {

// Both sizes are cut to whole pixels before dividing, and pixels beyond the last full cell belong
// to no cell: 130 pixels in cells of 8 give 16 cells and leave 2 over. A cell size below 1 gives
// no cells instead of a division by zero.
int Cells(float pixels, float cell) {
    const int c = static_cast<int>(cell);
    return c > 0 ? static_cast<int>(pixels) / c : 0;
}

std::string Number(float v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// 17 significant digits are enough to read the same double back; the float version above keeps
// %g's six.
std::string Number(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

}  // namespace

void HOGDescriptor::MakeHOG(const Texture2D& picture) {
    m_width = std::max(0, static_cast<int>(Size.x));
    m_height = std::max(0, static_cast<int>(Size.y));
    m_cellW = std::max(1, static_cast<int>(CellSize.x));
    m_cellH = std::max(1, static_cast<int>(CellSize.y));
    const int cellsX = Cells(Size.x, CellSize.x), cellsY = Cells(Size.y, CellSize.y);
    const int blockW = std::max(1, static_cast<int>(BlockSize.x)), blockH = std::max(1, static_cast<int>(BlockSize.y));
    // Blocks advance by one cell, so 16 cells and blocks of 2 give 15 positions. A block larger
    // than the cell grid gives none, and the description stays empty.
    const int blocksX = std::max(0, cellsX - blockW + 1), blocksY = std::max(0, cellsY - blockH + 1);

    // 1. Resample, then grey.
    auto resized = ExtensionMethods::ResizeVersion(picture, m_width, m_height);
    auto grey = ExtensionMethods::GetGrayScaleVersion(*resized);
    std::vector<float> g(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height));
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            g[static_cast<std::size_t>(y) * m_width + x] = ExtensionMethods::Gray(grey->GetPixel(x, y));
    auto at = [&](int x, int y) { return g[static_cast<std::size_t>(y) * m_width + x]; };

    // 2. Gradients; a missing neighbour on the border is the pixel itself.
    m_pixels.assign(g.size(), {});
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            // The difference between the two neighbours is not halved, so a step from black to
            // white gives about 1. On the border the clamped index spans one pixel instead of two,
            // which also keeps the lookup inside g.
            const float dx = at(std::min(x + 1, m_width - 1), y) - at(std::max(x - 1, 0), y);
            const float dy = at(x, std::min(y + 1, m_height - 1)) - at(x, std::max(y - 1, 0));
            HOGPixel& p = m_pixels[static_cast<std::size_t>(y) * m_width + x];
            p.X = x;
            p.Y = y;
            // The strength is cut to a whole number: a difference of 0.5 along one axis gives 128.
            // A flat pixel gets strength 0, so its direction, which atan2 reports as 0, adds
            // nothing to a histogram.
            p.Gradient = static_cast<float>(static_cast<int>(256.0f * std::sqrt(dx * dx + dy * dy)));
            const float theta = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
            p.Theta = theta * 180.0f / 3.1415927f;
        }

    // 3. Cells and their histograms; directions fold onto 0..180 degrees.
    HOGCells.assign(static_cast<std::size_t>(cellsX), std::vector<HOGCell>(static_cast<std::size_t>(cellsY)));
    for (int cx = 0; cx < cellsX; ++cx)
        for (int cy = 0; cy < cellsY; ++cy) {
            HOGCell& cell = HOGCells[cx][cy];
            cell.X = cx;
            cell.Y = cy;
            cell.Pixels.reserve(static_cast<std::size_t>(m_cellW) * m_cellH);
            for (int y = cy * m_cellH; y < (cy + 1) * m_cellH; ++y)
                for (int x = cx * m_cellW; x < (cx + 1) * m_cellW; ++x) {
                    const HOGPixel& p = m_pixels[static_cast<std::size_t>(y) * m_width + x];
                    cell.Pixels.push_back(p);
                    // Opposite directions share a bin: 45 and -135 both land at 45, bin 2. The
                    // test for 180 must follow the shift, because a tiny negative angle plus 180
                    // rounds to exactly 180.0f; 179 then puts it in bin 8, the last one. The whole
                    // strength goes to one bin, with no sharing between neighbours.
                    float t = p.Theta;
                    if (t < 0.0f) t += 180.0f;
                    if (t == 180.0f) t = 179.0f;
                    const int bin = std::clamp(static_cast<int>(t / 20.0f), 0, HOGCell::BINS - 1);
                    cell.Histogram[static_cast<std::size_t>(bin)] += p.Gradient;
                }
            // The strict comparison keeps the lowest bin on a tie, so a cell without gradients
            // reports bin 0 and an angle of 10 degrees. Bin 4 gives 90.
            int best = 0;
            for (int b = 1; b < HOGCell::BINS; ++b)
                if (cell.Histogram[static_cast<std::size_t>(b)] > cell.Histogram[static_cast<std::size_t>(best)])
                    best = b;
            cell.MaxGradient = cell.Histogram[static_cast<std::size_t>(best)];
            cell.Angle = static_cast<float>(20 * best + 10);
            cell.SumGradient = 2048;
        }

    // 4. and 5. Overlapping blocks, each normalised to unit length, into the description.
    const std::size_t blockLen = static_cast<std::size_t>(blockW) * blockH * HOGCell::BINS;
    HOGDescription.assign(blockLen * static_cast<std::size_t>(blocksX) * static_cast<std::size_t>(blocksY), 0.0);
    // Assigning fresh blocks matters when MakeHOG runs again, as the loop below appends to
    // block.Cells.
    HOGBlocks.assign(static_cast<std::size_t>(blocksX), std::vector<HOGBlock>(static_cast<std::size_t>(blocksY)));
    std::vector<float> values;
    values.reserve(blockLen);
    for (int bx = 0; bx < blocksX; ++bx)
        for (int by = 0; by < blocksY; ++by) {
            HOGBlock& block = HOGBlocks[bx][by];
            block.X = bx;
            block.Y = by;
            values.clear();
            for (int j = 0; j < blockH; ++j)
                for (int i = 0; i < blockW; ++i) {
                    const HOGCell& cell = HOGCells[bx + i][by + j];
                    // The block holds its own copy of the cell, so later changes to HOGCells do
                    // not reach it.
                    block.Cells.push_back(cell);
                    values.insert(values.end(), cell.Histogram.begin(), cell.Histogram.end());
                }
            double squares = 0.0;
            for (float v : values) squares += v * v;
            const float k = std::sqrt(static_cast<float>(squares));
            // The small addend keeps a block without gradients from dividing 0 by 0; its vector
            // becomes all zeros. Values 3 and 4 have length 5 and become almost exactly 0.6 and
            // 0.8.
            const float scale = k + 0.000001f;
            block.NormalizedVectors.resize(values.size());
            for (std::size_t n = 0; n < values.size(); ++n)
                block.NormalizedVectors[n] = static_cast<double>(values[n]) / static_cast<double>(scale);
            // Blocks lie row by row in the description although the loop runs column by column.
            // With the default sizes block (1, 2) starts at 36 x (15 x 2 + 1) = 1116.
            std::copy(block.NormalizedVectors.begin(), block.NormalizedVectors.end(),
                      HOGDescription.begin() +
                          static_cast<std::ptrdiff_t>(blockLen * (static_cast<std::size_t>(blocksX) * by + bx)));
        }
}

std::shared_ptr<Texture2D> HOGDescriptor::MakeGradientImage() const {
    auto out = std::make_shared<Texture2D>(m_width, m_height);
    for (const HOGPixel& p : m_pixels) {
        const float v = p.Gradient / 256.0f;
        out->SetPixel(p.X, p.Y, Color(v, v, v, 1.0f));
    }
    return out;
}

std::shared_ptr<Texture2D> HOGDescriptor::MakeOrientationCellImage() const {
    auto out = std::make_shared<Texture2D>(m_width, m_height);
    const float half = static_cast<float>(m_cellW) * 0.5f;
    for (const auto& column : HOGCells)
        for (const HOGCell& cell : column) {
            const Vector2 centre{cell.X * static_cast<float>(m_cellW) + half,
                                 cell.Y * static_cast<float>(m_cellH) + half};
            // A largest bin equal to SumGradient draws a line half a cell long; with cells of 8, a
            // bin of 1024 gives 1024 / 2048 x 4 = 2 pixels. Stronger cells reach past their own
            // border.
            const float length = cell.SumGradient != 0.0f ? cell.MaxGradient / cell.SumGradient * half : 0.0f;
            const float rad = cell.Angle * 3.1415927f / 180.0f;
            DrawLine(*out, centre, {centre.x + std::cos(rad) * length, centre.y + std::sin(rad) * length},
                     Color(1.0f, 0.0f, 0.0f, 1.0f));
        }
    return out;
}

// Plots 101 evenly spaced points, both ends included. Neighbouring points are at most a pixel
// apart per axis while neither axis spans more than 100 pixels; longer lines show gaps.
void HOGDescriptor::DrawLine(Texture2D& picture, Vector2 from, Vector2 to, Color color) {
    for (int i = 0; i <= 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        picture.SetPixel(static_cast<int>(from.x + (to.x - from.x) * t), static_cast<int>(from.y + (to.y - from.y) * t),
                         color);
    }
}

std::string HOGDescriptor::PixelText(const HOGPixel& p) {
    return "Pixel(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ") Gradient:" + Number(p.Gradient) +
           " Theta:" + Number(p.Theta);
}

std::string HOGDescriptor::CellText(const HOGCell& cell) {
    std::string s = "Cell(" + std::to_string(cell.X) + "," + std::to_string(cell.Y) + ") \n";
    for (std::size_t b = 0; b < cell.Histogram.size(); ++b)
        s += std::to_string(b) + ":" + Number(cell.Histogram[b]) + "\n";
    return s + " Orientation:" + Number(cell.Angle);
}

std::string HOGDescriptor::BlockText(const HOGBlock& block) {
    std::string s = "NormalizedVectors:";
    for (double v : block.NormalizedVectors) s += Number(v) + ",";
    return s;
}

void HOGDescriptor::PrintPixel(const HOGCell& cell) {
    for (const HOGPixel& p : cell.Pixels) Platform::Log::Info(PixelText(p));
}

}  // namespace ImageRecognition
