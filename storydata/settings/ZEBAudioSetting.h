#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/IntroLoopPlayer.h"
#include "platform/resources/Resources.h"
#include "storydata/settings/VibrationType.h"

namespace Tovasi::Audio {

// One catalogue entry. Clips, music clip sets and the mixer are authored as resource paths
// and looked up when the settings asset is loaded.
struct AudioData {
    std::string Key;
    float Probability = 1.0f;
    std::vector<std::shared_ptr<Platform::AudioClip>> Clips;
    bool IsMusic = false;
    std::vector<std::shared_ptr<Platform::IntroLoopAudio>> IntroAudios;
    std::vector<int> Bars;
    VibrationType Vibration = VibrationType::Unknown;

    // Authored resource paths behind Clips and IntroAudios.
    std::vector<std::string> ClipPaths;
    std::vector<std::string> IntroAudioPaths;

    std::shared_ptr<Platform::IntroLoopAudio> IntroAudio() const {
        return IsMusic && !IntroAudios.empty() ? IntroAudios.front() : nullptr;
    }
    std::shared_ptr<Platform::AudioClip> Loop() const { return ClipAt(0); }
    std::shared_ptr<Platform::AudioClip> Intro() const { return ClipAt(1); }
    std::shared_ptr<Platform::AudioClip> End() const { return ClipAt(2); }

    // Looks up the clips and music clip sets named by the paths.
    void Resolve(const std::string& where);

    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("Probability", Probability);
        v("Clips", ClipPaths);
        v("IsMusic", IsMusic);
        v("IntroAudios", IntroAudioPaths);
        v("Bars", Bars);
        v("Vibration", Vibration);
    }

private:
    std::shared_ptr<Platform::AudioClip> ClipAt(size_t i) const { return i < Clips.size() ? Clips[i] : nullptr; }
};

struct AudioGroup {
    std::string SheetName;
    std::string AssetPath;
    std::vector<AudioData> Datas;
    template <class V>
    void Reflect(V& v) {
        v("SheetName", SheetName);
        v("AssetPath", AssetPath);
        v("Datas", Datas);
    }
};

struct ExtendedAudioGroup : AudioGroup {
    std::string ExtendedSheetName;
    std::string ExtendedAssetPath;
    template <class V>
    void Reflect(V& v) {
        AudioGroup::Reflect(v);
        v("ExtendedSheetName", ExtendedSheetName);
        v("ExtendedAssetPath", ExtendedAssetPath);
    }
};

// The authored audio settings ("Settings/AudioSetting"): the catalogue, the voice sheets and
// the mixer with its groups (groups named by their name in the mixer).
class ZEBAudioSetting : public Platform::Asset {
public:
    std::string SpreadSheetID;
    ExtendedAudioGroup Sound;
    ExtendedAudioGroup Music;
    AudioGroup Voice_EN;
    AudioGroup Voice_JP;
    AudioGroup Voice_ZH;
    std::shared_ptr<Platform::AudioMixer> MainMixer;
    std::shared_ptr<Platform::AudioMixerGroup> SoundDefault;
    std::shared_ptr<Platform::AudioMixerGroup> CinemaDefault;
    std::shared_ptr<Platform::AudioMixerGroup> MusicDefault;
    std::shared_ptr<Platform::AudioMixerGroup> AmbienceDefault;
    std::shared_ptr<Platform::AudioMixerGroup> VoiceDefault;
    float CinemaSoundVolume = 1.0f;

    // Authored names behind the mixer fields.
    std::string MainMixerPath;
    std::string SoundDefaultName;
    std::string CinemaDefaultName;
    std::string MusicDefaultName;
    std::string AmbienceDefaultName;
    std::string VoiceDefaultName;

    void OnLoaded() override;

    template <class V>
    void Reflect(V& v) {
        v("SpreadSheetID", SpreadSheetID);
        v("Sound", Sound);
        v("Music", Music);
        v("Voice_EN", Voice_EN);
        v("Voice_JP", Voice_JP);
        v("Voice_ZH", Voice_ZH);
        v("MainMixer", MainMixerPath);
        v("SoundDefault", SoundDefaultName);
        v("CinemaDefault", CinemaDefaultName);
        v("MusicDefault", MusicDefaultName);
        v("AmbienceDefault", AmbienceDefaultName);
        v("VoiceDefault", VoiceDefaultName);
        v("CinemaSoundVolume", CinemaSoundVolume);
    }
};

}  // namespace Tovasi::Audio
