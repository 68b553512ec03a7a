#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/routines/Routine.h"

namespace Orvane {

// One clip to play: the clip, whether it loops, and the seconds to wait first.
struct AudioInfo {
    std::shared_ptr<Platform::AudioClip> clip;
    bool isLoop = false;
    float delay = 0;
};

// Plays each clip on a child object of its own ("Audio: " + the clip's name), removed once a
// clip that does not loop has played. Clips that overlap get ever more important priorities.
class AudioPlayer : public Platform::Behaviour {
public:
    void Play(std::shared_ptr<Platform::AudioClip> clip);
    void Play(std::shared_ptr<Platform::AudioClip> clip, float delay);
    void Play(std::shared_ptr<Platform::AudioClip> clip, bool isLoop);
    void Play(std::shared_ptr<Platform::AudioClip> clip, bool isLoop, float delay);

    // The volume of sources made from now on; sources already playing keep theirs.
    void Volume(float volume) { m_volume = volume; }
    // The mute flag of new sources, and of every source under the player now.
    void Mute(bool mute);
    // Removes every object under the player whose name differs from the player's own.
    void Stop();

    // Clips started whose length has not yet passed.
    int Amount() const { return m_amount; }

    template <class V>
    void Reflect(V& v) {
        v("m_volume", m_volume);
        v("m_isMute", m_isMute);
    }

private:
    Platform::Routine CreateAudioSource(AudioInfo info);

    float m_volume = 1;
    bool m_isMute = false;
    int m_amount = 0;
};

}  // namespace Orvane
