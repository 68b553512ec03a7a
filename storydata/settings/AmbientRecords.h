#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/audio/AudioMixer.h"
#include "storydata/records/StoryTypes.h"

namespace Tovasi::Audio {

// One ambience bed: a looping catalogue sound at a volume. Its key is sound and volume, so
// two environments that differ only in fade time are the same active environment.
// (Authored in panoramic and chapter tables; played by the ambience manager, which defines
// the key texts.)
struct AmbientEnv {
    std::string Sound;
    float Volume = 1.0f;
    float FadeTime = 1.0f;

    AmbientEnv() = default;
    AmbientEnv(std::string sound, float volume, float fadeTime)
        : Sound(std::move(sound)), Volume(volume), FadeTime(fadeTime) {}

    std::string GetKey() const;
    std::string ToString() const;
    bool operator==(const AmbientEnv& o) const { return ToString() == o.ToString(); }
    bool operator<(const AmbientEnv& o) const { return ToString() < o.ToString(); }

    template <class V>
    void Reflect(V& v) {
        v("Sound", Sound);
        v("Volume", Volume);
        v("FadeTime", FadeTime);
    }
};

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
