/*
 * Tracks which pigment last changed each node of a painting's grid and scores the nodes against an
 * authored layout. FromNodes packs that layout into regions, and ToNodeArray unpacks it when a
 * sampler is built. UpdatePaintedSliced then compares the painted texture with each node's
 * remembered colour, one band of rows per call, so the caller has to run every slice to measure
 * the whole grid. GetResult judges the nodes as they stand and changes nothing.
 */
#include "puzzles/coverage/RepairPaintSampler.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/render/RenderTexture.h"
#include "puzzles/coverage/AreaColorSampler.h"
#include "puzzles/coverage/PuzzlePaintHelper.h"
#include "storydata/pigments/PigmentCacher.h"

namespace Tovasi::Puzzles {

using Platform::Color;

bool RepairPaintNode::IsPaintedNode(const Color& color) const {
    // Detects a change since the colour was last remembered, not the presence of paint; alpha is
    // not compared.
    return !PuzzlePaintHelper::ColorRGBEqual(color, m_prevColor);
}

RepairPaintSamplerCache RepairPaintSamplerCache::FromNodes(const std::vector<RepairPaintNode>& nodes,
                                                           const std::vector<int>& nodeCounts) {
    RepairPaintSamplerCache cache;
    cache.NodeCountForEachPrerender = nodeCounts;
    cache.TotalNodeCount = int(nodes.size());
    // An oversized grid returns with its counts but no regions, so ToNodeArray gives back nodes
    // that belong to no overlay.
    if (nodes.size() > std::size_t(MAX_NODES)) {
        Platform::Log::Error("RepairPaintSamplerCache: " + std::to_string(nodes.size()) +
                             " nodes do not fit 16-bit indices");
        return cache;
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const RepairPaintNode& n = nodes[i];
        if (n.RegionIndex < 0) continue;
        RegionData* region = nullptr;
        for (auto& r : cache.Regions)
            if (r.PrerenderIndex == n.RegionIndex) {
                region = &r;
                break;
            }
        if (!region) {
            // The region takes its pigment from the first node seen with this index; later ones
            // add only their position, so nodes of one region are expected to share a pigment.
            cache.Regions.push_back({n.RegionIndex, n.PrerenColor, {}});
            // Taken after the push, which may move the vector's storage; the pointer is looked up
            // afresh for each node.
            region = &cache.Regions.back();
        }
        region->NodeIndice.push_back(int16_t(i));
    }
    return cache;
}

RepairPaintSamplerCache::RepairPaintSamplerCache(const RepairPaintSampler& sampler)
    : RepairPaintSamplerCache(FromNodes(sampler.Nodes(), sampler.NodeCountForEachPrerender())) {}

std::vector<RepairPaintNode> RepairPaintSamplerCache::ToNodeArray() const {
    // Nodes that no region lists keep -1 for pigment and region, and GetResult counts paint on
    // them as a failure.
    std::vector<RepairPaintNode> nodes(std::size_t(std::max(0, TotalNodeCount)));
    for (const auto& r : Regions)
        for (int16_t i : r.NodeIndice) {
            if (i < 0 || std::size_t(i) >= nodes.size()) continue;  // a stale layout: skip the index
            nodes[std::size_t(i)].SetPrerenderColor(r.PrerenderColor);
            nodes[std::size_t(i)].SetPrerenderIndex(r.PrerenderIndex);
        }
    return nodes;
}

void KitchenPaintPreprocessData::AddSampleData(const SamplerCacheData& entry) {
    // The first layout stored for an id wins; a later entry with the same id is dropped, not
    // merged.
    for (const auto& e : SamplerDatas)
        if (e.RegionPaintId == entry.RegionPaintId) return;
    SamplerDatas.push_back(entry);
}

const RepairPaintSamplerCache* KitchenPaintPreprocessData::GetSampleCache(const std::string& regionPaintId) const {
    // The pointer leads into SamplerDatas, so adding entries afterwards can invalidate it.
    for (const auto& e : SamplerDatas)
        if (e.RegionPaintId == regionPaintId) return &e.SamplerCache;
    Platform::Log::Error("KitchenPaintPreprocessData: no sampler cache for " + regionPaintId);
    return nullptr;
}

void RepairPaintingSetting::InitPrerenderSetting(PigmentType type) {
    InitPrerenderSetting(PigmentCacher::GetDrawColor(InkingColor, type));
}

RepairPaintSampler::RepairPaintSampler(int widthSamples, float textureRatio, const RepairPaintSamplerCache& cache,
                                       std::vector<RepairPaintingSetting> settings)
    : m_nodes(cache.ToNodeArray()),
      m_heightSample(GridRows(widthSamples, textureRatio)),
      m_widthSample(widthSamples),
      m_settings(std::move(settings)),
      m_nodeCountForEachPrerender(cache.NodeCountForEachPrerender) {
    // A mismatch is only logged; UpdatePaintedSliced checks its index against the real node count.
    if (m_nodes.size() != std::size_t(std::max(0, m_widthSample)) * std::max(0, m_heightSample))
        Platform::Log::Warning("RepairPaintSampler: the cache holds " + std::to_string(m_nodes.size()) +
                               " nodes for a " + std::to_string(m_widthSample) + " x " +
                               std::to_string(m_heightSample) + " grid");
    ClearPainted();
}

void RepairPaintSampler::ClearPainted() {
    for (auto& n : m_nodes) n.ClearColor();
}

void RepairPaintSampler::UpdatePaintedSliced(int slice, int totalSlices, const Platform::Texture& painted,
                                             int8_t currentInk) {
    const Platform::Texture2D* pixels = Platform::PixelsOf(&painted);
    if (!pixels || totalSlices <= 0 || slice < 0 || slice >= totalSlices || m_widthSample <= 0) return;
    // With 100 rows and 8 slices each band has 12 rows and the last covers rows 84 to 99. With
    // fewer rows than slices this is 0, and the last slice measures the whole grid.
    const int rowsPerSlice = m_heightSample / totalSlices;
    const int rowBegin = slice * rowsPerSlice;
    // The division leaves up to totalSlices - 1 rows over; the last slice measures them too.
    const int rowEnd = slice == totalSlices - 1 ? m_heightSample : (slice + 1) * rowsPerSlice;
    for (int r = rowBegin; r < rowEnd; ++r) {
        const float v = float(r) / m_heightSample;
        for (int c = 0; c < m_widthSample; ++c) {
            const std::size_t i = std::size_t(c) + std::size_t(r) * m_widthSample;
            // The index only rises through the loops, so once it passes the end no later node can
            // fit either.
            if (i >= m_nodes.size()) return;
            const Color seen = pixels->GetPixelBilinear(float(c) / m_widthSample, v);
            RepairPaintNode& node = m_nodes[i];
            if (!node.IsPaintedNode(seen)) continue;
            node.SetPaintedColor(currentInk);
            // Remembering the new colour keeps unchanged paint from being credited to another ink
            // on the next pass.
            node.SetPrevColor(seen);
        }
    }
}

RepairPaintResult RepairPaintSampler::GetResult() const {
    const std::size_t settings = m_settings.size();
    std::vector<int> correct(settings, 0), wrong(settings, 0);
    int fail = 0;
    for (const auto& n : m_nodes) {
        if (n.PaintedColor < 0) continue;
        if (n.RegionIndex < 0 || std::size_t(n.RegionIndex) >= settings) {
            ++fail;
            continue;
        }
        const std::size_t s = std::size_t(n.RegionIndex);
        // A wrong pigment counts twice: against its overlay and in the overall failures.
        if (n.PaintedColor != n.PrerenColor) {
            ++wrong[s];
            // The right pigment on an overlay that is already complete falls to the next branch
            // and also counts as a failure.
            ++fail;
        } else if (m_settings[s].IsComplete) {
            ++fail;
        } else {
            ++correct[s];
        }
    }
    RepairPaintResult result;
    for (std::size_t s = 0; s < settings; ++s) {
        const int total = s < m_nodeCountForEachPrerender.size() ? m_nodeCountForEachPrerender[s] : 0;
        if (total <= 0) continue;
        const float share = float(correct[s]) / float(total);
        // The strict comparison gives ties to the lower index and leaves BestSetting at -1 when no
        // overlay has a correct node.
        if (share > result.Success) {
            result.Success = share;
            result.BestSetting = int(s);
        }
        // For 200 nodes with 150 correct and 20 wrong, the success share is 0.75 and the wrong
        // share 0.1. The worst wrong share of all counted overlays is kept, which need not be that
        // of the best one.
        result.WrongColor = std::max(result.WrongColor, float(wrong[s]) / float(total));
    }
    // Failures are measured against the whole grid, not one overlay's nodes.
    result.Fail = m_nodes.empty() ? 0.0f : float(fail) / float(m_nodes.size());
    return result;
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_ASSET(Tovasi::Puzzles::RepairPaintPreprocessData)
PLATFORM_REGISTER_ASSET(Tovasi::Puzzles::KitchenPaintPreprocessData)
