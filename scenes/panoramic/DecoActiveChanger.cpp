/*
 * Switches off every decoration group below it, then turns on the one that belongs to the given
 * state, or the default when no entry matches.
 */
#include "scenes/panoramic/DecoActiveChanger.h"

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"

namespace Tovasi::Panoramics {

void DecoActiveChanger::Change(PanoramicState state) {
    for (auto* group : GetComponentsInChildren<DecoActiveGroup>(true)) group->Owner()->SetActive(false);
    DecoActiveGroup* shown = m_default.Get();
    // The first match wins; if its target is empty, nothing is shown, not even the default.
    for (const auto& info : m_changers)
        if (info.State == state) {
            shown = info.Target.Get();
            break;
        }
    if (shown) shown->Owner()->SetActive(true);
}

}  // namespace Tovasi::Panoramics

PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::DecoActiveGroup)
PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::DecoActiveChanger)
