/*
 * Simulates playback as arithmetic on an output clock. Once per Clocks phase the hook sets that
 * clock and hands the elapsed interval to the sources, then the mixers, then the music players.
 * The play calls for the main clip go through StartAt, which records a start time on the clock,
 * and Advance later moves the position by the time past that start, scaled by pitch. One-shots are
 * tracked apart from the main clip but share its pause flag and pitch.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/IntroLoopPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"

namespace Platform {

namespace {

double& Dsp() {
    static double dsp = 0.0;
    return dsp;
}

std::vector<AudioSource*>& Sources() {
    static auto* list = new std::vector<AudioSource*>();  // never destroyed: outlives every member
    return *list;
}

// The audio facility's pass: the clock, then every source, mixer and music player.
[[maybe_unused]] const bool s_installed = [] {
    Engine::AddPhaseHook(FramePhase::Clocks, [] {
        double before = Dsp();
        Dsp() = Time::UnscaledTime();  // the output clock is the frame loop's unscaled clock
        double dt = Dsp() - before;
        AudioSource::AdvanceAll(before, Dsp());
        AudioMixer::AdvanceAll(static_cast<float>(dt));
        IntroLoopPlayer::AdvanceAll(static_cast<float>(dt));
    });
    RegisterReset([] { AudioSettings::ResetState(); });
    return true;
}();

}  // namespace

double AudioSettings::dspTime() { return Dsp(); }
void AudioSettings::ResetState() { Dsp() = 0.0; }

AudioSource::AudioSource() { Sources().push_back(this); }

// Copies the settings but no playback state, so a clone starts stopped at position 0 with no
// one-shots or history. It has to register itself, as the default constructor doesn't run for a
// copy.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      mute(other.mute),
      priority(other.priority),
      m_clip(other.m_clip),
      m_group(other.m_group),
      m_loopStart(other.m_loopStart) {
    Sources().push_back(this);
}

AudioSource::~AudioSource() {
    auto& list = Sources();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::unique_ptr<Component> AudioSource::CloneComponent(const std::function<Object*(Object*)>&) const {
    return std::unique_ptr<Component>(new AudioSource(*this));
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // A different clip ends the main playback and lifts a pause, while one-shots go on. Setting
    // the same clip again keeps the position.
    if (clip != m_clip) {
        m_playing = false;
        m_paused = false;
        m_time = 0.0;
    }
    m_clip = std::move(clip);
}

void AudioSource::SetVolume(float v) { volume = std::clamp(v, 0.0f, 1.0f); }
void AudioSource::SetPriority(int p) { priority = std::clamp(p, 0, 255); }

void AudioSource::SetTime(float seconds) {
    // Without a clip the length is 0, so the position becomes 0. Set the clip before the time.
    double len = m_clip ? m_clip->Length() : 0.0;
    m_time = std::clamp(static_cast<double>(seconds), 0.0, len);
}

int64_t AudioSource::TimeSamples() const {
    if (!m_clip) return 0;
    // A thousandth of a sample absorbs the rounding of summed frame times.
    return static_cast<int64_t>(std::floor(m_time * m_clip->Frequency() + 1e-3));
}

void AudioSource::SetTimeSamples(int64_t samples) {
    if (!m_clip) return;
    samples = std::clamp<int64_t>(samples, 0, m_clip->Samples());
    m_time = static_cast<double>(samples) / m_clip->Frequency();
}

bool AudioSource::IsPlaying() const { return !m_paused && (m_playing || !m_oneShots.empty()); }

bool AudioSource::CanPlay() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source", this);
        return false;
    }
    return true;
}

void AudioSource::StartAt(double dspStart) {
    if (!CanPlay() || !m_clip) return;
    // Only a running clip is rewound. A paused one resumes where it was, and a stopped one starts
    // from a position given by SetTime, which IntroLoopPlayer relies on.
    if (m_playing && !m_paused) m_time = 0.0;  // playing again restarts the clip
    m_paused = false;
    m_playing = true;
    m_startDsp = dspStart;
}

void AudioSource::Play() { StartAt(AudioSettings::dspTime()); }
void AudioSource::PlayDelayed(float delaySeconds) { StartAt(AudioSettings::dspTime() + std::max(0.0f, delaySeconds)); }
void AudioSource::PlayScheduled(double dspTime) { StartAt(dspTime); }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        Log::Error("PlayOneShot was called with a null AudioClip.", this);
        return;
    }
    if (!CanPlay()) return;
    m_paused = false;
    // The history takes its copy first, because the next line moves the pointer away.
    m_history.push_back(clip);
    m_oneShots.push_back(OneShot{std::move(clip), volumeScale, 0.0});
}

void AudioSource::Stop() {
    m_playing = false;
    m_paused = false;
    m_time = 0.0;
    m_oneShots.clear();
}

void AudioSource::Pause() {
    if (m_playing || !m_oneShots.empty()) m_paused = true;
}

void AudioSource::UnPause() { m_paused = false; }

void AudioSource::OnDisable() {
    Behaviour::OnDisable();
    // Also clears the position, the pause and the one-shots, so enabling the source again doesn't
    // resume the sound.
    Stop();
}

void AudioSource::Advance(double dspBefore, double dspAfter) {
    if (m_paused) return;
    // A negative pitch counts as 0, so the position stands still and never runs backwards.
    double speed = std::max(0.0f, pitch);
    if (!m_oneShots.empty()) {
        double step = (dspAfter - dspBefore) * speed;
        for (auto& s : m_oneShots) s.elapsed += step;
        std::erase_if(m_oneShots, [](const OneShot& s) { return s.elapsed >= s.clip->Length(); });
    }
    if (!m_playing || !m_clip) return;
    // Only the time after the scheduled start counts. For an interval from 2.00 to 2.10 and a
    // start at 2.04, the clip moves 0.06 s at pitch 1.
    double from = std::max(dspBefore, m_startDsp);
    if (dspAfter <= from) return;  // not started yet
    m_time += (dspAfter - from) * speed;
    double len = m_clip->Length();
    if (m_time < len) return;
    // A clip without length ends here even when looping, since the span below would be 0 and fmod
    // would give NaN.
    if (!loop || len <= 0.0) {
        m_playing = false;
        m_time = 0.0;
        return;
    }
    // A loop start at or past the end falls back to the clip start, which keeps the span above
    // zero.
    double start = m_loopStart < len ? m_loopStart : 0.0;
    double span = len - start;
    // Carries the overshoot into the loop section, even if it is longer than one pass. With length
    // 10, loop start 4 and position 10.5, the result is 4 + fmod(6.5, 6) = 4.5.
    m_time = start + std::fmod(m_time - start, span);
}

void AudioSource::AdvanceAll(double dspBefore, double dspAfter) {
    auto& list = Sources();
    for (size_t i = 0; i < list.size(); ++i) list[i]->Advance(dspBefore, dspAfter);
}

}  // namespace Platform
