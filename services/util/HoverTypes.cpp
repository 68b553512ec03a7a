/*
 * Finds the component that exposes a memory NPC's state and turns that state into the authored
 * hover look or Unknown.
 */
#include "services/util/HoverTypes.h"

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "services/util/InspectorAttributes.h"

namespace Tovasi {

PLATFORM_REGISTER_COMPONENT(CursorHoverableBehaviour)
PLATFORM_REGISTER_COMPONENT(MemoryNPCCursorHoverableOverrideBehaviour)
PLATFORM_REGISTER_COMPONENT(InfoDrawer)

void MemoryNPCCursorHoverableOverrideBehaviour::Awake() {
    Behaviour::Awake();
    // The state interface is not itself a component type, so each component is tested by cast and
    // the first match is kept.
    for (const auto& c : Owner()->Components())
        if (dynamic_cast<IMemoryNPCState*>(c.get())) {
            m_memNpcComponent = c.get();
            break;
        }
}

HoverObjectType MemoryNPCCursorHoverableOverrideBehaviour::GetHoverType(Platform::SceneObject*) {
    auto* memNpc = dynamic_cast<IMemoryNPCState*>(m_memNpcComponent.Get());
    if (!memNpc) return HoverObjectType::Unknown;
    switch (memNpc->CurrentStateValue()) {
        case 0:
        case 1:
        case 10:
        case 11:
            return hoverObjectType;
        // Lock (-1) ends up here, as would a state added later without a case above.
        default:
            return HoverObjectType::Unknown;
    }
}

}  // namespace Tovasi
