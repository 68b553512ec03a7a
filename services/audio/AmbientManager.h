#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/core/SceneSingleton.h"
#include "platform/audio/AudioMixer.h"
#include "services/audio/ZEBAudioTrack.h"
#include "storydata/records/AudioEvent.h"
#include "storydata/records/StoryTypes.h"
#include "storydata/settings/AmbientRecords.h"

namespace Tovasi::Audio {

struct ChapterAmbience {
    GameFlow::Chapter Chapter = GameFlow::Chapter::Unknown;
    AmbientEnv Ambience;
    template <class V>
    void Reflect(V& v) {
        v("Chapter", Chapter);
        v("Ambience", Ambience);
    }
};

// Keeps one looping ambience track per active environment.
class AmbientManager : public Orvane::SceneSingleton<AmbientManager> {
public:
    static constexpr float DEFAULT_FADE_TIME = 1.0f;

    void Join(const AmbientEnv& env);
    void Leave(const AmbientEnv& env);
    void Clear(float fadeTime = 0.0f);
    void Change(const AmbientEnv& env);

    bool IsActive(const std::string& key) const;
    // Active environment keys with their tracks (none for an unknown sound), in joining order.
    const std::vector<std::pair<std::string, Platform::Ref<ZEBAudioTrack>>>& ActiveEnvs() const { return m_activeEnvs; }

private:
    std::vector<std::pair<std::string, Platform::Ref<ZEBAudioTrack>>> m_activeEnvs;
};

}  // namespace Tovasi::Audio
