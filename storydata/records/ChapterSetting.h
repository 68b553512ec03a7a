#pragma once

#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/PostProcess.h"
#include "platform/resources/Resources.h"
#include "storydata/records/StoryTypes.h"

namespace Tovasi::GameFlow {

// The rendering platform's post-process record, applied to a panoramic scene's views.
using PostProcessSettings = Platform::PostProcessValues;

struct PanoramicPostEffectSetting {
    std::string Panoramic;
    GameFlow::PostProcessSettings PostProcessSettings;
    Platform::Color TintColor = Platform::Color(1, 1, 1, 1);

    template <class V>
    void Reflect(V& v) {
        v("Panoramic", Panoramic);
        v("PostProcessSettings", PostProcessSettings);
        v("TintColor", TintColor);
    }
};

struct ChapterInfo {
    GameFlow::Chapter Chapter = GameFlow::Chapter::Unknown;
    std::vector<PanoramicPostEffectSetting> PanoramicPostEffectSettings;

    // The entry for the panoramic key, else the first entry; none for an empty list.
    const PanoramicPostEffectSetting* GetPostProcessSettings(const std::string& panoramic) const {
        for (const auto& s : PanoramicPostEffectSettings)
            if (s.Panoramic == panoramic) return &s;
        return PanoramicPostEffectSettings.empty() ? nullptr : &PanoramicPostEffectSettings.front();
    }

    template <class V>
    void Reflect(V& v) {
        v("Chapter", Chapter);
        v("PanoramicPostEffectSettings", PanoramicPostEffectSettings);
    }
};

// The per-chapter panoramic post-effect table ("Settings/ChapterSetting").
class ChapterSetting : public Platform::Asset {
public:
    std::vector<ChapterInfo> Infos;

    template <class V>
    void Reflect(V& v) {
        v("Infos", Infos);
    }
};

}  // namespace Tovasi::GameFlow
