#include "services/audio/AudioEvent.h"

#include "services/audio/BGMManager.h"
#include "services/audio/ZEBAudioManager.h"

namespace Tovasi::Audio {

void AudioEvent::Trigger() const {
    switch (Action) {
        case AudioAction::PlayBGM:
            if (auto* m = BGMManager::I()) m->PlayBGM(Key, CrossParam.FadeTime, CrossParam.Volume);
            return;
        case AudioAction::CrossBGM:
            if (auto* m = BGMManager::I()) m->CrossBGM(Key, CrossParam.Volume);
            return;
        case AudioAction::VertMixBGM:
            if (auto* m = BGMManager::I()) m->VerticalMixBGM(Key, CrossParam.FadeTime, CrossParam.Volume);
            return;
        case AudioAction::StopBGM:
            if (auto* m = BGMManager::I()) m->StopBGM(CrossParam.FadeTime);
            return;
        case AudioAction::PlayStinger:
        case AudioAction::PlaySFX:
            if (auto* m = ZEBAudioManager::I()) m->PlaySoundOneShot(Key);
            return;
        case AudioAction::JoinAmbience:
            if (auto* m = AmbientManager::I()) m->Join(Ambient);
            return;
        case AudioAction::LeaveAmbience:
            if (auto* m = AmbientManager::I()) m->Leave(Ambient);
            return;
        case AudioAction::ClearAmbience:
            if (auto* m = AmbientManager::I()) m->Clear();
            return;
        case AudioAction::ChangeAmbience:
            if (auto* m = AmbientManager::I()) m->Change(Ambient);
            return;
        case AudioAction::EnviromentMixer:
            if (auto* m = ZEBAudioManager::I()) m->SetSoundMixer(Key);
            return;
        default:
            Platform::Log::Error("Trigger an unknown event");
            return;
    }
}

}  // namespace Tovasi::Audio
