/*
 * Counts only triggers found in the final list; with three listed, the third counted drop raises
 * the event and a fourth, making 4, does not.
 */
#include "puzzles/drag/PuzzleResultChecker.h"

#include <algorithm>

#include "puzzles/drag/PuzzleTrigger.h"

namespace Tovasi::Puzzles {

void PuzzleResultChecker::Check(PuzzleTrigger* trigger) {
    if (!trigger) return;
    bool isFinal = std::any_of(m_finalTriggered.begin(), m_finalTriggered.end(),
                               [trigger](const Platform::Ref<PuzzleTrigger>& t) { return t.Get() == trigger; });
    if (!isFinal) return;
    ++m_triggerCount;
    if (IsCompleted()) CompletedEvent.Invoke();
}

}  // namespace Tovasi::Puzzles
