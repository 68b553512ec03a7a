#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Texture.h"
#include "platform/core/Transform.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Graphic.h"
#include "puzzles/paint/PrerenderFX.h"
#include "storydata/records/StoryTypes.h"
#include "storydata/settings/PigmentSetting.h"

namespace Tovasi::Puzzles {

// One node of the repair grid: the pigment it must take, the overlay area it belongs to, and
// the pigment that last changed the colour seen there.
class RepairPaintNode {
public:
    int8_t PrerenColor = -1;
    int8_t RegionIndex = -1;
    int8_t PaintedColor = -1;

    bool IsPaintedNode(const Platform::Color& color) const;
    void SetPrevColor(const Platform::Color& color) { m_prevColor = color; }
    void SetPrerenderColor(int8_t pigment) { PrerenColor = pigment; }
    void SetPrerenderIndex(int8_t index) { RegionIndex = index; }
    void SetPaintedColor(int8_t pigment) { PaintedColor = pigment; }
    bool IsPainted() const { return PaintedColor >= 0; }
    bool IsColoredCorrectly() const { return PrerenColor == PaintedColor; }
    bool IsNeedToDrawNode() const { return RegionIndex >= 0; }
    void ClearColor() {
        PaintedColor = -1;
        m_prevColor = Platform::Color::Clear();
    }
    const Platform::Color& PrevColor() const { return m_prevColor; }

private:
    Platform::Color m_prevColor = Platform::Color::Clear();
};

// The nodes of one overlay area.
struct RegionData {
    int8_t PrerenderIndex = -1;
    int8_t PrerenderColor = -1;
    std::vector<int16_t> NodeIndice;

    template <class V>
    void Reflect(V& v) {
        v("PrerenderIndex", PrerenderIndex);
        v("PrerenderColor", PrerenderColor);
        v("NodeIndice", NodeIndice);
    }
};

class RepairPaintSampler;

// The authored layout of which node belongs to which overlay, made offline.
struct RepairPaintSamplerCache {
    // Node indices are 16-bit: a grid holds at most this many nodes.
    static constexpr int MAX_NODES = 32767;

    std::vector<RegionData> Regions;
    int TotalNodeCount = 0;
    std::vector<int> NodeCountForEachPrerender;

    RepairPaintSamplerCache() = default;
    explicit RepairPaintSamplerCache(const RepairPaintSampler& sampler);
    // Builds the layout from nodes (for the offline tool and tests).
    static RepairPaintSamplerCache FromNodes(const std::vector<RepairPaintNode>& nodes,
                                             const std::vector<int>& nodeCounts);
    std::vector<RepairPaintNode> ToNodeArray() const;

    template <class V>
    void Reflect(V& v) {
        v("Regions", Regions);
        v("TotalNodeCount", TotalNodeCount);
        v("NodeCountForEachPrerender", NodeCountForEachPrerender);
    }
};

struct SamplerCacheData {
    std::string RegionPaintId;
    RepairPaintSamplerCache SamplerCache;

    template <class V>
    void Reflect(V& v) {
        v("RegionPaintId", RegionPaintId);
        v("SamplerCache", SamplerCache);
    }
};

// Authored: the layout of a repair painting and its page.
class RepairPaintPreprocessData : public Platform::Asset {
public:
    RepairPaintSamplerCache SamplerCache;
    std::string PageConfig;  // resource path of the page

    template <class V>
    void Reflect(V& v) {
        v("SamplerCache", SamplerCache);
        v("PageConfig", PageConfig);
    }
};

// Authored: one layout per region paint id of a kitchen painting.
class KitchenPaintPreprocessData : public Platform::Asset {
public:
    std::vector<SamplerCacheData> SamplerDatas;
    std::string PageConfig;

    void AddSampleData(const SamplerCacheData& entry);
    // The layout of the id; an id no entry has is an error (logged, none answered).
    const RepairPaintSamplerCache* GetSampleCache(const std::string& regionPaintId) const;

    template <class V>
    void Reflect(V& v) {
        v("SamplerDatas", SamplerDatas);
        v("PageConfig", PageConfig);
    }
};

// One finished-look overlay of a repair or kitchen painting: the pigment its area wants, the
// image that shows it finished and the flash played as it is restored.
struct RepairPaintingSetting {
    Platform::Ref<Platform::Transform> PrerenderPoint;
    PigmentColor InkingColor = PigmentColor::Unknown;
    Platform::Ref<Platform::Graphic> PrerenderImage;
    Platform::Ref<PrerenderFX> PrerenderEffect;
    bool IsComplete = false;
    Platform::Color InkColor;

    // The drawing colour of the overlay's pigment, as the pigment table gives it for the time of day.
    void InitPrerenderSetting(const Platform::Color& drawColor) { InkColor = drawColor; }
    void InitPrerenderSetting(PigmentType type);

    template <class V>
    void Reflect(V& v) {
        v("PrerenderPoint", PrerenderPoint);
        v("InkingColor", InkingColor);
        v("PrerenderImage", PrerenderImage);
        v("PrerenderEffect", PrerenderEffect);
        v("IsComplete", IsComplete);
    }
};

// The best overlay of a measurement and the shares around it.
struct RepairPaintResult {
    int BestSetting = -1;  // index into the settings, -1 for none
    float Success = 0;
    float Fail = 0;
    float WrongColor = 0;
};

// The node grid of the repair and kitchen paintings: remembers, per node, which pigment last
// changed the colour seen there, and judges it against the authored layout.
class RepairPaintSampler {
public:
    RepairPaintSampler(int widthSamples, float textureRatio, const RepairPaintSamplerCache& cache,
                       std::vector<RepairPaintingSetting> settings);

    void ClearPainted();
    // Samples slice `slice` of `totalSlices` (rows floor(height / total) each); the last slice
    // also takes the rows left over by the division, so every row is measured.
    void UpdatePaintedSliced(int slice, int totalSlices, const Platform::Texture& painted, int8_t currentInk);
    RepairPaintResult GetResult() const;

    const std::vector<RepairPaintNode>& Nodes() const { return m_nodes; }
    std::vector<RepairPaintNode>& Nodes() { return m_nodes; }
    const std::vector<int>& NodeCountForEachPrerender() const { return m_nodeCountForEachPrerender; }
    std::vector<RepairPaintingSetting>& Settings() { return m_settings; }
    int WidthSample() const { return m_widthSample; }
    int HeightSample() const { return m_heightSample; }

private:
    std::vector<RepairPaintNode> m_nodes;
    int m_heightSample = 0;
    int m_widthSample = 0;
    std::vector<RepairPaintingSetting> m_settings;
    std::vector<int> m_nodeCountForEachPrerender;
};

}  // namespace Tovasi::Puzzles
