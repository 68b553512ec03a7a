#pragma once

#include <set>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/core/Object.h"

namespace Tovasi::Puzzles {

class PuzzleTrigger;

// Counts the final drop zones that have received a correct item and reports once every one has.
// Each zone counts once, however often it receives an item.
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
    std::set<const PuzzleTrigger*> m_counted;
};

}  // namespace Tovasi::Puzzles
