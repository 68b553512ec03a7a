/*
 * Awake stores SoundName as the trigger's parameter and adds a receiver that plays the key it gets
 * as a one-shot, if a manager exists.
 */
#include "services/audio/ZEBSoundEventTrigger.h"

#include "platform/serial/Register.h"
#include "services/audio/ZEBAudioManager.h"

namespace Tovasi::Audio {

PLATFORM_REGISTER_COMPONENT(ZEBSoundEventTrigger)

void ZEBSoundEventTrigger::Awake() {
    EventTriggerBehaviourBase::Awake();
    m_strParams = SoundName;
    AddReceiver([](const std::string& sound) {
        if (ZEBAudioManager* m = ZEBAudioManager::I()) m->PlaySoundOneShot(sound);
    });
}

}  // namespace Tovasi::Audio
