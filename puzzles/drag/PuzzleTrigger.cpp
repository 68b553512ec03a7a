/*
 * Turns collider contacts into reports to the drag puzzle through two replaceable callbacks. Awake
 * sets up the base trigger and connects both listeners; a disabled zone reports neither entry nor
 * exit.
 */
#include "puzzles/drag/PuzzleTrigger.h"

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "puzzles/drag/PuzzleDragableItem.h"

namespace Tovasi::Puzzles {

PLATFORM_REGISTER_COMPONENT(PuzzleTrigger)

void PuzzleTrigger::Awake() {
    HitTrigger::Awake();
    // No limit, so every departure is reported.
    triggerCount = -1;
    Reset();
    ActiveTag = PuzzleDragableItem::DRAGABLE_PUZZLE_ITEM_TAG;
    onTrigger.Add(Collider2DEvent::Listener(this, &PuzzleTrigger::TriggerEnter));
    onExit.Add(Collider2DEvent::Listener(this, &PuzzleTrigger::TriggerExit));
    if (auto* collider = GetComponent<Platform::Collider2D>()) collider->isTrigger = true;
}

void PuzzleTrigger::TriggerEnter(Platform::Collider2D* other) {
    if (!Enabled()) return;
    // The item is null when the collider has no owner or no draggable component, and it is still
    // reported, so the callback must accept null.
    PuzzleDragableItem* item = other && other->Owner() ? other->Owner()->GetComponent<PuzzleDragableItem>() : nullptr;
    SetActiveTriggerEvent(item, this);
}

void PuzzleTrigger::TriggerExit(Platform::Collider2D*) {
    if (!Enabled()) return;
    ResetActiveTriggerEvent(this);
}

}  // namespace Tovasi::Puzzles
