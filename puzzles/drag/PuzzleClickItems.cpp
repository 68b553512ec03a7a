/*
 * Registers the puzzle click components and implements the one-shot click mask. OnClickAction
 * stores an action and enables the collider; the next click disables it and runs the action.
 */
#include "puzzles/drag/PuzzleClickItems.h"

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"

namespace Tovasi::Puzzles {

PLATFORM_REGISTER_COMPONENT(PuzzleClickItem)
PLATFORM_REGISTER_COMPONENT(PuzzleHintItem)
PLATFORM_REGISTER_COMPONENT(PuzzleClickMask)

void PuzzleClickMask::Awake() {
    Behaviour::Awake();
    m_collder = GetComponent<Platform::Collider2D>();
    if (Platform::Collider2D* c = m_collder.Get()) c->SetEnabled(false);
}

void PuzzleClickMask::OnClickAction(std::function<void()> action) {
    // An empty action becomes one that does nothing, so the mask still waits for a click.
    m_waiting = action ? std::move(action) : [] {};
    if (Platform::Collider2D* c = m_collder.Get()) c->SetEnabled(true);
}

void PuzzleClickMask::OnPointerClick(Platform::PointerEventData&) {
    if (!m_waiting) return;
    auto action = std::move(m_waiting);
    // Cleared before the call so that the action can arm the mask again.
    m_waiting = nullptr;
    if (Platform::Collider2D* c = m_collder.Get()) c->SetEnabled(false);
    action();
}

}  // namespace Tovasi::Puzzles
