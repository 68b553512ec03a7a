/*
 * Plays music on two child sources, the decks, which swap roles at each Play: the old one fades
 * out while the other starts the new piece. EnsureSources creates the sources when they are first
 * needed. Fade sets up a volume ramp, and Advance moves it and stops the source at the end if
 * asked. The intro and loop come from the source itself, whose loop start is set to the clip set's
 * boundary.
 */
#include "platform/audio/IntroLoopPlayer.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"

namespace Platform {

namespace {
std::vector<IntroLoopPlayer*>& Players() {
    static auto* list = new std::vector<IntroLoopPlayer*>();  // never destroyed: outlives every member
    return *list;
}
}  // namespace

void IntroLoopAudio::OnLoaded() {
    if (ClipPath.empty()) return;
    m_clip = Resources::Load<AudioClip>(ClipPath);
    if (!m_clip) Log::Error("[IntroLoopAudio] '" + Name() + "': no audio clip at '" + ClipPath + "'");
    if (m_clip && (IntroBoundary < 0 || IntroBoundary >= m_clip->Length())) {
        Log::Warning("[IntroLoopAudio] '" + Name() + "': intro boundary outside the clip, loop from the start");
        IntroBoundary = 0;
    }
}

IntroLoopPlayer::IntroLoopPlayer() { Players().push_back(this); }

IntroLoopPlayer::~IntroLoopPlayer() {
    auto& list = Players();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void IntroLoopPlayer::Awake() {
    Behaviour::Awake();
    EnsureSources();
}

void IntroLoopPlayer::EnsureSources() {
    // The template doubles as the sign that set-up is done, so calls from Awake, Play and
    // SetMixerGroup don't add more sources.
    if (m_template) return;
    SceneObject* owner = Owner();
    if (!owner) return;
    m_template = owner->AddComponent<AudioSource>();
    // It only holds settings to copy, and a disabled source refuses to play.
    m_template->SetEnabled(false);
    for (int i = 0; i < 2; ++i) {
        SceneObject* child = SceneObject::Create("Music Source " + std::to_string(i));
        child->GetTransform()->SetParent(owner->GetTransform(), false);
        AudioSource* s = child->AddComponent<AudioSource>();
        s->SetLoop(true);
        m_decks[i].source = s;
    }
}

void IntroLoopPlayer::Fade(Deck& d, float to, float duration, bool stopAtEnd) {
    AudioSource* s = d.source.Get();
    if (!s) return;
    if (duration <= 0) {
        // Ends a fade already running, which would otherwise overwrite this volume on the next
        // Advance.
        d.fading = false;
        s->SetVolume(to);
        if (stopAtEnd) s->Stop();
        return;
    }
    // Starts from the present volume, so a fade that interrupts another one doesn't jump.
    d.from = s->Volume();
    d.to = to;
    d.duration = duration;
    d.elapsed = 0;
    d.fading = true;
    d.stopAtEnd = stopAtEnd;
}

void IntroLoopPlayer::Play(const std::shared_ptr<IntroLoopAudio>& audio, float fadeSeconds, float startSeconds) {
    EnsureSources();
    if (!audio || !audio->Clip()) {
        Log::Error("[IntroLoopPlayer] nothing to play: the clip set has no clip", this);
        return;
    }
    Deck& old = m_decks[m_current];
    if (old.source && old.source->IsPlaying()) Fade(old, 0.0f, fadeSeconds, true);
    m_current = 1 - m_current;
    Deck& d = m_decks[m_current];
    AudioSource* s = d.source.Get();
    if (!s) return;
    // This deck may still be fading out from an earlier Play and is then cut off, as there are
    // only two. Stopping it also matters for Play below, which would rewind a running source and
    // lose the start position.
    s->Stop();
    d.fading = false;
    d.audio = audio;
    s->SetClip(audio->Clip());
    s->SetLoop(true);
    s->SetLoopStart(audio->IntroBoundary);
    if (AudioSource* t = m_template.Get()) {
        s->SetMute(t->Mute());
        s->SetOutputAudioMixerGroup(t->OutputAudioMixerGroup());
    }
    float len = audio->Clip()->Length();
    // Must follow SetClip, which resets the position for a new clip and supplies the length to
    // clamp against. The limit lies just under the length, so a start past the end still falls
    // inside the clip.
    s->SetTime(std::clamp(startSeconds, 0.0f, len > 0 ? std::nextafter(len, 0.0f) : 0.0f));
    if (fadeSeconds > 0) {
        // Fade takes the source's present volume as its starting point, so the silence has to be
        // set first.
        s->SetVolume(0.0f);
        Fade(d, audio->Volume, fadeSeconds, false);
    } else {
        s->SetVolume(audio->Volume);
    }
    s->Play();
}

void IntroLoopPlayer::Stop(float fadeSeconds) {
    Deck& d = m_decks[m_current];
    if (d.source && d.source->IsPlaying()) Fade(d, 0.0f, fadeSeconds, true);
}

void IntroLoopPlayer::Preload(const std::shared_ptr<IntroLoopAudio>& audio) {
    if (audio && audio->Clip()) audio->Clip()->LoadAudioData();
}

bool IntroLoopPlayer::IsPlaying() const {
    const Deck& d = m_decks[m_current];
    return d.source && d.source->IsPlaying() && !(d.fading && d.stopAtEnd);
}

int64_t IntroLoopPlayer::GetPlayheadSamples() const {
    const Deck& d = m_decks[m_current];
    return d.source ? d.source->TimeSamples() : 0;
}

double IntroLoopPlayer::GetPlayheadSeconds() const {
    const Deck& d = m_decks[m_current];
    return d.source ? d.source->TimeExact() : 0.0;
}

void IntroLoopPlayer::ApplyVolumeChange() {
    Deck& d = m_decks[m_current];
    if (!d.audio || !d.source) return;
    // During a fade-in only the target changes, so the volume may step: halfway from 0 to 0.8 it
    // is 0.4, and with a new target of 0.6 the next step is near 0.3. A deck fading out to a stop
    // is left alone.
    if (d.fading && !d.stopAtEnd)
        d.to = d.audio->Volume;
    else if (!d.fading)
        d.source->SetVolume(d.audio->Volume);
}

void IntroLoopPlayer::SetMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    EnsureSources();
    // The list includes the template, so the next Play copies this group and not the former one.
    for (AudioSource* s : Sources()) s->SetOutputAudioMixerGroup(group);
}

const std::shared_ptr<IntroLoopAudio>& IntroLoopPlayer::CurrentAudio() const { return m_decks[m_current].audio; }

std::vector<AudioSource*> IntroLoopPlayer::Sources() const {
    std::vector<AudioSource*> out;
    if (AudioSource* t = m_template.Get()) out.push_back(t);
    for (const Deck& d : m_decks)
        if (AudioSource* s = d.source.Get()) out.push_back(s);
    return out;
}

AudioSource* IntroLoopPlayer::CurrentSource() const { return m_decks[m_current].source.Get(); }

void IntroLoopPlayer::Advance(float dt) {
    for (Deck& d : m_decks) {
        if (!d.fading) continue;
        AudioSource* s = d.source.Get();
        if (!s) {
            // The source is gone, so the fade is dropped.
            d.fading = false;
            continue;
        }
        d.elapsed += dt;
        // Within a rounding step of the end counts as the end, so a fade lands on its frame.
        float k = d.elapsed + 1e-6 >= d.duration ? 1.0f : static_cast<float>(d.elapsed / d.duration);
        // Fading from 0.8 to 0 over 2 s, the volume after 0.5 s is 0.8 - 0.8 * 0.25 = 0.6.
        s->SetVolume(d.from + (d.to - d.from) * k);
        if (k >= 1.0f) {
            d.fading = false;
            if (d.stopAtEnd) s->Stop();
        }
    }
}

void IntroLoopPlayer::AdvanceAll(float dt) {
    auto& list = Players();
    for (size_t i = 0; i < list.size(); ++i) list[i]->Advance(dt);
}

}  // namespace Platform
