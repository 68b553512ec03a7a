/*
 * Starts the title screen's sound and reports what the audio channels hold as text. Both functions
 * work through ZEBAudioManager: the first initializes it and then asks the music and ambience
 * managers to play, the second only reads its channels and the music player.
 */
#include "services/audio/AudioStartup.h"

#include <cmath>
#include <sstream>

#include "services/audio/AmbientManager.h"
#include "services/audio/BGMManager.h"
#include "services/audio/ZEBAudioManager.h"
#include "services/audio/ZEBMusicPlayer.h"
#include "storydata/records/AudioText.h"

namespace Tovasi::Audio {

namespace {
const char* TITLE_MUSIC = "Title";
const char* TITLE_AMBIENCE = "Room";
}  // namespace

void PlayTitleAudio() {
    ZEBAudioManager* manager = ZEBAudioManager::I();
    if (!manager) return;
    // Init builds the channels and the key table, so it comes before the requests below; a second
    // call returns at once.
    manager->Init();
    if (BGMManager* bgm = BGMManager::I()) bgm->PlayBGM(TITLE_MUSIC, 1.0f, 1.0f);
    if (AmbientManager* ambience = AmbientManager::I()) ambience->Join(AmbientEnv(TITLE_AMBIENCE, 0.6f, 1.0f));
}

std::string DescribeChannels() {
    std::ostringstream out;
    // HasCreated is asked first, so a report never calls I() before a manager exists.
    ZEBAudioManager* manager = ZEBAudioManager::HasCreated() ? ZEBAudioManager::I() : nullptr;
    if (!manager || !manager->IsInited()) return "[Audio] not started\n";
    auto describe = [&](ZEBAudioPlayer* channel) {
        if (!channel) return;
        out << "[Audio] " << channel->ObjectName() << " volume " << FormatFloat(channel->Volume())
            << (channel->IsMute() ? " muted" : "") << ":";
        bool any = false;
        for (ZEBAudioTrack* t : channel->Tracks()) {
            auto clip = t->Clip();
            bool isDefault = t == channel->DefaultTrack();
            // Tracks without a clip are skipped, except the default track while it plays:
            // one-shots sound there without a clip of their own.
            if (!clip && !(isDefault && t->IsPlaying())) continue;
            out << " " << (clip ? clip->Name() : std::string("one-shots")) << " (" << FormatFloat(t->RealVolume())
                << (t->IsPlaying() ? ", playing" : ", paused") << ")";
            any = true;
        }
        if (!any) out << " nothing";
        out << "\n";
    };
    describe(manager->SoundChannel());
    describe(manager->CinemaSoundChannel());
    describe(manager->AmbienceChannel());
    describe(manager->VoiceChannel());
    ZEBMusicPlayer* music = ZEBMusicPlayer::Instance();
    out << "[Audio] music: ";
    // The playhead is rounded to milliseconds: 12.34567 s becomes 12346 / 1000, or 12.346 s.
    if (music && music->IsPlaying())
        out << music->PlayingAudio()->Key << " at "
            << FormatFloat(static_cast<float>(std::round(music->GetPlayheadSeconds() * 1000.0) / 1000.0)) << " s\n";
    else
        out << "nothing\n";
    return out.str();
}

}  // namespace Tovasi::Audio
