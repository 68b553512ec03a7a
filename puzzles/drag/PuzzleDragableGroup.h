/*
 * Declares a small state switch for one draggable item and its replacement. Init, OnDrag and
 * OnTrigger take no arguments and only pass their state to SwitchState, and Bind exposes these
 * three by name. No order is enforced: a call may go from one state straight to any other.
 */
#pragma once

#include "platform/animation/ParticleSystem.h"
#include "platform/core/Component.h"
#include "platform/physics/Physics2D.h"
#include "platform/serial/Reflect.h"

namespace Tovasi::Puzzles {

class PuzzleDragableItem;

// The numbers are explicit, so a new state is best added without renumbering the existing ones.
enum class PuzzleDragableState { Init = 0, Drag = 1, Trigger = 2, End = 3, Unknown = 4 };
PLATFORM_ENUM(PuzzleDragableState, Init, Drag, Trigger, End, Unknown)

// An item shown before a drag and the object shown after its drop, with the colliders that
// take part only while the drag is allowed.
class PuzzleDragableGroup : public Platform::Behaviour {
public:
    void Init() { SwitchState(PuzzleDragableState::Init); }
    void OnDrag() { SwitchState(PuzzleDragableState::Drag); }
    void OnTrigger() { SwitchState(PuzzleDragableState::Trigger); }
    void SwitchState(PuzzleDragableState state);
    PuzzleDragableState State() const { return m_state; }

    template <class V>
    void Reflect(V& v) {
        v("m_before", m_before);
        v("m_after", m_after);
        v("m_fx", m_fx);
        v("m_dragCollider", m_dragCollider);
        v("m_triggerCollider", m_triggerCollider);
    }
    static void Bind(Platform::BindTable& b) {
        b("Init", &PuzzleDragableGroup::Init);
        b("OnDrag", &PuzzleDragableGroup::OnDrag);
        b("OnTrigger", &PuzzleDragableGroup::OnTrigger);
    }

private:
    void SetColliders(bool enabled);

    Platform::Ref<PuzzleDragableItem> m_before;
    Platform::Ref<Platform::SceneObject> m_after;
    Platform::Ref<Platform::ParticleSystem> m_fx;
    Platform::Ref<Platform::Collider2D> m_dragCollider;
    Platform::Ref<Platform::Collider2D> m_triggerCollider;
    // Starts as Unknown so that the first Init differs from the current state and really applies
    // its settings.
    PuzzleDragableState m_state = PuzzleDragableState::Unknown;
};

}  // namespace Tovasi::Puzzles
