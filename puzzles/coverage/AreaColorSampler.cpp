/*
 * Turns textures into coarse colour grids and measures paint coverage by comparing two such grids
 * cell by cell. A scan derives the row count from the page ratio, reads one bilinear sample per
 * cell and stores the cells row by row, so cell (c, r) sits at c + r * width. The helper functions
 * pair two grids by that index; they check only that the cell counts agree, so both grids should
 * share one width and ratio. GetColor and the gizmo rely on the width and height that ScanSamples
 * sets.
 */
#include "puzzles/coverage/AreaColorSampler.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/render/RenderTexture.h"
#include "puzzles/coverage/AreaColorSample.h"
#include "puzzles/coverage/PuzzlePaintHelper.h"

namespace Tovasi::Puzzles {

using Platform::Color;

std::vector<Color> ScanGrid(const Platform::Texture2D& texture, int width, int height) {
    std::vector<Color> out(std::size_t(std::max(0, width)) * std::max(0, height));
    if (width <= 0 || height <= 0) return out;
    // Samples sit at the start of each cell, not its centre: a width of 4 reads u = 0, 0.25, 0.5
    // and 0.75.
    const float du = 1.0f / width, dv = 1.0f / height;
    // Coordinates grow by repeated addition, as the cached grids were made.
    float v = 0;
    for (int r = 0; r < height; ++r, v += dv) {
        float u = 0;
        for (int c = 0; c < width; ++c, u += du) {
            Color s = texture.GetPixelBilinear(u, v);
            // Flattening faint cells to clear here is what lets GrayScaleColorDifferentNode take
            // any alpha above 0 as paint.
            out[std::size_t(c) + std::size_t(r) * width] = s.a <= AreaColorSampler::Eplision ? Color::Clear() : s;
        }
    }
    return out;
}

int GridRows(int width, float ratio) {
    // A width of 160 with a ratio of 0.75 gives 120 rows. The range test has to come before the
    // cast, because converting NaN or an oversized float to int is undefined.
    const float rows = std::floor(float(width) * ratio);
    // A ratio that is no number, or a grid beyond any page, has no rows.
    return rows >= 0 && rows < 1e6f ? static_cast<int>(rows) : 0;
}

AreaColorSampler::AreaColorSampler(std::shared_ptr<Platform::Texture> texture, int samples, int visualSamples)
    : m_texture(std::move(texture)), m_samples(samples), m_vSamples(visualSamples) {}

AreaColorSampler::AreaColorSampler(AreaColorSample& cache)
    : m_texture(cache.GetTexture()),
      m_samples(cache.Sample),
      m_vSamples(cache.VSample),
      m_sampleData(cache.GetSampleData()) {}

void AreaColorSampler::ScanSamples(float ratio) {
    const int width = m_samples;
    const int height = GridRows(width, ratio);
    m_widthSample = width;
    m_heightSample = height;
    const Platform::Texture2D* pixels = Platform::PixelsOf(m_texture.get());
    if (!pixels || width <= 0 || height <= 0) {
        // Without readable pixels the grid still gets its full size, all clear, so the size checks
        // against a matching grid keep passing.
        m_sampleData.assign(std::size_t(std::max(0, width)) * std::max(0, height), Color::Clear());
        return;
    }
    m_sampleData = ScanGrid(*pixels, width, height);
}

void AreaColorSampler::CalculateSample(std::shared_ptr<Platform::Texture> texture, float ratio) {
    m_texture = std::move(texture);
    ScanSamples(ratio);
}

Color AreaColorSampler::GetColor(float u, float v) const {
    // Written as a negated test so that NaN, which fails each comparison, is rejected too. The
    // bound also keeps the floored values small enough to convert.
    if (!(std::fabs(u) < 2 && std::fabs(v) < 2)) return Color::Clear();
    // On a 160 x 120 grid, (0.5, 0.25) gives 80 + 160 * 30 = cell 4880.
    const long idx = long(std::floor(m_widthSample * u)) + long(m_widthSample) * long(std::floor(m_heightSample * v));
    if (idx < 0 || idx >= long(m_sampleData.size())) return Color::Clear();
    return m_sampleData[std::size_t(idx)];
}

std::vector<std::pair<Platform::Vector3, Color>> AreaColorSampler::DrawVisualizationGizmo(Platform::Vector3 origin,
                                                                                          float worldWidth,
                                                                                          float worldHeight) const {
    std::vector<std::pair<Platform::Vector3, Color>> dots;
    const Platform::Texture2D* pixels = Platform::PixelsOf(m_texture.get());
    if (!pixels || m_vSamples <= 0 || m_widthSample <= 0 || m_heightSample <= 0 || pixels->Width() <= 0) return dots;
    const int colStep = std::max(1, m_widthSample / m_vSamples);
    // A 1000 x 750 texture with 16 visual samples wants 12 rows of dots, so a 160 x 120 grid is
    // stepped by 10 both ways. The lower limit of 1 on both steps keeps the loops advancing when
    // the grid is coarser than the dots asked for.
    const int rowsV = static_cast<int>(std::floor(float(pixels->Height()) / pixels->Width() * m_vSamples));
    const int rowStep = std::max(1, rowsV > 0 ? m_heightSample / rowsV : 1);
    for (int r = 0; r < m_heightSample; r += rowStep)
        for (int c = 0; c < m_widthSample; c += colStep)
            dots.push_back({{origin.x + float(c) / m_widthSample * worldWidth,
                             origin.y + float(r) / m_heightSample * worldHeight, origin.z},
                            m_sampleData[std::size_t(c) + std::size_t(r) * m_widthSample]});
    return dots;
}

float AreaColorRecognizerHelper::CheckRegionColorCoveredPercentage(const AreaColorSampler& region,
                                                                   const AreaColorSampler& painting,
                                                                   Color regionColor) {
    const auto& a = region.SampleData();
    const auto& b = painting.SampleData();
    if (a.size() != b.size()) {
        Platform::Log::Warning("Sample length not equal!");
        return 0;
    }
    int cells = 0, painted = 0;
    // Cells that are clear in the region grid belong to no region, so they are dropped before red
    // is compared.
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Region textures are grey-coded: only red tells regions apart.
        if (!(a[i].a > 0.01f) || !(std::fabs(a[i].r - regionColor.r) < 0.01f)) continue;
        ++cells;
        if (b[i].a >= 0.01f) ++painted;
    }
    // With 200 matching cells of which 150 carry paint the result is 0.75; a region with no cells
    // gives 0 instead of dividing by zero.
    return cells == 0 ? 0.0f : float(painted) / float(cells);
}

// Snaps each cell that differs from the base and lies near the input colour to that exact colour
// at full alpha, and marks it. The coloring grid itself is changed.
void AreaColorRecognizerHelper::ColorOnDifferentSamples(const AreaColorSampler& base, AreaColorSampler& coloring,
                                                        Color inputColor, std::vector<int>& painted) {
    if (inputColor.a == 0) return;
    const auto& a = base.SampleData();
    auto& b = coloring.MutableSampleData();
    if (a.size() != b.size()) {
        Platform::Log::Warning("Sample length not equal!");
        return;
    }
    // The list only grows and old marks stay, so marks add up over calls with different colours
    // until the caller resets them.
    if (painted.size() < b.size()) painted.resize(b.size(), 0);
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (PuzzlePaintHelper::ColorRGBEqual(b[i], a[i]) || !PuzzlePaintHelper::ColorRGBEqualLease(b[i], inputColor))
            continue;
        b[i] = inputColor.WithAlpha(1);
        painted[i] = 1;
    }
}

// Rebuilds the marks from alpha alone, overwriting earlier ones with 0 or 1. The base grid serves
// only for the size check, and the input colour only for the early exit.
void AreaColorRecognizerHelper::GrayScaleColorDifferentNode(const AreaColorSampler& base,
                                                            const AreaColorSampler& coloring, Color inputColor,
                                                            std::vector<int>& painted) {
    if (inputColor.a == 0) return;
    const auto& a = base.SampleData();
    const auto& b = coloring.SampleData();
    if (a.size() != b.size()) {
        Platform::Log::Warning("Sample length not equal!");
        return;
    }
    if (painted.size() < b.size()) painted.resize(b.size(), 0);
    for (std::size_t i = 0; i < b.size(); ++i) painted[i] = b[i].a > 0 ? 1 : 0;
}

}  // namespace Tovasi::Puzzles
