/*
 * Moves a group between its states by showing and hiding objects and switching colliders. Init
 * shows the item alone, Drag changes nothing but the colliders, and Trigger swaps the item for its
 * replacement and shows the effect. References that are not set are skipped.
 */
#include "puzzles/drag/PuzzleDragableGroup.h"

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "puzzles/drag/PuzzleDragableItem.h"

namespace Tovasi::Puzzles {

PLATFORM_REGISTER_COMPONENT(PuzzleDragableGroup)

namespace {
void Show(Platform::Component* c, bool show) {
    if (c && c->Owner()) c->Owner()->SetActive(show);
}
}  // namespace

void PuzzleDragableGroup::SetColliders(bool enabled) {
    if (Platform::Collider2D* c = m_dragCollider.Get()) c->SetEnabled(enabled);
    if (Platform::Collider2D* c = m_triggerCollider.Get()) c->SetEnabled(enabled);
}

void PuzzleDragableGroup::SwitchState(PuzzleDragableState state) {
    // Entering the current state again does nothing, so objects changed from outside are not put
    // back by a repeated call.
    if (m_state == state) return;
    m_state = state;
    switch (state) {
        case PuzzleDragableState::Init:
            Show(m_before.Get(), true);
            if (Platform::SceneObject* after = m_after.Get()) after->SetActive(false);
            Show(m_fx.Get(), false);
            SetColliders(false);
            break;
        case PuzzleDragableState::Drag:
            SetColliders(true);
            break;
        case PuzzleDragableState::Trigger:
            Show(m_before.Get(), false);
            if (Platform::SceneObject* after = m_after.Get()) after->SetActive(true);
            Show(m_fx.Get(), true);
            SetColliders(false);
            break;
        // End and Unknown are only stored; objects and colliders stay as they were.
        default:
            break;
    }
}

}  // namespace Tovasi::Puzzles
