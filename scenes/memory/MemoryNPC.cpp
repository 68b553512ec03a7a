/*
 * Handles a memory character's taps by playing the timeline set for its current state. m_isPlaying
 * is raised when a timeline starts and lowered by its end callback, and OnClick ignores taps in
 * between.
 */
#include "scenes/memory/MemoryNPC.h"

#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "scenes/memory/MemoryPlayable.h"
#include "services/components/AnimatorTrigger.h"

namespace Tovasi::Panoramics {

void MemoryNPC::Awake() {
    Behaviour::Awake();
    // Each action is given this character's transform before a tap can play it.
    for (auto& setting : m_settings)
        for (auto& action : setting.Sequence.Actions)
            action.Caller = Platform::Ref<Platform::Transform>(GetTransform());
}

void MemoryNPC::OnClick() {
    if (m_isPlaying) {
        Platform::Log::Info(LOG_PLAYING);
        return;
    }
    if (m_current == MemoryNPCState::Lock) return;
    ShowEffect();
    // Started before the listeners run, so a listener that changes the state affects the next tap,
    // not this one.
    PlaySequence(m_current);
    OnClicked.Invoke(this);
    m_onClickUEvent.Invoke();
}

HoverObjectType MemoryNPC::GetHoverType(Platform::SceneObject*) {
    switch (m_current) {
        case MemoryNPCState::Portal:
            return HoverObjectType::EnterNPC;
        case MemoryNPCState::Normal:
        case MemoryNPCState::Memory_Normal:
        case MemoryNPCState::Memory_Last:
            return HoverObjectType::ThinkNPC;
        default:
            return HoverObjectType::Unknown;
    }
}

// Does not check m_isPlaying itself; OnClick does that for taps. The first setting with the state
// is used and later ones for the same state are ignored.
void MemoryNPC::PlaySequence(MemoryNPCState state) {
    if (state == MemoryNPCState::Lock) return;
    for (auto& setting : m_settings) {
        if (setting.State != state) continue;
        // The end callback can outlive the character, so it holds a Ref and does nothing once that
        // is empty.
        Platform::Ref<MemoryNPC> self(this);
        // Set before Play, so an end callback that runs inside Play is not overwritten.
        m_isPlaying = true;
        auto tween = setting.Sequence.Play([self] {
            if (auto* npc = self.Get()) {
                npc->m_isPlaying = false;
                npc->OnNPCSequenceEnd.Invoke(npc);
            }
        });
        if (!tween) m_isPlaying = false;  // an empty timeline plays nothing
        return;
    }
    Platform::Log::Error(ERROR_NO_SETTING, this);
}

// The click performers of chapter characters do not exist in memory scenes yet; a memory
// character's tap shows its effect through its timeline.
void MemoryNPC::ShowEffect() {}

void MemoryNPC::PlayAnimation() {
    if (auto* trigger = GetComponentInChildren<AnimatorTrigger>(true)) trigger->Play();
}

}  // namespace Tovasi::Panoramics

PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::MemoryNPC)
