/*
 * Declares the memory character, which pairs states with timelines and reports taps and finished
 * timelines through two events. Its state, its settings and its click event are reflected so that
 * content can author them, while the playing flag exists only at run time. MemoryPanoramicScene
 * listens to both events and may change the state through SetState.
 */
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "scenes/memory/MemorySequence.h"
#include "scenes/memory/MemoryTypes.h"
#include "services/input/IClickable.h"
#include "services/util/HoverTypes.h"

namespace Tovasi::Panoramics {

class MemoryNPC;

struct StateSequenceSetting {
    MemoryNPCState State = MemoryNPCState::Normal;
    MemorySequence Sequence;
    template <class V>
    void Reflect(V& v) {
        v("State", State);
        v("Sequence", Sequence);
    }
};

using MemoryNPCEvent = Platform::Event<MemoryNPC*>;

// A character of a memory scene: a tap replays the timeline of its current state.
class MemoryNPC : public Platform::Behaviour, public IClickable, public ICursorHoverable {
public:
    static constexpr const char* LOG_PLAYING = "Clicked a playing npc, and it will not trigger animation";
    static constexpr const char* ERROR_NO_SETTING = "Play a npc sequence with not setting state";

    // Raised after the playing flag is cleared, so a listener may tap or play the character again.
    MemoryNPCEvent OnNPCSequenceEnd;
    // Raised for accepted taps only, after the timeline was asked to play and before
    // m_onClickUEvent.
    MemoryNPCEvent OnClicked;

    void OnClick() override;
    HoverObjectType GetHoverType(Platform::SceneObject* hovered) override;
    // Leaves a running timeline alone; the new state counts from the next accepted tap.
    void SetState(MemoryNPCState state) { m_current = state; }
    MemoryNPCState CurrentState() const { return m_current; }
    bool IsPlaying() const { return m_isPlaying; }
    void PlaySequence(MemoryNPCState state);
    void ShowEffect();
    void PlayAnimation();

    template <class V>
    void Reflect(V& v) {
        v("m_current", m_current);
        v("m_settings", m_settings);
        v("m_onClickUEvent", m_onClickUEvent);
    }
    static void Bind(Platform::BindTable& b) { b("PlayAnimation", &MemoryNPC::PlayAnimation); }

    // For building characters in code (tools and tests); content authors them.
    std::vector<StateSequenceSetting>& Settings() { return m_settings; }

protected:
    // Fills in the Caller of the actions present at this time, so entries added through Settings()
    // afterwards have to set their own.
    void Awake() override;

private:
    MemoryNPCState m_current = MemoryNPCState::Normal;
    // Searched in order by State, so one entry per state is enough.
    std::vector<StateSequenceSetting> m_settings;
    Platform::Event<> m_onClickUEvent;
    bool m_isPlaying = false;
};

}  // namespace Tovasi::Panoramics
