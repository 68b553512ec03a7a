#pragma once

#include <string>

#include "services/audio/AmbientManager.h"
#include "services/audio/ZEBMusicPlayer.h"

namespace Tovasi::Audio {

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

    void Trigger() const;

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
