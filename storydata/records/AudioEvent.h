#pragma once

#include <string>
#include <utility>

#include "platform/serial/Reflect.h"

namespace Tovasi::Audio {

// One ambience bed: a looping catalogue sound at a volume. Its key is sound and volume, so
// two environments that differ only in fade time are the same active environment.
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

struct CrossAudioParam {
    float Volume = 1.0f;
    float FadeTime = 1.0f;
    CrossAudioParam() = default;
    CrossAudioParam(float volume, float fadeTime) : Volume(volume), FadeTime(fadeTime) {}
    template <class V>
    void Reflect(V& v) {
        v("Volume", Volume);
        v("FadeTime", FadeTime);
    }
};

enum class AudioAction {
    Unknown = 0,
    PlayBGM = 10,
    CrossBGM = 15,
    VertMixBGM = 16,
    StopBGM = 20,
    PlayStinger = 30,
    PlaySFX = 31,
    JoinAmbience = 40,
    LeaveAmbience = 41,
    ClearAmbience = 42,
    ChangeAmbience = 43,
    EnviromentMixer = 50,
};
PLATFORM_ENUM(AudioAction, Unknown, PlayBGM, CrossBGM, VertMixBGM, StopBGM, PlayStinger, PlaySFX, JoinAmbience,
              LeaveAmbience, ClearAmbience, ChangeAmbience, EnviromentMixer)

// One authored sound instruction of a story group, fired at a named moment.
struct AudioEvent {
    static inline const std::string TYPE_START = "Start";
    static inline const std::string TYPE_END = "End";
    static inline const std::string PREFIX_GET_ITEM = "Get_";

    std::string ListeningEvent;
    AudioAction Action = AudioAction::Unknown;
    std::string Key;
    AmbientEnv Ambient;
    CrossAudioParam CrossParam{1.0f, 1.0f};

    // Plays the instruction through the audio services, which install themselves as its player.
    void Trigger() const;
    using Player = void (*)(const AudioEvent&);
    static void SetPlayer(Player player);

    template <class V>
    void Reflect(V& v) {
        v("ListeningEvent", ListeningEvent);
        v("Action", Action);
        v("Key", Key);
        v("Ambient", Ambient);
        v("CrossParam", CrossParam);
    }
};

}  // namespace Tovasi::Audio
