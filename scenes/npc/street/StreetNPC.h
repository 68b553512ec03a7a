#pragma once

#include <functional>
#include <memory>

#include "framework/core/FiniteState.h"
#include "scenes/npc/NPCHandler.h"
#include "scenes/npc/street/StreetNPCBlackboard.h"
#include "scenes/npc/street/StreetNPCNodes.h"

namespace Tovasi::Panoramics {

// A street character of the second story: a character handler that walks an authored node
// graph one node at a time and remembers, per character key, the node it stood on.
class StreetNPC : public NPCs::NPCHandler {
public:
    static constexpr int kAvoidInfiniteLoop = 100;

    bool IsReset = true;
    std::shared_ptr<StreetNPCHolder> Holder;
    StreetNPCBlackboard Blackboard;
    StreetNPCNodeBase* Current = nullptr;

    void OnClick() override;
    HoverObjectType GetHoverType(Platform::SceneObject* hovered) override;
    // Schedules the node for the next tick; none is ignored.
    void TransitTo(StreetNPCNodeBase* node);
    void PlaySound();
    void DelayCall(float seconds, std::function<void()> callback);
    // Stores the first savable node from the current one on (at most kAvoidInfiniteLoop + 1
    // nodes); throws "Infinite Loop Detected" when there is none.
    void SaveNPCState();
    bool IsClicked() const { return m_isClicked; }

    template <class V>
    void Reflect(V& v) {
        NPCHandler::Reflect(v);
        v("IsReset", IsReset);
        v("Holder", Holder);
        v("Blackboard", Blackboard);
    }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Tick();
    void Store(int id);

    Orvane::FiniteState<StreetNPCNodeBase*> m_fsm{nullptr};
    bool m_onStartFlag = false;
    bool m_isClicked = false;
    bool m_ticking = false;
};

}  // namespace Tovasi::Panoramics
