#pragma once

#include <string>

#include "framework/core/SceneSingleton.h"

namespace Tovasi::Audio {

// The music facade of story groups and screens; remembers the key it was last asked for.
class BGMManager : public Orvane::SceneSingleton<BGMManager> {
public:
    void PlayBGM(const std::string& key, float fadeTime, float volume);
    void CrossBGM(const std::string& key, float volume);
    void VerticalMixBGM(const std::string& key, float fadeTime, float volume);
    void StopBGM(float fadeTime);
    void SetVolume(float volume);

    const std::string& PlayingKey() const { return m_playingKey; }

private:
    std::string m_playingKey;
};

}  // namespace Tovasi::Audio
