/*
 * Builds the text forms of an ambience and passes triggered events to one installed player
 * function.
 */
#include "storydata/records/AudioEvent.h"

#include "platform/log/Log.h"
#include "storydata/records/AudioText.h"

namespace Tovasi::Audio {

// Sound "rain" at volume 0.5 gives "rain : 0.5"; the fade time is left out.
std::string AmbientEnv::GetKey() const { return FormatText("{0} : {1}", {Sound, FormatFloat(Volume)}); }

std::string AmbientEnv::ToString() const {
    return FormatText("{0} : {1} : {2}", {Sound, FormatFloat(Volume), FormatFloat(FadeTime)});
}

namespace {
AudioEvent::Player& InstalledPlayer() {
    static AudioEvent::Player player = nullptr;
    return player;
}
}  // namespace

void AudioEvent::SetPlayer(Player player) { InstalledPlayer() = player; }

void AudioEvent::Trigger() const {
    // Without a player the event is dropped with a warning, not queued.
    if (auto player = InstalledPlayer()) {
        player(*this);
        return;
    }
    Platform::Log::Warning("No audio player for the event " + Key);
}

}  // namespace Tovasi::Audio
