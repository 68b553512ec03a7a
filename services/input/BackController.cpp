/*
 * Keeps one action per priority in an ordered map and, when Escape goes down, runs the one with
 * the largest key.
 */
#include "services/input/BackController.h"

#include "platform/input/Input.h"

namespace Tovasi::Inputs {

void BackController::Register(BackPriority priority, std::function<void()> action) {
    Register(static_cast<int>(priority), std::move(action));
}
// Registering a priority again replaces its action; the earlier one is not restored by Unregister,
// which clears the slot whoever filled it.
void BackController::Register(int priority, std::function<void()> action) { m_infos[priority] = std::move(action); }
void BackController::Unregister(BackPriority priority) { Unregister(static_cast<int>(priority)); }
void BackController::Unregister(int priority) { m_infos.erase(priority); }

void BackController::Update() {
    Behaviour::Update();
    if (!Platform::Input::GetKeyDown(Platform::KeyCode::Escape) || m_infos.empty()) return;
    // Copied: the action may register or unregister entries.
    std::function<void()> action = m_infos.rbegin()->second;
    if (action) action();
}

}  // namespace Tovasi::Inputs
