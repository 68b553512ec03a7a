/*
 * Owns the sound, cinema sound, ambience and voice channels and the tables that turn a key into an
 * AudioData entry. A request looks up its key, chooses one of the entry's clips and passes it to a
 * channel; music requests go on to the separate ZEBMusicPlayer. Init loads the settings, fills the
 * main table and creates the channels; loop, ambience, music and preload requests call it
 * themselves, one-shots and voices do not. Clips that were played once or stopped go to unload
 * queues, which ask IsClipInUse whether a channel still holds them.
 */
#include "services/audio/ZEBAudioManager.h"

#include <cmath>

#include "platform/random/Random.h"
#include "services/audio/VibrationManager.h"
#include "services/audio/ZEBMusicPlayer.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::Audio {

using Platform::AudioClip;
using Platform::Log;
using ClipList = std::vector<std::shared_ptr<AudioClip>>;

// The predicates capture this, which is sound because the unload queues are members and end with
// the manager.
ZEBAudioManager::ZEBAudioManager()
    : m_oneshotUnlaod(16, [this](const AudioClip& c) { return IsClipInUse(c); }),
      m_ambienceUnload(3, [this](const AudioClip& c) { return IsClipInUse(c); }),
      m_loopSoundUnload(2, [this](const AudioClip& c) { return IsClipInUse(c); }) {}

void ZEBAudioManager::Init() {
    if (m_inited) return;
    // Set before the work, so the many methods that call Init run the body only once.
    m_inited = true;
    // The registry's path of the audio settings; read here as the full catalogue record.
    m_setting = Platform::Resources::Load<ZEBAudioSetting>(SettingManager::PathOf(SettingType::Music));
    if (!m_setting) {
        Log::Error("[ZEBAudioManager] no audio setting: every sound is unknown", this);
        // An empty setting keeps m_setting non-null for the rest of Init; the table then stays
        // empty and lookups return null.
        m_setting = std::make_shared<ZEBAudioSetting>();
    }
    // emplace keeps the first entry of a key. Music is added before sound, so a key found in both
    // lists resolves to the music entry and the sound entry is only logged.
    for (const auto& data : m_setting->Music.Datas)
        if (!m_audioDict.emplace(data.Key, data).second) Log::Info("Music ID 重複: " + data.Key, this);
    for (const auto& data : m_setting->Sound.Datas)
        if (!m_audioDict.emplace(data.Key, data).second) Log::Info("SFX ID 重複: " + data.Key, this);
    m_mixer = m_setting->MainMixer;
    Platform::Transform* root = GetTransform();
    m_sound = ZEBAudioPlayer::Generate("ZEBSound", root, true, m_setting->SoundDefault, 1.0f);
    m_cinemaSound =
        ZEBAudioPlayer::Generate("ZEBCinemaSound", root, true, m_setting->CinemaDefault, m_setting->CinemaSoundVolume);
    m_ambience = ZEBAudioPlayer::Generate("ZEBAmbience", root, false, m_setting->AmbienceDefault, 1.0f);
    m_voice = ZEBAudioPlayer::Generate("ZEBVoice", root, true, m_setting->VoiceDefault, 1.0f);
    if (ZEBMusicPlayer* music = ZEBMusicPlayer::Instance()) music->SetAudioMixerGroup(m_setting->MusicDefault);
}

// Rebuilds the voice table for one language; a type other than ZH or JP selects the English group.
// Call it after Init: without settings it leaves the table empty, and Init itself loads no voices,
// so PlayVoice stays silent until this has run.
void ZEBAudioManager::ChangeVoiceAssetsRefs(VoiceType type) {
    m_voiceDict.clear();
    if (!m_setting) return;
    const AudioGroup& group = type == VoiceType::ZH   ? m_setting->Voice_ZH
                              : type == VoiceType::JP ? m_setting->Voice_JP
                                                      : m_setting->Voice_EN;
    for (const auto& data : group.Datas) m_voiceDict.emplace(data.Key, data);
}

// The pointer refers into m_audioDict, which only Init fills, so it stays valid after start-up.
const AudioData* ZEBAudioManager::Find(const std::string& key) const {
    auto it = m_audioDict.find(key);
    return it == m_audioDict.end() ? nullptr : &it->second;
}

bool ZEBAudioManager::IsExist(const std::string& key) const { return Find(key) != nullptr; }

// Returns -1 for "play nothing": with a probability of 0 or less, no clips, or a lost roll.
// Otherwise it picks a variant at random.
int ZEBAudioManager::GetRandomIndex(const ClipList& clips, float probability) {
    if (probability <= 0.0f) return -1;
    if (clips.empty()) return -1;
    if (probability < 1.0f) {
        int r = Platform::Random::Range(0, 100);
        // With a probability of 0.25 the test is 25 > r, so rolls 0 to 24 play and 25 or more stay
        // silent. A probability of 1 or more skips the roll.
        if (!(probability * 100.0f > static_cast<float>(r))) return -1;
    }
    if (clips.size() == 1) return 0;
    return Platform::Random::Range(0, static_cast<int>(clips.size()));
}

// An assign of -1 means a free choice, and only then does probability count. Otherwise the wanted
// variant is used if it exists: with three clips, 2 gives 2 and 5 gives 0.
int ZEBAudioManager::GetAssignIndex(const ClipList& clips, int assign, float probability) {
    if (assign == -1) return GetRandomIndex(clips, probability);
    if (clips.empty()) return -1;
    if (clips.size() == 1 || assign >= static_cast<int>(clips.size())) return 0;
    return assign;
}

// Negative indices mean silence and give null, while an index past the end gives the first clip.
std::shared_ptr<AudioClip> ZEBAudioManager::GetAudioClip(const ClipList& clips, int index) {
    if (index == -1 || clips.empty()) return nullptr;
    if (index < 0) return nullptr;
    if (index >= static_cast<int>(clips.size())) return clips.front();
    return clips[static_cast<size_t>(index)];
}

int ZEBAudioManager::PlaySoundOneShot(const std::string& key) { return PlaySoundOneShot(key, -1); }

// Returns the variant played, so a caller can ask for the same one in a related sound, as the
// pointer up sound does. An unknown key returns -1 without sound or vibration.
int ZEBAudioManager::PlaySoundOneShot(const std::string& key, int assign) {
    const AudioData* data = Find(key);
    if (!data) return -1;
    int index = GetAssignIndex(data->Clips, assign, 1.0f);
    auto clip = GetAudioClip(data->Clips, index);
    if (clip && m_sound) m_sound->PlayOneShotDefault(clip);
    m_oneshotUnlaod.PushClipAndHandleUnload(clip);
    // The haptic belongs to the entry, not to the clip, so an entry without clips still vibrates.
    VibrationManager::I()->Invoke(data->Vibration);
    return index;
}

// Always a random variant; it reports no index and sends no vibration.
void ZEBAudioManager::PlaySoundOneShot(const std::string& key, const AudioParam& param) {
    const AudioData* data = Find(key);
    if (!data) return;
    auto clip = GetAudioClip(data->Clips, GetRandomIndex(data->Clips, 1.0f));
    if (clip && m_sound) m_sound->PlayOneShotDefault(clip, param);
    m_oneshotUnlaod.PushClipAndHandleUnload(clip);
}

ZEBAudioTrack* ZEBAudioManager::PlaySoundLoop(const std::string& key) {
    // Init comes before the lookup, so a component enabled before the title audio starts still
    // finds its loop.
    Init();
    const AudioData* data = Find(key);
    if (!data || !m_sound) return nullptr;
    auto clip = GetAudioClip(data->Clips, GetRandomIndex(data->Clips, 1.0f));
    return m_sound->PlayLoop(clip, 0.0f, 1.0f);
}

void ZEBAudioManager::StopLoopSound(ZEBAudioTrack* track) {
    ZEBAudioPlayer* p = m_sound.Get();
    if (!Platform::IsLive(track) || !p) return;
    // The clip is read before Stop, so the queue receives what the track was playing even if
    // stopping clears it. It is queued only when Stop reports success.
    auto clip = track->Clip();
    if (p->Stop(track, 0.0f)) m_loopSoundUnload.PushClipAndHandleUnload(clip);
}

ZEBAudioTrack* ZEBAudioManager::PlayAmbience(const std::string& key, float volume, float fadeTime) {
    Init();
    const AudioData* data = Find(key);
    if (!data || !m_ambience) return nullptr;
    auto clip = GetAudioClip(data->Clips, GetRandomIndex(data->Clips, 1.0f));
    // Fade time and volume change places here: PlayLoop takes the fade first, PlayAmbience the
    // volume.
    return m_ambience->PlayLoop(clip, fadeTime, volume);
}

void ZEBAudioManager::StopAmbience(ZEBAudioTrack* track, float fadeDuration) {
    ZEBAudioPlayer* p = m_ambience.Get();
    if (!Platform::IsLive(track) || !p) return;
    auto clip = track->Clip();
    if (p->Stop(track, fadeDuration)) m_ambienceUnload.PushClipAndHandleUnload(clip);
}

void ZEBAudioManager::PlayVoice(const std::string& key) {
    auto it = m_voiceDict.find(key);
    if (it == m_voiceDict.end() || it->second.Probability <= 0.0f) return;
    const AudioData& data = it->second;
    // Voice lines use their entry's Probability, so a request may stay silent on purpose; the
    // other sounds pass 1 and skip the roll.
    auto clip = GetAudioClip(data.Clips, GetRandomIndex(data.Clips, data.Probability));
    if (!clip) return;
    if (m_voice) m_voice->PlayOneShotDefault(clip);
    m_oneshotUnlaod.PushClipAndHandleUnload(clip);
}

void ZEBAudioManager::PreloadAudio(const std::string& key) {
    Init();
    const AudioData* data = Find(key);
    if (!data) {
        Log::Error("Music dict not have " + key, this);
        return;
    }
    // Music is loaded through its player, starting with the intro. For other sounds all variants
    // are loaded, since the one to play is chosen only at playback.
    if (data->IsMusic) {
        if (ZEBMusicPlayer* music = ZEBMusicPlayer::Instance()) music->Preload(data->IntroAudio());
        return;
    }
    for (const auto& clip : data->Clips)
        if (clip) clip->LoadAudioData();
}

void ZEBAudioManager::SetSoundMixer(const std::string& mixerGroupName) {
    if (!m_mixer) {
        Log::Warning("[ZEBAudioManager] no mixer for group '" + mixerGroupName + "'", this);
        return;
    }
    auto groups = m_mixer->FindMatchingGroups(mixerGroupName);
    if (groups.empty()) {
        // The authored names always match; a name that does not keeps the current groups.
        Log::Warning("[ZEBAudioManager] no mixer group matches '" + mixerGroupName + "'", this);
        return;
    }
    // When several groups match, the first is used.
    SetSoundMixer(groups.front());
}

// Changes both sound channels; ambience, voice and music keep their groups.
void ZEBAudioManager::SetSoundMixer(std::shared_ptr<Platform::AudioMixerGroup> mixerGroup) {
    if (m_sound) m_sound->SetMixerGroup(mixerGroup);
    if (m_cinemaSound) m_cinemaSound->SetMixerGroup(mixerGroup);
}

bool ZEBAudioManager::TryGetCinemaSoundSrc(Platform::AudioSource*& source) const {
    // Cleared first, so the caller gets null whenever the result is false.
    source = nullptr;
    ZEBAudioTrack* t = m_cinemaSound ? m_cinemaSound->DefaultTrack() : nullptr;
    if (!t || !t->Source()) return false;
    source = t->Source();
    return true;
}

void ZEBAudioManager::SetChannelVolume(ZEBAudioPlayer* channel, float v) {
    if (!channel) return;
    // Volume also decides the mute state: 0 mutes the channel, and 0.5 unmutes it even if it was
    // muted separately before.
    channel->SetIsMute(std::fabs(v) < EPSILON);
    channel->SetVolume(v);
}

float ZEBAudioManager::SoundVolume() const { return m_sound ? m_sound->Volume() : 0.0f; }
// Cinema sound has no volume of its own here; it follows the sound volume, while the getter reads
// the sound channel only.
void ZEBAudioManager::SoundVolume(float v) {
    SetChannelVolume(m_sound.Get(), v);
    SetChannelVolume(m_cinemaSound.Get(), v);
}
float ZEBAudioManager::AmbienceVolume() const { return m_ambience ? m_ambience->Volume() : 0.0f; }
void ZEBAudioManager::AmbienceVolume(float v) { SetChannelVolume(m_ambience.Get(), v); }
float ZEBAudioManager::VoiceVolume() const { return m_voice ? m_voice->Volume() : 0.0f; }
void ZEBAudioManager::VoiceVolume(float v) { SetChannelVolume(m_voice.Get(), v); }

bool ZEBAudioManager::IsMuteSound() const { return m_sound && m_sound->IsMute(); }
void ZEBAudioManager::IsMuteSound(bool mute) {
    if (m_sound) m_sound->SetIsMute(mute);
    if (m_cinemaSound) m_cinemaSound->SetIsMute(mute);
}
bool ZEBAudioManager::IsMuteAmbience() const { return m_ambience && m_ambience->IsMute(); }
void ZEBAudioManager::IsMuteAmbience(bool mute) {
    if (m_ambience) m_ambience->SetIsMute(mute);
}
bool ZEBAudioManager::IsMuteVoice() const { return m_voice && m_voice->IsMute(); }
void ZEBAudioManager::IsMuteVoice(bool mute) {
    if (m_voice) m_voice->SetIsMute(mute);
}

void ZEBAudioManager::PlayMusicLoop(const std::string& key, float fadeTime, float targetVolume) {
    Init();
    const AudioData* data = Find(key);
    if (!data) {
        Log::Error("Music dict not have " + key, this);
        return;
    }
    if (ZEBMusicPlayer* music = ZEBMusicPlayer::Instance()) music->PlayMusic(*data, fadeTime, targetVolume);
}

void ZEBAudioManager::CrossMusicLoop(const std::string& key, float targetVolume) {
    Init();
    const AudioData* data = Find(key);
    if (!data) {
        Log::Error("Music dict not have " + key, this);
        return;
    }
    if (ZEBMusicPlayer* music = ZEBMusicPlayer::Instance()) music->CrossMusic(*data, targetVolume);
}

void ZEBAudioManager::VerticalMixMusicLoop(const std::string& key, float fadeTime, float targetVolume) {
    Init();
    const AudioData* data = Find(key);
    if (!data) {
        Log::Error("Music dict not have " + key, this);
        return;
    }
    if (ZEBMusicPlayer* music = ZEBMusicPlayer::Instance()) music->VerticalMixMusic(*data, fadeTime, targetVolume);
}

void ZEBAudioManager::StopMusic() { StopMusic(1.0f); }

// No Init is needed, as stopping uses neither the table nor the channels.
void ZEBAudioManager::StopMusic(float fadeTime) {
    if (ZEBMusicPlayer* music = ZEBMusicPlayer::Instance()) music->StopMusic(fadeTime);
}

// Changes the level only and leaves mute alone, unlike MusicVolume below, which mutes near 0 and
// unmutes otherwise.
void ZEBAudioManager::SetMusicLoopVolume(float targetVolume) {
    if (ZEBMusicPlayer* music = ZEBMusicPlayer::Instance()) music->SetVolume(targetVolume);
}

float ZEBAudioManager::MusicVolume() const {
    ZEBMusicPlayer* music = ZEBMusicPlayer::Instance();
    return music ? music->GetVolume() : 0.0f;
}

void ZEBAudioManager::MusicVolume(float v) {
    ZEBMusicPlayer* music = ZEBMusicPlayer::Instance();
    if (!music) return;
    music->SetMute(std::fabs(v) < EPSILON);
    music->SetVolume(v);
}

bool ZEBAudioManager::IsMuteMusic() const {
    ZEBMusicPlayer* music = ZEBMusicPlayer::Instance();
    return music && music->GetMute();
}

void ZEBAudioManager::IsMuteMusic(bool mute) {
    if (ZEBMusicPlayer* music = ZEBMusicPlayer::Instance()) music->SetMute(mute);
}

bool ZEBAudioManager::IsClipInUse(const AudioClip& clip) const {
    // Iterates over the addresses of the four references; channels that do not exist are skipped.
    // One track holding the clip is enough to keep it loaded.
    for (const auto* channel : {&m_sound, &m_cinemaSound, &m_ambience, &m_voice})
        if (ZEBAudioPlayer* p = channel->Get())
            for (ZEBAudioTrack* t : p->Tracks())
                if (t->Holds(&clip)) return true;
    return false;
}

}  // namespace Tovasi::Audio
