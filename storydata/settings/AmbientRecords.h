#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioMixer.h"
#include "storydata/records/AudioEvent.h"
#include "storydata/records/StoryTypes.h"

namespace Tovasi::Audio {

// An ambience candidate of a panoramic scene: used in the chapters of its mask.
struct PanoramicAmbient {
    GameFlow::ChapterMask Chapter = GameFlow::ChapterMask::Unknown;
    AmbientEnv Enviroment;
    std::shared_ptr<Platform::AudioMixerGroup> OverrideMixer;
    std::string OverrideMixerName;  // authored: the group's name in the main mixer
    template <class V>
    void Reflect(V& v) {
        v("Chapter", Chapter);
        v("Enviroment", Enviroment);
        v("OverrideMixer", OverrideMixerName);
    }
};

}  // namespace Tovasi::Audio
