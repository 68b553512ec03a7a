#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/resources/Resources.h"
#include "platform/serial/Reflect.h"

namespace Platform {

enum class AudioDataLoadState { Unloaded = 0, Loading = 1, Loaded = 2, Failed = 3 };
PLATFORM_ENUM(AudioDataLoadState, Unloaded, Loading, Loaded, Failed)

// A sound's metadata ("PATH.clip.json": length in seconds, frequency, channels). Nothing is
// decoded; the load state stands for the decoded data that the game loads and releases.
class AudioClip : public Asset {
public:
    // A clip made in code, as the engine's clip factory does.
    static std::shared_ptr<AudioClip> Create(const std::string& name, int lengthSamples, int channels, int frequency,
                                             bool preload = true);

    float Length() const { return frequency > 0 ? static_cast<float>(samples) / static_cast<float>(frequency) : 0.0f; }
    int Samples() const { return samples; }
    int Frequency() const { return frequency; }
    int Channels() const { return channels; }
    bool PreloadAudioData() const { return preload; }
    AudioDataLoadState LoadState() const { return m_loadState; }

    // Loads (or releases) the sound's data; true when the state is then as asked.
    bool LoadAudioData();
    bool UnloadAudioData();
    // How often the data was released, for checks of the game's release lists.
    int UnloadCount() const { return m_unloadCount; }

    void OnLoaded() override;

    template <class V>
    void Reflect(V& v) {
        v("Length", length);
        v("Samples", samples);
        v("Frequency", frequency);
        v("Channels", channels);
        v("PreloadAudioData", preload);
    }

    // Authored fields (samples wins over length when both are given).
    float length = 0.0f;
    int samples = 0;
    int frequency = 44100;
    int channels = 2;
    bool preload = true;

private:
    AudioDataLoadState m_loadState = AudioDataLoadState::Unloaded;
    int m_unloadCount = 0;
};

template <>
struct ResourceLoader<AudioClip> {
    static std::shared_ptr<AudioClip> Load(const std::string& path);
};

}  // namespace Platform
