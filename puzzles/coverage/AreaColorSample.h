#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Texture.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Graphic.h"

namespace Tovasi::Puzzles {

// One colour of a sampled region texture and the grid cells that carry it.
struct ColorList {
    Platform::Color Color;
    std::vector<int> IndexCollection;

    template <class V>
    void Reflect(V& v) {
        v("Color", Color);
        v("IndexCollection", IndexCollection);
    }
};

// The precomputed sampling of a region texture (made offline by tovasi-coverage): the grid's
// cells grouped by colour. Transparent cells belong to no list.
class AreaColorSample : public Platform::Asset {
public:
    AreaColorSample() = default;
    // Groups the colours of a scanned grid; cells with alpha below 0.1 are left out.
    AreaColorSample(std::shared_ptr<Platform::Texture> texture, const std::vector<Platform::Color>& colors, int sample,
                    int visualSample);

    std::shared_ptr<Platform::Texture> Texture;
    std::vector<ColorList> Datas;
    int Sample = 0;
    int VSample = 0;
    int TotalSamples = 0;

    // The grid again: each listed cell in its list's colour, every other cell transparent.
    std::vector<Platform::Color> GetSampleData() const;
    // Logs each colour and its cell count, reddest first (a diagnostic).
    void LogColorAndCount();

    template <class V>
    void Reflect(V& v) {
        Platform::ReflectAssetField(v, "Texture", Texture, m_texturePath);
        v("Datas", Datas);
        v("Sample", Sample);
        v("VSample", VSample);
        v("TotalSamples", TotalSamples);
    }
    // The texture, loaded from its authored resource path on first use.
    std::shared_ptr<Platform::Texture> GetTexture();
    const std::string& TexturePath() const { return m_texturePath; }
    void SetTexturePath(std::string path) { m_texturePath = std::move(path); }

private:
    std::string m_texturePath;
};

}  // namespace Tovasi::Puzzles
