#pragma once

// The audio services play the authored sound instructions of story groups; the record itself
// lives with the story data.
#include "storydata/records/AudioEvent.h"

namespace Tovasi::Audio {

// Plays one instruction through the music, sound and ambience managers. Installed as the
// instructions' player when the program starts.
void PlayAudioEvent(const AudioEvent& event);

}  // namespace Tovasi::Audio
