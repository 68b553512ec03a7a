/*
 * Drives one platform audio source as a reusable slot whose loudness is its track volume times the
 * volume of the channel handling it. Volume changes, pauses and stops go through FadeSource, which
 * keeps the single running tween in m_tween. Before a new fade starts, ForceCompleteTweens brings
 * the old one to its end and runs its callback, so a pending pause or stop is carried out, not
 * lost. Stop ends in ResetIt and then tells the owner, which can recycle the track. Setters return
 * the track so that calls can be chained.
 */
#include "services/audio/ZEBAudioTrack.h"

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "services/audio/ZEBAudioPlayer.h"

namespace Tovasi::Audio {

using Platform::AudioClip;
using Platform::AudioSource;

void ZEBAudioTrack::Awake() {
    Behaviour::Awake();
    AudioSource* source = GetComponent<AudioSource>();
    if (!source && Owner()) source = Owner()->AddComponent<AudioSource>();  // a track always brings its source
    m_source = source;
    if (source) {
        source->SetVolume(0.0f);
        source->SetEnabled(false);
    }
}

void ZEBAudioTrack::OnDestroy() {
    Behaviour::OnDestroy();
    if (m_tween) {
        auto t = std::move(m_tween);
        t->Kill();
    }
}

ZEBAudioTrack* ZEBAudioTrack::Play(const std::shared_ptr<AudioClip>& clip) {
    // A track without a channel is reported but still plays.
    if (!IsHandling())
        Platform::Log::Error("Play " + (clip ? clip->ToString() : std::string("null")) + " on a unhandling track",
                             this);
    if (AudioSource* s = Source()) {
        s->SetClip(clip);
        // Awake and ResetIt leave the source disabled, so it is enabled before it plays.
        s->SetEnabled(true);
        s->Play();
    }
    return this;
}

ZEBAudioTrack* ZEBAudioTrack::PlayOneShot(const std::shared_ptr<AudioClip>& clip) {
    // The default parameter has pitch 1, which also undoes the pitch left on the source by an
    // earlier shot.
    return PlayOneShot(clip, s_defaultParam);
}

ZEBAudioTrack* ZEBAudioTrack::PlayOneShot(const std::shared_ptr<AudioClip>& clip, const AudioParam& param) {
    if (AudioSource* s = Source()) {
        s->SetPitch(param.Pitch);
        s->SetEnabled(true);
        s->PlayOneShot(clip);
    }
    return this;
}

// Callers must first call ForceCompleteTweens: m_tween is overwritten here, and the callback of an
// unfinished fade would otherwise be out of their reach.
void ZEBAudioTrack::FadeSource(float target, float duration, std::function<void()> onEnd) {
    AudioSource* s = Source();
    if (!s) {
        if (onEnd) onEnd();
        return;
    }
    // A fade of no length lands at once (a tween of no length would wait for the next frame).
    if (duration <= 0.0f) {
        s->SetVolume(target);
        if (onEnd) onEnd();
        return;
    }
    Platform::Ref<AudioSource> ref(s);
    auto tween = Platform::Tweens::To([ref] { return ref ? ref->Volume() : 0.0f; },
                                      [ref](const float& v) {
                                          if (ref) ref->SetVolume(v);
                                      },
                                      target, duration);
    tween->SetTarget(s);
    tween->SetLink(s);
    Platform::Ref<ZEBAudioTrack> self(this);
    // A raw pointer is enough for the comparison; a TweenPtr held by the tween's own callback
    // would keep the tween alive in a cycle.
    Platform::Tween* raw = tween.get();
    tween->OnComplete([self, raw, onEnd] {
        // The field is cleared before onEnd, because onEnd may lead to ResetIt, whose SetVolume
        // would otherwise try to complete this same tween again.
        if (ZEBAudioTrack* t = self.Get(); t && t->m_tween.get() == raw) t->m_tween.reset();
        if (onEnd) onEnd();
    });
    m_tween = tween;
}

void ZEBAudioTrack::ForceCompleteTweens() {
    if (!m_tween) return;
    auto t = m_tween;  // the completion clears the field, and may start the next fade
    if (t->IsActive()) t->Complete();
    if (m_tween == t) m_tween.reset();
}

ZEBAudioTrack* ZEBAudioTrack::SetVolume(float volume, float duration) {
    ForceCompleteTweens();
    // Stored after the forced completion, since a stop that finishes there resets the track volume
    // to 0 and would wipe the new value.
    m_trackVolume = volume;
    ZEBAudioPlayer* p = Player();
    FadeSource(volume * (p ? p->Volume() : 1.0f), duration);
    return this;
}

ZEBAudioTrack* ZEBAudioTrack::SetVolume() {
    ForceCompleteTweens();
    // The player is looked up after the completion, which may have ended a stop and released the
    // track; then there is nothing left to fade. The track volume stays as it is, and only the
    // channel factor is applied again.
    if (ZEBAudioPlayer* p = Player()) FadeSource(m_trackVolume * p->Volume(), 0.5f);
    return this;
}

ZEBAudioTrack* ZEBAudioTrack::Pause(float fade) {
    ForceCompleteTweens();
    Platform::Ref<AudioSource> ref(Source());
    auto pause = [ref] {
        if (ref) ref->Pause();
    };
    if (fade != 0.0f) {
        // The old track volume is not remembered, which is why Resume takes the volume to return
        // to.
        m_trackVolume = 0.0f;
        FadeSource(0.0f, fade, pause);
    } else {
        SetVolume(0.0f, 0.0f);
        pause();
    }
    return this;
}

ZEBAudioTrack* ZEBAudioTrack::Resume(float fade, float vol) {
    // This comes first because it completes a pause still fading out; the source is then really
    // paused and the check below unpauses it.
    SetVolume(vol, fade > 0.0f ? fade : 0.0f);
    if (AudioSource* s = Source()) {
        s->SetEnabled(true);
        if (s->IsPaused())
            s->UnPause();
        else if (!s->IsPlaying())
            s->Play();
    }
    return this;
}

ZEBAudioTrack* ZEBAudioTrack::Stop(float fade, std::function<void()> onStop) {
    if (!IsHandling()) Platform::Log::Error("Stop a unhandling track", this);
    if (!Source()) {
        // The owner is told even without a source, so that it can still take the track back.
        if (onStop) onStop();
        Platform::Log::Error("Stop a track who didn't bring AudioSource", this);
        return this;
    }
    Platform::Ref<ZEBAudioTrack> self(this);
    // The track is reset before onStop, so the owner puts an already silent, empty slot into the
    // pool. If the track was destroyed, onStop still runs.
    auto finish = [self, onStop] {
        if (ZEBAudioTrack* t = self.Get()) {
            if (AudioSource* s = t->Source()) s->Stop();
            t->ResetIt();
        }
        if (onStop) onStop();
    };
    if (fade != 0.0f) {
        ForceCompleteTweens();
        m_trackVolume = 0.0f;
        FadeSource(0.0f, fade, finish);
    } else {
        finish();
    }
    return this;
}

void ZEBAudioTrack::ResetIt() {
    if (AudioSource* s = Source()) {
        // Without its clip the track no longer counts in Holds. The loop flag and mixer group
        // stay, and PlayLoop and PlayOnceWithSrc set both again.
        s->SetClip(nullptr);
        s->SetEnabled(false);
        s->SetTime(0.0f);
    }
    SetVolume(0.0f, 0.0f);
}

ZEBAudioTrack* ZEBAudioTrack::SetLoop(bool loop) {
    if (AudioSource* s = Source()) s->SetLoop(loop);
    return this;
}

ZEBAudioTrack* ZEBAudioTrack::SetTime(float seconds) {
    if (AudioSource* s = Source()) s->SetTime(seconds);
    return this;
}

ZEBAudioTrack* ZEBAudioTrack::SetTimeAs(const ZEBAudioTrack* otherTrack) {
    if (otherTrack && otherTrack->Source()) SetTime(otherTrack->Source()->Time());
    return this;
}

ZEBAudioTrack* ZEBAudioTrack::Prepare() {
    if (AudioSource* s = Source()) s->SetEnabled(true);
    return this;
}

ZEBAudioTrack* ZEBAudioTrack::SetHandler(ZEBAudioPlayer* player) {
    m_player = player;
    return this;
}

ZEBAudioTrack* ZEBAudioTrack::SetMixerGroup(std::shared_ptr<Platform::AudioMixerGroup> group) {
    m_mixerGroup = std::move(group);
    if (AudioSource* s = Source()) s->SetOutputAudioMixerGroup(m_mixerGroup);
    return this;
}

ZEBAudioPlayer* ZEBAudioTrack::Player() const { return m_player.Get(); }
bool ZEBAudioTrack::IsHandling() const { return m_player.Get() != nullptr; }
bool ZEBAudioTrack::IsPlaying() const { return Source() && Source()->IsPlaying(); }
std::shared_ptr<AudioClip> ZEBAudioTrack::Clip() const { return Source() ? Source()->Clip() : nullptr; }

float ZEBAudioTrack::RealVolume() const {
    ZEBAudioPlayer* p = Player();
    // This is the level being aimed at, so during a fade the source's own volume differs from it.
    return p ? m_trackVolume * p->Volume() : 0.0f;
}

bool ZEBAudioTrack::Holds(const AudioClip* clip) const {
    AudioSource* s = Source();
    if (!s || !clip) return false;
    // A clip that has played out but is still set on the source does not count; a paused one does,
    // because it may be resumed.
    if (s->Clip().get() == clip && (s->IsPlaying() || s->IsPaused())) return true;
    for (const auto& shot : s->OneShots())
        if (shot.clip.get() == clip) return true;
    return false;
}

}  // namespace Tovasi::Audio
