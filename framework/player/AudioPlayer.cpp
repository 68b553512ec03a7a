/*
 * Starts a clip in a routine of its own that waits, builds a child object with an audio source,
 * plays it and counts it in m_amount until its length has passed. The Play overloads all end in
 * the one that checks the clip and starts that routine. Volume and mute are read when the source
 * is made, after the delay, so a change during the wait still applies.
 */
#include "framework/player/AudioPlayer.h"

#include <algorithm>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"

namespace Orvane {

void AudioPlayer::Play(std::shared_ptr<Platform::AudioClip> clip) { Play(std::move(clip), false, 0.0f); }
// The second argument's type picks the overload: 0.5f is a delay and true a loop, while a plain
// 0.5 is ambiguous and does not compile.
void AudioPlayer::Play(std::shared_ptr<Platform::AudioClip> clip, float delay) { Play(std::move(clip), false, delay); }
void AudioPlayer::Play(std::shared_ptr<Platform::AudioClip> clip, bool isLoop) { Play(std::move(clip), isLoop, 0.0f); }

void AudioPlayer::Play(std::shared_ptr<Platform::AudioClip> clip, bool isLoop, float delay) {
    if (!clip) {
        Platform::Log::Warning("[AudioPlayer] " + ObjectName() + ": no clip to play");
        return;
    }
    StartRoutine(CreateAudioSource(AudioInfo{std::move(clip), isLoop, delay}));
}

Platform::Routine AudioPlayer::CreateAudioSource(AudioInfo info) {
    // The wait is made even for no delay: the source starts on a later frame.
    co_await Platform::WaitForSeconds{info.delay};
    Platform::SceneObject* obj = Platform::SceneObject::Create("Audio: " + info.clip->Name());
    obj->GetTransform()->SetParent(GetTransform(), false);
    auto* source = obj->AddComponent<Platform::AudioSource>();
    source->SetClip(info.clip);
    source->SetLoop(info.isLoop);
    source->SetVolume(m_volume);
    source->SetMute(m_isMute);
    // The more clips are under way, the lower the number: 255 for the first, 254 for a second that
    // overlaps it, 0 from the 256th on.
    source->SetPriority(std::max(255 - m_amount, 0));
    source->Play();
    ++m_amount;
    float length = info.clip->Length();
    if (!info.isLoop) Platform::Object::Destroy(obj, length);
    // One length after the start the count drops, for a looping clip too, whose object is not
    // destroyed here.
    co_await Platform::WaitForSeconds{length};
    --m_amount;
}

void AudioPlayer::Mute(bool mute) {
    m_isMute = mute;
    for (auto* source : GetComponentsInChildren<Platform::AudioSource>()) source->SetMute(mute);
}

void AudioPlayer::Stop() {
    if (!Owner()) return;
    const std::string& own = ObjectName();
    std::vector<Platform::SceneObject*> doomed;
    // Active descendants, depth first; a removed object takes its children with it.
    std::vector<Platform::Transform*> pending(GetTransform()->Children().begin(), GetTransform()->Children().end());
    while (!pending.empty()) {
        Platform::Transform* t = pending.back();
        pending.pop_back();
        Platform::SceneObject* obj = t->Owner();
        if (!obj || !obj->ActiveInHierarchy()) continue;
        if (obj->Name() != own) {
            doomed.push_back(obj);
            continue;
        }
        // An object with the player's own name is kept, but its children are searched.
        pending.insert(pending.end(), t->Children().begin(), t->Children().end());
    }
    // Destroyed only after the walk, so no child list changes while it is read.
    for (auto* obj : doomed) Platform::Object::Destroy(obj);
}

}  // namespace Orvane

PLATFORM_REGISTER_COMPONENT(Orvane::AudioPlayer)
