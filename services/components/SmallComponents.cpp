/*
 * Registers the small components and implements the two that act at Start: one removes its own
 * object if another event dispatcher is found, the other changes a global input setting.
 */
#include "services/components/SmallComponents.h"

#include "platform/core/Find.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/serial/Register.h"
#include "platform/ui/EventSystem.h"

namespace Tovasi {

PLATFORM_REGISTER_COMPONENT(CheckDuplicateEventHub)
PLATFORM_REGISTER_COMPONENT(DisableSimulateMouseAsTouch)
PLATFORM_REGISTER_COMPONENT(SteamManager)
PLATFORM_REGISTER_COMPONENT(ScreenModeSwitcher)
PLATFORM_REGISTER_COMPONENT(Test)
PLATFORM_REGISTER_COMPONENT(TestCompression)

void CheckDuplicateEventHub::Start() {
    Behaviour::Start();
    for (Platform::EventSystem* s : Platform::FindObjectsOfType<Platform::EventSystem>()) {
        // A dispatcher on this same object is not a duplicate; without this test a lone hub would
        // destroy itself.
        if (s->Owner() == Owner()) continue;
        Platform::SceneObject::Destroy(Owner());
        return;
    }
}

void DisableSimulateMouseAsTouch::Start() {
    Behaviour::Start();
    // Applies to input as a whole, and nothing here restores it when the component goes away.
    Platform::Input::SetSimulateMouseWithTouches(false);
}

}  // namespace Tovasi
