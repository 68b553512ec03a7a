#include "services/audio/BGMManager.h"

#include "services/audio/ZEBAudioManager.h"
#include "services/audio/ZEBMusicPlayer.h"

namespace Tovasi::Audio {

namespace {
// The remembered key still sounds: the music player plays that very entry. Music stopped
// or replaced directly through the audio manager (the settings page's test music) leaves
// the key behind, and a request for it must then play again rather than stay silent.
bool StillPlays(const std::string& key) {
    ZEBMusicPlayer* music = ZEBMusicPlayer::Instance();
    return music && music->IsPlaying() && music->PlayingAudio() && music->PlayingAudio()->Key == key;
}
}  // namespace

void BGMManager::PlayBGM(const std::string& key, float fadeTime, float volume) {
    ZEBAudioManager* manager = ZEBAudioManager::I();
    if (!manager) return;
    if (key == m_playingKey && StillPlays(key)) return;
    m_playingKey = key;
    manager->PlayMusicLoop(key, fadeTime, volume);
}

void BGMManager::CrossBGM(const std::string& key, float volume) {
    ZEBAudioManager* manager = ZEBAudioManager::I();
    if (!manager) return;
    m_playingKey = key;
    manager->CrossMusicLoop(key, volume);
}

void BGMManager::VerticalMixBGM(const std::string& key, float fadeTime, float volume) {
    m_playingKey = key;
    if (ZEBAudioManager* manager = ZEBAudioManager::I()) manager->VerticalMixMusicLoop(key, fadeTime, volume);
}

void BGMManager::StopBGM(float fadeTime) {
    m_playingKey.clear();
    if (ZEBAudioManager* manager = ZEBAudioManager::I()) manager->StopMusic(fadeTime);
}

void BGMManager::SetVolume(float volume) {
    if (ZEBAudioManager* manager = ZEBAudioManager::I()) manager->SetMusicLoopVolume(volume);
}

}  // namespace Tovasi::Audio
