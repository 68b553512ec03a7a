/*
 * Components that tie sounds to an object's life, to pointer input, to timers or to a switch. Each
 * asks ZEBAudioManager or AmbientManager for the sound, and those that start a loop or an ambience
 * keep what they need to end it again. Timed components register a Tick with UpdateManager in
 * OnEnable and remove it in OnDisable. Teardown paths first check that the manager already exists.
 */
#include "services/audio/SoundComponents.h"

#include "platform/core/Time.h"
#include "platform/random/Random.h"
#include "platform/serial/Register.h"
#include "services/audio/VibrationManager.h"
#include "services/audio/ZEBAudioManager.h"

namespace Tovasi::Audio {

PLATFORM_REGISTER_COMPONENT(UIAmbience)
PLATFORM_REGISTER_COMPONENT(ZEBMouseSoundEventTrigger)
PLATFORM_REGISTER_COMPONENT(LoopSoundPlayer)
PLATFORM_REGISTER_COMPONENT(RandomIntervalSound)
PLATFORM_REGISTER_COMPONENT(RandomSoundTrigger)
PLATFORM_REGISTER_COMPONENT(AdjustableSoundSwitch)

namespace {
// For OnDisable paths, which may run while the scene is being torn down: I() is reached only if a
// manager was already created.
ZEBAudioManager* ExistingManager() { return ZEBAudioManager::HasCreated() ? ZEBAudioManager::I() : nullptr; }
}  // namespace

// ---- UIAmbience ----

void UIAmbience::ChangerChapter(GameFlow::Chapter chapter) {
    const ChapterAmbience* row = nullptr;
    for (const auto& r : ChapterAmbiences)
        if (r.Chapter == chapter) {
            row = &r;
            break;
        }
    // A chapter without a row keeps the ambience that is already playing.
    if (!row) return;
    // Two chapters may share one ambience; moving between them must not restart it.
    if (m_currentAmbience && m_currentAmbience->Ambience == row->Ambience) return;
    if (AmbientManager* m = AmbientManager::I()) m->Change(row->Ambience);
    m_currentAmbience = *row;
}

void UIAmbience::OnDestroy() {
    Behaviour::OnDestroy();
    if (m_currentAmbience && AmbientManager::HasCreated())
        if (AmbientManager* m = AmbientManager::I()) m->Leave(m_currentAmbience->Ambience);
}

// ---- ZEBMouseSoundEventTrigger ----

void ZEBMouseSoundEventTrigger::OnMouseDown() {
    if (MouseDown.empty()) return;
    // The index returned is the clip variant that was played, or -1 for an unknown key.
    if (ZEBAudioManager* m = ZEBAudioManager::I()) m_index = m->PlaySoundOneShot(MouseDown);
}

void ZEBMouseSoundEventTrigger::OnMouseUp() {
    if (MouseUp.empty()) return;
    // Passes the press variant on. If the press played variant 2, the release asks for variant 2
    // as well; when MouseUp has only two clips, GetAssignIndex falls back to 0. An index of -1
    // gives a random variant.
    if (ZEBAudioManager* m = ZEBAudioManager::I()) m_index = m->PlaySoundOneShot(MouseUp, m_index);
}

// ---- LoopSoundPlayer ----

void LoopSoundPlayer::OnEnable() {
    Behaviour::OnEnable();
    if (ZEBAudioManager* m = ZEBAudioManager::I()) m_currentTrack = m->PlaySoundLoop(m_loopSound);
}

void LoopSoundPlayer::OnDisable() {
    Behaviour::OnDisable();
    if (ZEBAudioManager* m = ExistingManager()) m->StopLoopSound(m_currentTrack.Get());
    m_currentTrack.Reset();
}

// ---- RandomIntervalSound ----

void RandomIntervalSound::OnEnable() {
    Behaviour::OnEnable();
    // The callback is kept in a member because OnDisable must hand the same one to
    // UnregisterUpdate.
    m_tick = UpdateManager::Callback(this, &RandomIntervalSound::Tick);
    UpdateManager::RegisterUpdate(m_tick);
}

void RandomIntervalSound::OnDisable() {
    Behaviour::OnDisable();
    UpdateManager::UnregisterUpdate(m_tick);
}

void RandomIntervalSound::Tick() {
    m_timeCount += Platform::Time::DeltaTime();
    // m_waitTime starts at 0, so the first tick with a positive delta already plays. The count is
    // kept across a disable and goes on from there.
    if (m_timeCount <= m_waitTime) return;
    if (ZEBAudioManager* m = ZEBAudioManager::I()) m->PlaySoundOneShot(m_sound);
    m_timeCount = 0.0f;
    // With 2 and 5 the next wait is drawn between them; with equal or reversed bounds, such as 4
    // and 0, it is simply m_min.
    m_waitTime = m_min < m_max ? Platform::Random::Range(m_min, m_max) : m_min;
}

// ---- RandomSoundTrigger ----

void RandomSoundTrigger::OnEnable() {
    Behaviour::OnEnable();
    m_tick = UpdateManager::Callback(this, &RandomSoundTrigger::Tick);
    UpdateManager::RegisterUpdate(m_tick);
}

void RandomSoundTrigger::OnDisable() {
    Behaviour::OnDisable();
    UpdateManager::UnregisterUpdate(m_tick);
}

void RandomSoundTrigger::Tick() {
    if (!m_isPolling) return;
    double now = Platform::Time::RealtimeSinceStartup();
    if (now < m_nextTime) return;
    // The next time is absolute, so time spent disabled counts towards it. It starts at 0, which
    // makes the first polling tick play.
    m_nextTime = now + Platform::Random::Range(m_pollingMin, m_pollingMax);
    Play();
}

void RandomSoundTrigger::Play() {
    ZEBAudioManager* m = ZEBAudioManager::I();
    if (!m) return;
    // The overload with AudioParam triggers no vibration, so a sound with random pitch plays
    // without the haptic of its entry.
    if (m_isAdjusting) {
        AudioParam param;
        param.Pitch = Platform::Random::Range(m_pitchMin, m_pitchMax);
        m->PlaySoundOneShot(m_soundGroup, param);
    } else {
        m->PlaySoundOneShot(m_soundGroup);
    }
}

// ---- AdjustableSoundSwitch ----

void AdjustableSoundSwitch::On() {
    // A track left by Off is resumed; a new loop starts only when there is none to resume.
    if (ZEBAudioTrack* t = m_track.Get()) {
        t->Resume(FADE_DURATION, 1.0f);
    } else if (ZEBAudioManager* m = ZEBAudioManager::I()) {
        m_track = m->PlaySoundLoop(m_sound);
    }
    m_isOn = true;
}

void AdjustableSoundSwitch::Off() {
    // Pausing rather than stopping keeps the track, so the next On can continue it.
    if (ZEBAudioTrack* t = m_track.Get()) t->Pause(FADE_DURATION);
    // Off also without a track (an unknown sound): otherwise the haptic ticks would go on.
    m_isOn = false;
}

void AdjustableSoundSwitch::Update() {
    Behaviour::Update();
    if (!IsVibrate || !m_isOn) return;
    double now = Platform::Time::GameTime();
    // The initial -1 means no tick has happened yet and lets the first one through. After that,
    // more than 0.05 s must pass between ticks.
    if (m_previousVibrateTime >= 0.0 && now - m_previousVibrateTime <= COLDDOWN_TIME) return;
    m_previousVibrateTime = now;
    // The flag starts false, so the ticks run Press, Release, Press and so on.
    VibrationManager::I()->Invoke(m_isPrevPop ? VibrationType::Release : VibrationType::Press);
    m_isPrevPop = !m_isPrevPop;
}

void AdjustableSoundSwitch::OnDisable() {
    Behaviour::OnDisable();
    // Unlike Off, this ends the loop for good; On after a new enable starts a fresh track.
    if (ZEBAudioTrack* t = m_track.Get())
        if (ZEBAudioManager* m = ExistingManager()) m->StopLoopSound(t);
    m_track.Reset();
    m_isOn = false;  // a disabled switch is off, with or without a track
}

}  // namespace Tovasi::Audio
