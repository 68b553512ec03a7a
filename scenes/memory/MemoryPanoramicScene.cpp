/*
 * Follows the listed characters through two check lists that run parallel to m_necessaryMemNPCs,
 * one for taps and one for finished timelines. Start sizes the lists and subscribes to each
 * character's events. A tap that leaves a single character untapped switches that one to its
 * last-memory state, and once every entry is completed OnComplete plays a single time. Destroying
 * the scene raises the Panoramic_End action.
 */
#include "scenes/memory/MemoryPanoramicScene.h"

#include <algorithm>

#include "platform/serial/Register.h"
#include "scenes/memory/MemoryPlayable.h"
#include "storydata/events/DomainEvents.h"

namespace Tovasi::Panoramics {

void MemoryPanoramicScene::Start() {
    PanoramicScene::Start();
    // With no characters listed, both check lists stay empty and the checks below return early, so
    // OnComplete is not played from here.
    if (m_necessaryMemNPCs.empty()) return;
    m_isClickedCheckList.assign(m_necessaryMemNPCs.size(), false);
    m_isCompletedCheckList.assign(m_necessaryMemNPCs.size(), false);
    for (const auto& ref : m_necessaryMemNPCs) {
        MemoryNPC* npc = ref.Get();
        // A missing character keeps its slot, so the indexes of the others still match.
        if (!npc) continue;
        npc->OnClicked.Add(MemoryNPCEvent::Listener(this, &MemoryPanoramicScene::SetNPCClicked));
        npc->OnNPCSequenceEnd.Add(MemoryNPCEvent::Listener(this, &MemoryPanoramicScene::SetNPCCompleted));
    }
}

void MemoryPanoramicScene::OnDestroy() {
    // Copied before the base class tears down, so the event carries the key the scene had while
    // alive.
    std::string key = Scene;
    PanoramicScene::OnDestroy();
    DomainEvents::Raise(GameFlow::ActionEvent(GameFlow::ActionType::Panoramic_End, key));
}

int MemoryPanoramicScene::IndexOf(const MemoryNPC* npc) const {
    for (size_t i = 0; i < m_necessaryMemNPCs.size(); ++i)
        if (m_necessaryMemNPCs[i].Get() == npc) return static_cast<int>(i);
    return -1;
}

void MemoryPanoramicScene::SetNPCClicked(MemoryNPC* npc) {
    int i = IndexOf(npc);
    // Covers a character that is not listed (-1) and check lists that have not been sized yet.
    if (i < 0 || i >= static_cast<int>(m_isClickedCheckList.size())) return;
    m_isClickedCheckList[i] = true;
    CheckAllNPCClicked();
}

void MemoryPanoramicScene::CheckAllNPCClicked() {
    if (m_isComplete || m_isClickedCheckList.empty()) return;
    int unclicked = static_cast<int>(std::count(m_isClickedCheckList.begin(), m_isClickedCheckList.end(), false));
    // With {true, false, true} one is left and index 1 is the last. With two or more left it is
    // too early, and with none left there is nothing to switch. A list of one character goes
    // straight to none on its first tap.
    if (unclicked != 1) return;
    auto it = std::find(m_isClickedCheckList.begin(), m_isClickedCheckList.end(), false);
    MemoryNPC* last = m_necessaryMemNPCs[it - m_isClickedCheckList.begin()].Get();
    // The last memory plays its own sequence.
    if (last && last->CurrentState() == MemoryNPCState::Memory_Normal) last->SetState(MemoryNPCState::Memory_Last);
}

void MemoryPanoramicScene::SetNPCCompleted(MemoryNPC* npc) {
    int i = IndexOf(npc);
    if (i < 0 || i >= static_cast<int>(m_isCompletedCheckList.size())) return;
    // Replaying a character sets the same entry again, so repeats do not count twice.
    m_isCompletedCheckList[i] = true;
    CheckAllNPCComplete();
}

void MemoryPanoramicScene::CheckAllNPCComplete() {
    if (m_isComplete || m_isCompletedCheckList.empty()) return;
    if (std::find(m_isCompletedCheckList.begin(), m_isCompletedCheckList.end(), false) != m_isCompletedCheckList.end())
        return;
    // Set before playing, so timelines that end later neither replay OnComplete nor cause another
    // state switch.
    m_isComplete = true;
    if (IsSequencePlayable(&OnComplete)) OnComplete.Play();
}

}  // namespace Tovasi::Panoramics

PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::MemoryPanoramicScene)
