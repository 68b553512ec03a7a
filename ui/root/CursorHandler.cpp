/*
 * Registers the cursor types and finds the UI object under the mouse by a raycast through the
 * current event system.
 */
#include "ui/root/CursorHandler.h"

#include "platform/input/Input.h"
#include "platform/serial/Register.h"

namespace Tovasi::UI {

using namespace Platform;

PLATFORM_REGISTER_COMPONENT(CursorHandler)
PLATFORM_REGISTER_ASSET(CursorSetting)

bool CursorHoverCaster::TryGetMouseHoverObject(SceneObject*& hovered) {
    hovered = nullptr;
    EventSystem* events = EventSystem::current();
    if (!events || !events->IsPointerOverGameObject()) return false;
    Vector3 mouse = Input::MousePosition();
    m_pointer.position = {mouse.x, mouse.y};
    m_results.clear();
    events->RaycastAll(m_pointer, m_results);
    if (m_results.empty()) return false;
    // Only the first hit counts, in the order RaycastAll delivers them.
    hovered = m_results.front().gameObject.Get();
    return true;
}

}  // namespace Tovasi::UI
