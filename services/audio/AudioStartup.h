#pragma once

#include <string>

namespace Tovasi::Audio {

// The title screen's sound at start-up: the title music and the room ambience.
void PlayTitleAudio();

// What the four channels and the music player hold, one line each, for the player's log.
std::string DescribeChannels();

}  // namespace Tovasi::Audio
