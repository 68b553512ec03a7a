/*
 * Shared ground for the notebook's puzzle pages: it hears story actions, shows lines, switches the
 * page's picture and tap target, and decides what follows once the pieces are held. A raised
 * action reaches the page through HandleAction and then OnAction, but only between
 * AddEventListener and RemoveEventListener. ShowStateParts reads m_state, so a page must store its
 * new state before calling it.
 */
#include "ui/notebook/NotebookPuzzlePageBase.h"

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "platform/ui/Graphic.h"
#include "storydata/events/DomainEvents.h"
#include "ui/notebook/NotebookManager.h"

namespace Tovasi::UI {

PLATFORM_REGISTER_COMPONENT(NotebookPuzzlePageBase)

void NotebookPuzzlePageBase::AddEventListener() {
    if (m_listening) return;
    m_listening = true;
    DomainEvents::Register(DomainListener<GameFlow::ActionEvent>(this, &NotebookPuzzlePageBase::HandleAction));
}

void NotebookPuzzlePageBase::RemoveEventListener() {
    // Removal is reached both when a puzzle closes and from OnDestroy; the flag turns the second
    // call into a no-op.
    if (!m_listening) return;
    m_listening = false;
    DomainEvents::Unregister(DomainListener<GameFlow::ActionEvent>(this, &NotebookPuzzlePageBase::HandleAction));
}

void NotebookPuzzlePageBase::ShowOS(const std::string& key) {
    if (!key.empty()) DomainEvents::Raise(GameFlow::ActionEvent(GameFlow::ActionType::OS_Lower, key));
}

void NotebookPuzzlePageBase::ShowColorfulImages(bool show) {
    for (const auto& image : m_colorfulImages)
        if (Platform::Image* i = image.Get()) i->Owner()->SetActive(show);
}

void NotebookPuzzlePageBase::ShowStateParts(bool colourful) {
    if (Platform::SceneObject* trigger = m_trigger.Get())
        trigger->SetActive(m_state == MemoryState::OS || m_state == MemoryState::GetAllItems);
    ShowColorfulImages(colourful);
}

void NotebookPuzzlePageBase::AllItemsHeld(NotebookManager* notebook) {
    if (IsPassed(m_puzzleKey))
        Display(MemoryState::Completed);
    else if (m_isAutoEnterPuzzle && notebook)
        notebook->TriggerAutoPuzzle(this);
}

void NotebookPuzzlePageBase::DelayInvoke(float seconds, std::function<void()> fn) {
    Invoke([fn = std::move(fn)] {
        if (fn) fn();
    }, seconds);
}

}  // namespace Tovasi::UI
