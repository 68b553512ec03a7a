/*
 * Routes one authored AudioEvent to the manager that can carry it out: music goes to BGMManager,
 * ambience to AmbientManager, one-shots and mixer changes to ZEBAudioManager. The event's Action
 * picks the branch and decides which of its fields are read. A static initializer hands this
 * function to AudioEvent, so story data can play events without including the audio services.
 */
#include "services/audio/AudioEvent.h"

#include "services/audio/AmbientManager.h"
#include "services/audio/BGMManager.h"
#include "services/audio/ZEBAudioManager.h"

namespace Tovasi::Audio {

void PlayAudioEvent(const AudioEvent& event) {
    switch (event.Action) {
        case AudioAction::PlayBGM:
            if (auto* m = BGMManager::I()) m->PlayBGM(event.Key, event.CrossParam.FadeTime, event.CrossParam.Volume);
            return;
        case AudioAction::CrossBGM:
            // CrossBGM takes no fade time, so the event's FadeTime has no effect for this action.
            if (auto* m = BGMManager::I()) m->CrossBGM(event.Key, event.CrossParam.Volume);
            return;
        case AudioAction::VertMixBGM:
            if (auto* m = BGMManager::I())
                m->VerticalMixBGM(event.Key, event.CrossParam.FadeTime, event.CrossParam.Volume);
            return;
        case AudioAction::StopBGM:
            if (auto* m = BGMManager::I()) m->StopBGM(event.CrossParam.FadeTime);
            return;
        case AudioAction::PlayStinger:
        case AudioAction::PlaySFX:
            if (auto* m = ZEBAudioManager::I()) m->PlaySoundOneShot(event.Key);
            return;
        case AudioAction::JoinAmbience:
            if (auto* m = AmbientManager::I()) m->Join(event.Ambient);
            return;
        case AudioAction::LeaveAmbience:
            if (auto* m = AmbientManager::I()) m->Leave(event.Ambient);
            return;
        case AudioAction::ClearAmbience:
            if (auto* m = AmbientManager::I()) m->Clear();
            return;
        case AudioAction::ChangeAmbience:
            if (auto* m = AmbientManager::I()) m->Change(event.Ambient);
            return;
        case AudioAction::EnviromentMixer:
            // Key names a mixer group here, not a sound.
            if (auto* m = ZEBAudioManager::I()) m->SetSoundMixer(event.Key);
            return;
        default:
            Platform::Log::Error("Trigger an unknown event");
            return;
    }
}

namespace {
// The comma expression discards SetPlayer's result and yields true, which lets a constant's
// initializer make the call.
const bool installed = (AudioEvent::SetPlayer(&PlayAudioEvent), true);
}  // namespace

}  // namespace Tovasi::Audio
