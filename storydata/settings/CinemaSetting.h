#pragma once

#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "storydata/records/MusicAction.h"

namespace Tovasi {

// A timed inner-monologue line of a cut-scene.
struct CinemaOSInfo {
    float Delay = 0;  // seconds of video time
    std::string Key;  // line key
    template <class V>
    void Reflect(V& v) {
        v("Delay", Delay);
        v("Key", Key);
    }
};

// A timed one-shot sound of a cut-scene.
struct CinemaSoundInfo {
    float Time = 0;  // seconds of video time
    std::string SoundKey;
    template <class V>
    void Reflect(V& v) {
        v("Time", Time);
        v("SoundKey", SoundKey);
    }
};

// The pictures of a picture text in one language, in showing order.
struct CinemaLanguageSprite {
    static constexpr int COUNT = 4;
    std::string Key;  // language key
    std::vector<std::string> Paths;

    CinemaLanguageSprite() = default;
    explicit CinemaLanguageSprite(std::string key) : Key(std::move(key)), Paths(COUNT) {}

    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("Paths", Paths);
    }
};

// A picture text: a short flip-book of language-specific pictures shown over the video.
struct DynamicTextInfo {
    float Delay = 0;           // seconds of video time
    float TimeTotal = 4;       // seconds the picture text lasts
    float TimeEnter = 0;       // fade-in seconds
    float TimeSwitch = 0.12f;  // seconds per picture
    float TimeExit = 0;        // fade-out seconds
    std::vector<CinemaLanguageSprite> Languages;

    // The pictures of the first entry for the language, or none.
    const CinemaLanguageSprite* FindLanguage(const std::string& language) const {
        for (const auto& l : Languages)
            if (l.Key == language) return &l;
        return nullptr;
    }

    template <class V>
    void Reflect(V& v) {
        v("Delay", Delay);
        v("TimeTotal", TimeTotal);
        v("TimeEnter", TimeEnter);
        v("TimeSwitch", TimeSwitch);
        v("TimeExit", TimeExit);
        v("Languages", Languages);
    }
};

// One cut-scene: its clip and what happens at which second of it.
struct CinemaInfo {
    std::string Key;
    std::string Path;  // resource path of the video clip
    std::vector<CinemaOSInfo> StaticOS;
    std::vector<DynamicTextInfo> DynamicOS;
    MusicAction MusicEvent;
    std::vector<CinemaSoundInfo> Sounds;
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("Path", Path);
        v("StaticOS", StaticOS);
        v("DynamicOS", DynamicOS);
        v("MusicEvent", MusicEvent);
        v("Sounds", Sounds);
    }
};

// The cut-scene table ("Settings/CinemaSetting").
class CinemaSetting : public Platform::Asset {
public:
    std::vector<CinemaInfo> Infos;
    template <class V>
    void Reflect(V& v) {
        v("Infos", Infos);
    }
};

}  // namespace Tovasi
