/*
 * Turns the authored paths and names of the audio settings into loaded objects: OnLoaded resolves
 * the entries of all five groups, then the mixer, then the mixer's groups. Failures are logged and
 * leave the rest usable.
 */
#include "storydata/settings/ZEBAudioSetting.h"

#include "platform/log/Log.h"
#include "platform/serial/Register.h"

namespace Tovasi::Audio {

PLATFORM_REGISTER_ASSET(ZEBAudioSetting)

void AudioData::Resolve(const std::string& where) {
    // Cleared first so that resolving again does not append duplicates.
    Clips.clear();
    for (const auto& path : ClipPaths) {
        // A failed clip stays as a null entry, because Loop, Intro and End read positions 0, 1 and
        // 2.
        auto clip = path.empty() ? nullptr : Platform::Resources::Load<Platform::AudioClip>(path);
        if (!clip)
            Platform::Log::Error("[ZEBAudioSetting] " + where + " '" + Key + "': no audio clip at '" + path + "'");
        Clips.push_back(clip);  // kept in place so that clip numbers stay as authored
    }
    IntroAudios.clear();
    for (const auto& path : IntroAudioPaths) {
        auto set = path.empty() ? nullptr : Platform::Resources::Load<Platform::IntroLoopAudio>(path);
        if (!set) {
            Platform::Log::Error("[ZEBAudioSetting] " + where + " '" + Key + "': no music clip set at '" + path + "'");
            // Unlike clips, missing sets are dropped, so IntroAudio() gets the first one that
            // loaded.
            continue;
        }
        IntroAudios.push_back(set);
    }
}

void ZEBAudioSetting::OnLoaded() {
    // The casts give the list a single pointer type, as Music and Sound are of a derived type.
    for (auto* group :
         {static_cast<AudioGroup*>(&Music), static_cast<AudioGroup*>(&Sound), &Voice_EN, &Voice_JP, &Voice_ZH})
        for (auto& data : group->Datas) data.Resolve(Name());
    MainMixer = MainMixerPath.empty() ? nullptr : Platform::Resources::Load<Platform::AudioMixer>(MainMixerPath);
    if (!MainMixer) {
        Platform::Log::Error("[ZEBAudioSetting] " + Name() + ": no mixer at '" + MainMixerPath + "'");
        // The lookups below dereference the mixer.
        return;
    }
    auto group = [&](const std::string& name) -> std::shared_ptr<Platform::AudioMixerGroup> {
        // An unnamed group stays null without an error.
        if (name.empty()) return nullptr;
        auto g = MainMixer->FindGroup(name);
        if (!g) Platform::Log::Error("[ZEBAudioSetting] " + Name() + ": the mixer has no group '" + name + "'");
        return g;
    };
    SoundDefault = group(SoundDefaultName);
    CinemaDefault = group(CinemaDefaultName);
    MusicDefault = group(MusicDefaultName);
    AmbienceDefault = group(AmbienceDefaultName);
    VoiceDefault = group(VoiceDefaultName);
}

}  // namespace Tovasi::Audio
