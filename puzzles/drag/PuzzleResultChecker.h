#pragma once

#include <vector>

#include "platform/core/Delegate.h"
#include "platform/core/Object.h"

namespace Tovasi::Puzzles {

class PuzzleTrigger;

// Counts correct drops on the final drop zones and reports once the count reaches their number.
// A zone that receives a correct item again counts again: templates whose zones take one item
// each hide the item on the drop, so a zone is not filled twice there.
class PuzzleResultChecker {
public:
    using Completed = Platform::Event<>;

    void Check(PuzzleTrigger* trigger);
    bool IsCompleted() const { return m_triggerCount == static_cast<int>(m_finalTriggered.size()); }
    int TriggerCount() const { return m_triggerCount; }

    void AddCompletedEvent(const Completed::Listener& l) { CompletedEvent.Add(l); }
    void RemoveCompletedEvent(const Completed::Listener& l) { CompletedEvent.Remove(l); }

    // For building puzzles in code; templates author the list.
    void SetFinalTriggers(std::vector<Platform::Ref<PuzzleTrigger>> triggers) {
        m_finalTriggered = std::move(triggers);
    }

    template <class V>
    void Reflect(V& v) {
        v("m_finalTriggered", m_finalTriggered);
    }

    Completed CompletedEvent;

private:
    std::vector<Platform::Ref<PuzzleTrigger>> m_finalTriggered;
    int m_triggerCount = 0;
};

}  // namespace Tovasi::Puzzles
