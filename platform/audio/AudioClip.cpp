/*
 * Builds sound metadata, either from values passed in code or from a JSON file, and both ways end
 * in OnLoaded, which repairs the fields and sets the first load state. Loading and unloading only
 * switch that state and count the releases.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <filesystem>

#include "platform/log/Log.h"

namespace Platform {

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, int lengthSamples, int channels, int frequency,
                                             bool preload) {
    auto clip = std::make_shared<AudioClip>();
    clip->SetName(name);
    clip->samples = lengthSamples;
    clip->channels = channels;
    clip->frequency = frequency;
    clip->preload = preload;
    clip->OnLoaded();
    return clip;
}

bool AudioClip::LoadAudioData() {
    m_loadState = AudioDataLoadState::Loaded;
    return true;
}

bool AudioClip::UnloadAudioData() {
    // Only a release of loaded data counts, so a second unload in a row leaves the count as it
    // was.
    if (m_loadState == AudioDataLoadState::Loaded) ++m_unloadCount;
    m_loadState = AudioDataLoadState::Unloaded;
    return true;
}

void AudioClip::OnLoaded() {
    if (frequency <= 0) {
        Log::Error("[AudioClip] '" + Name() + "' has frequency " + std::to_string(frequency) + ", using 44100");
        frequency = 44100;
    }
    if (channels < 1) channels = 1;
    // Needs the repaired frequency from above. With no sample count, a length of 1.5 s at 44100 Hz
    // gives 66150 samples.
    if (samples <= 0) samples = length > 0 ? static_cast<int>(std::lround(static_cast<double>(length) * frequency)) : 0;
    // Derived again from the samples, so an authored length that disagrees with them is replaced.
    length = Length();
    m_loadState = preload ? AudioDataLoadState::Loaded : AudioDataLoadState::Unloaded;
}

std::shared_ptr<AudioClip> ResourceLoader<AudioClip>::Load(const std::string& path) {
    std::string file = Resources::FindFile(path, {".clip.json"});
    if (file.empty()) return nullptr;
    auto text = Resources::ReadText(file);
    Json j;
    if (!text || !JsonUtility::Parse(*text, j, file) || !j.is_object()) {
        Log::Error("[Resources] cannot read audio clip '" + path + "' (" + file + ")");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->SetName(std::filesystem::path(path).filename().string());
    JsonReadContext ctx;
    ctx.where = path;
    JsonUtility::FromJsonValue(j, *clip, &ctx);
    clip->OnLoaded();
    return clip;
}

}  // namespace Platform
