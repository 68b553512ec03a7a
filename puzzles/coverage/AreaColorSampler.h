#pragma once

#include <memory>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace Tovasi::Puzzles {

class AreaColorSample;

// Samples a texture on a coarse grid (width cells across, width x ratio rows) with bilinear
// lookups at (c / width, r / height); nearly transparent cells are stored as clear.
class AreaColorSampler {
public:
    static constexpr float Eplision = 0.01f;
    static constexpr int DEFAULT_SAMPLES = 160;
    static constexpr int DEFAULT_VSAMPLES = 16;

    AreaColorSampler(std::shared_ptr<Platform::Texture> texture, int samples = DEFAULT_SAMPLES,
                     int visualSamples = DEFAULT_VSAMPLES);
    // The grid of an offline cache.
    explicit AreaColorSampler(AreaColorSample& cache);

    void ScanSamples(float ratio);
    void CalculateSample(float ratio) { ScanSamples(ratio); }
    void CalculateSample(std::shared_ptr<Platform::Texture> texture, float ratio);
    // The cell under texture coordinates (u, v).
    Platform::Color GetColor(float u, float v) const;
    void SetVSamples(int n) { m_vSamples = n; }
    // The dots a debug view draws: every (width / vSamples)-th column of the matching rows.
    std::vector<std::pair<Platform::Vector3, Platform::Color>> DrawVisualizationGizmo(Platform::Vector3 origin,
                                                                                      float worldWidth,
                                                                                      float worldHeight) const;

    const std::shared_ptr<Platform::Texture>& Texture() const { return m_texture; }
    const std::shared_ptr<Platform::Texture>& SampledTexture() const { return m_sampledTexture; }
    const std::vector<Platform::Color>& SampleData() const { return m_sampleData; }
    std::vector<Platform::Color>& MutableSampleData() { return m_sampleData; }
    int WidthSample() const { return m_widthSample; }
    int HeightSample() const { return m_heightSample; }

private:
    std::shared_ptr<Platform::Texture> m_texture;
    int m_samples = DEFAULT_SAMPLES;
    int m_vSamples = DEFAULT_VSAMPLES;
    std::vector<Platform::Color> m_sampleData;
    int m_widthSample = 0;
    int m_heightSample = 0;
    std::shared_ptr<Platform::Texture> m_sampledTexture;
};

// Coverage measures over two grids of equal size.
struct AreaColorRecognizerHelper {
    // Share of the region's cells (red within 0.01 of the region's grey) that carry any paint.
    static float CheckRegionColorCoveredPercentage(const AreaColorSampler& region, const AreaColorSampler& painting,
                                                   Platform::Color regionColor);
    static void ColorOnDifferentSamples(const AreaColorSampler& base, AreaColorSampler& coloring,
                                        Platform::Color inputColor, std::vector<int>& painted);
    static void GrayScaleColorDifferentNode(const AreaColorSampler& base, const AreaColorSampler& coloring,
                                            Platform::Color inputColor, std::vector<int>& painted);
};

// Rows of a grid `width` cells across for a page of height / width `ratio`: floor(width x ratio).
int GridRows(int width, float ratio);

// Cells of the grid as the sampler lays them out, for tools that build caches.
std::vector<Platform::Color> ScanGrid(const Platform::Texture2D& texture, int width, int height);

}  // namespace Tovasi::Puzzles
