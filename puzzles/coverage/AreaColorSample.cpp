/*
 * Stores a list of sampled colours as groups, each holding a colour and the indices of its
 * samples, and can rebuild the flat list from them. The texture is held directly or loaded from
 * its path on first use.
 */
#include "puzzles/coverage/AreaColorSample.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "puzzles/coverage/PuzzlePaintHelper.h"

namespace Tovasi::Puzzles {

using Platform::Color;

AreaColorSample::AreaColorSample(std::shared_ptr<Platform::Texture> texture, const std::vector<Color>& colors,
                                 int sample, int visualSample)
    : Texture(std::move(texture)), Sample(sample), VSample(visualSample), TotalSamples(int(colors.size())) {
    for (int i = 0; i < int(colors.size()); ++i) {
        const Color& c = colors[i];
        // Nearly transparent samples join no group, but TotalSamples still counts them: red,
        // clear, red, blue gives red with 0 and 2, blue with 3, and a total of 4.
        if (c.a < 0.1f) continue;
        ColorList* match = nullptr;
        for (auto& list : Datas)
            if (PuzzlePaintHelper::ColorRGBEqual(list.Color, c)) match = &list;  // the last match wins
        if (!match) {
            Datas.push_back({c, {}});
            match = &Datas.back();
        }
        match->IndexCollection.push_back(i);
    }
}

// Samples in no group come back clear, and grouped ones get the colour of their group's first
// sample.
std::vector<Color> AreaColorSample::GetSampleData() const {
    std::vector<Color> out(std::size_t(std::max(0, TotalSamples)), Color::Clear());
    for (const auto& list : Datas)
        for (int i : list.IndexCollection)
            if (i >= 0 && i < TotalSamples) out[std::size_t(i)] = list.Color;
    return out;
}

void AreaColorSample::LogColorAndCount() {
    // Reorders Datas itself, so group positions noted earlier no longer apply.
    std::stable_sort(Datas.begin(), Datas.end(),
                     [](const ColorList& a, const ColorList& b) { return a.Color.r > b.Color.r; });
    for (const auto& list : Datas)
        Platform::Log::Info(list.Color.ToString() + " : " + std::to_string(list.IndexCollection.size()));
}

std::shared_ptr<Platform::Texture> AreaColorSample::GetTexture() {
    if (!Texture && !m_texturePath.empty()) Texture = Platform::Resources::Load<Platform::Texture2D>(m_texturePath);
    return Texture;
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_ASSET(Tovasi::Puzzles::AreaColorSample)
