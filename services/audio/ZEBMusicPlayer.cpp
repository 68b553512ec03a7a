/*
 * Plays one piece of music at a time on top of the intro-loop player, and remembers it in
 * m_playingAudio. A new piece can start plainly, cross over in step with the bars of the old one,
 * or take over at the same place in the loop. Both matched changes read the old piece and the
 * playhead before Play replaces them. The volume given to a piece is the player's own volume times
 * the requested one.
 */
#include "services/audio/ZEBMusicPlayer.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "storydata/records/AudioText.h"

namespace Tovasi::Audio {

bool ZEBMusicPlayer::IsPlaying() const { return m_playingAudio.has_value() && IntroLoopPlayer::IsPlaying(); }

void ZEBMusicPlayer::PlayMusic(const AudioData& audio, float fadeTime, float targetVolume) {
    auto set = audio.IntroAudio();
    if (!set) {
        Platform::Log::Error("[ZEBMusicPlayer] '" + audio.Key + "' is not music", this);
        return;
    }
    m_playingAudio = audio;
    set->Volume = m_internalVolume * targetVolume;
    Play(set, fadeTime, 0.0f);
}

void ZEBMusicPlayer::CrossMusic(const AudioData& audio, float targetVolume) {
    auto set = audio.IntroAudio();
    if (!set) return;
    set->Volume = m_internalVolume * targetVolume;
    auto plain = [&] { Play(set, 1.0f, 0.0f); };
    if (!IsPlaying()) {
        plain();
        m_playingAudio = audio;
        return;
    }
    // This refers into m_playingAudio, so the field may be replaced only after the last use of
    // old.
    const AudioData& old = *m_playingAudio;
    auto oldSet = old.IntroAudio();
    auto oldClip = oldSet ? oldSet->Clip() : nullptr;
    auto newClip = set->Clip();
    // Without bar lines (or with a bar of no length) there is nothing to align to: a plain fade.
    if (!oldClip || !newClip || old.Bars.empty() || audio.Bars.empty() || oldClip->Samples() <= 0 ||
        newClip->Samples() <= 0) {
        Platform::Log::Warning("[ZEBMusicPlayer] cross '" + audio.Key + "' without bar lines, plain fade", this);
        plain();
        m_playingAudio = audio;
        return;
    }
    int64_t p = GetPlayheadSamples();
    double S = oldClip->Samples();
    double L = oldClip->Length();
    // Bars must be in ascending order. A playhead exactly on a line belongs to the bar that starts
    // there, and before the first line the bar starts at 0.
    auto it = std::find_if(old.Bars.begin(), old.Bars.end(), [p](int b) { return b > p; });
    double barStart, barEnd;
    const char* text;
    if (it != old.Bars.end()) {
        int c = it == old.Bars.begin() ? 0 : *(it - 1);
        barStart = c / S * L;
        barEnd = *it / S * L;
        text = "Play noraml bar fade : {0} start : {1} ";
    } else {
        // Past the last line, the bar runs to the end of the clip.
        barStart = old.Bars.back() / S * L;
        barEnd = L;
        text = "Play lasts bar fade : {0} start : {1} ";
    }
    double t = GetPlayheadSeconds();
    // F is the length in seconds of the new clip's first bar, from 0 to its first line. A first
    // line at sample 0 gives 0 and leads to the plain fade below.
    double F = newClip->Length() * static_cast<double>(audio.Bars.front()) / newClip->Samples();
    if (barEnd - barStart <= 0.0 || F <= 0.0) {
        Platform::Log::Warning("[ZEBMusicPlayer] cross '" + audio.Key + "' on a bar of no length, plain fade", this);
        plain();
        m_playingAudio = audio;
        return;
    }
    // The new piece starts at the same fraction of its first bar as the old one has reached in its
    // own. With an old bar from 2 s to 4 s, t = 2.5 and F = 2, start is 0.5 and fade is 1.5, so
    // both reach their bar line together.
    float start = static_cast<float>(F * (t - barStart) / (barEnd - barStart));
    float fade = static_cast<float>(barEnd - t);
    Play(set, fade, start);
    Platform::Log::Info(FormatText(text, {FormatFloat(fade), FormatFloat(start)}), this);
    m_playingAudio = audio;
}

void ZEBMusicPlayer::VerticalMixMusic(const AudioData& audio, float fadeTime, float targetVolume) {
    if (!m_playingAudio) {
        PlayMusic(audio, fadeTime, targetVolume);
        return;
    }
    auto oldSet = m_playingAudio->IntroAudio();
    auto set = audio.IntroAudio();
    if (!set) {
        Platform::Log::Error("[ZEBMusicPlayer] '" + audio.Key + "' is not music", this);
        return;
    }
    float bOld = oldSet ? oldSet->IntroBoundary : 0.0f;
    float bNew = set->IntroBoundary;
    float t = static_cast<float>(GetPlayheadSeconds());
    m_playingAudio = audio;
    set->Volume = m_internalVolume * targetVolume;
    // Lines up the loop parts, not the file starts. With bOld 4, bNew 6 and t 10, the old piece is
    // 6 s into its loop and the new one starts at 12. During the old intro, at t 3, the new piece
    // starts at its boundary, 6.
    Play(set, fadeTime, bNew + std::max(0.0f, t - bOld));
}

void ZEBMusicPlayer::StopMusic(float fadeTime) {
    // Cleared before the fade, so IsPlaying is false at once and a CrossMusic during the fade-out
    // starts plainly.
    m_playingAudio.reset();
    Stop(fadeTime);
}

void ZEBMusicPlayer::SetVolume(float volume) {
    m_internalVolume = volume;
    if (m_playingAudio) {
        if (auto set = m_playingAudio->IntroAudio()) {
            set->Volume = volume;
            ApplyVolumeChange();
        }
    }
}

float ZEBMusicPlayer::GetVolume() const { return m_internalVolume * (GetMute() ? 0.0f : 1.0f); }

bool ZEBMusicPlayer::GetMute() const {
    auto sources = Sources();
    // SetMute gives the sources the same flag, so the first one answers for them; with no sources
    // the result is false.
    return !sources.empty() && sources.front()->Mute();
}

void ZEBMusicPlayer::SetMute(bool mute) {
    for (Platform::AudioSource* s : Sources()) s->SetMute(mute);
}

void ZEBMusicPlayer::SetAudioMixerGroup(std::shared_ptr<Platform::AudioMixerGroup> group) {
    SetMixerGroup(std::move(group));
}

}  // namespace Tovasi::Audio
