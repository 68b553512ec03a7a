#pragma once

#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/serial/Reflect.h"
#include "platform/tween/Ease.h"
#include "storydata/settings/AmbientRecords.h"
#include "storydata/settings/DeviceDependentSettings.h"

namespace Tovasi {

// The kind of a panoramic: it decides the transition used to enter or leave it.
enum class PanoramicType { Common = 0, Dreamland = 1, Memory = 2, StreetDLC = 3, Unknown = 99 };
PLATFORM_ENUM(PanoramicType, Common, Dreamland, Memory, StreetDLC, Unknown)

// Light and weather state of a scene's decoration; story actions name it.
enum class PanoramicState { LightTurnOn = 0, LightTurnOff = 1, Rainy = 2, Shiny = 3 };
PLATFORM_ENUM(PanoramicState, LightTurnOn, LightTurnOff, Rainy, Shiny)

enum class TransitionMaskColor { Black = 0, White = 1 };
PLATFORM_ENUM(TransitionMaskColor, Black, White)

// Timings of a mask transition, in seconds.
struct TransitionCommon {
    TransitionMaskColor MaskColor = TransitionMaskColor::Black;
    float FadeIn = 1;  // mask fade-in; for entering a common scene also the entering zoom
    float FadeOut = 1;
    float Waiting = 0;  // hold before the mask fades out
    float DelayFadeIn = 1;
    template <class V>
    void Reflect(V& v) {
        v("MaskColor", MaskColor);
        v("FadeIn", FadeIn);
        v("FadeOut", FadeOut);
        v("Waiting", Waiting);
        v("DelayFadeIn", DelayFadeIn);
    }
};

struct TransitionUnit {
    float BlurFadeIn = 1;
    float BlurFadeOut = 1;
    float MaskFadeIn = 1;
    float MaskFadeOut = 1;
    float Waiting = 0;
    template <class V>
    void Reflect(V& v) {
        v("BlurFadeIn", BlurFadeIn);
        v("BlurFadeOut", BlurFadeOut);
        v("MaskFadeIn", MaskFadeIn);
        v("MaskFadeOut", MaskFadeOut);
        v("Waiting", Waiting);
    }
};

// Entering and leaving a dream scene: blur and mask.
struct TransitionDreamland {
    TransitionMaskColor MaskColor = TransitionMaskColor::Black;
    TransitionUnit Enter;
    TransitionUnit Exit;
    template <class V>
    void Reflect(V& v) {
        v("MaskColor", MaskColor);
        v("Enter", Enter);
        v("Exit", Exit);
    }
};

// One panoramic: its key, its engine scene and what plays while it is current.
struct PanoramicInfo {
    PanoramicType Type = PanoramicType::Common;
    std::string Key;
    SceneField Scene;
    bool IsShowUI = true;  // the in-game notebook is shown while this panoramic is current
    std::vector<Audio::PanoramicAmbient> Ambience;
    std::vector<std::string> MusicEventKeys;
    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        v("Key", Key);
        v("Scene", Scene);
        v("IsShowUI", IsShowUI);
        v("Ambience", Ambience);
        v("MusicEventKeys", MusicEventKeys);
    }
};

// A background switch started after a delay.
struct BackgroundLoadParameter {
    std::string Key;    // the name a story action uses
    std::string Scene;  // the panoramic key to switch to
    float StartToLoad_Delay = 0;
    float SwitchScene_Delay = 0;  // minimum load time and delay before the old scene is hidden
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("Scene", Scene);
        v("StartToLoad_Delay", StartToLoad_Delay);
        v("SwitchScene_Delay", SwitchScene_Delay);
    }
};

// The panoramics and their transitions ("Settings/PanoramicSetting").
class PanoramicSetting : public Platform::Asset {
public:
    Platform::Ease CurveBlur = Platform::Ease::Linear;
    Platform::Ease CurveMask = Platform::Ease::Linear;
    TransitionCommon Common;
    TransitionCommon Memory;
    TransitionDreamland Dreamland;
    TransitionCommon StreetDLC;
    std::vector<PanoramicInfo> Infos;
    std::vector<BackgroundLoadParameter> BackgroundLoadParams;

    template <class V>
    void Reflect(V& v) {
        v("CurveBlur", CurveBlur);
        v("CurveMask", CurveMask);
        v("Common", Common);
        v("Memory", Memory);
        v("Dreamland", Dreamland);
        v("StreetDLC", StreetDLC);
        v("Infos", Infos);
        v("BackgroundLoadParams", BackgroundLoadParams);
    }

    // The first entry with that key (exact comparison), else none.
    const PanoramicInfo* GetInfo(const std::string& key) const {
        for (const auto& i : Infos)
            if (i.Key == key) return &i;
        return nullptr;
    }
    const BackgroundLoadParameter* GetBackgroundLoadParameter(const std::string& key) const {
        for (const auto& p : BackgroundLoadParams)
            if (p.Key == key) return &p;
        return nullptr;
    }
};

}  // namespace Tovasi
