#include "ui/notebook/NotebookPuzzlePageBase.h"

#include "platform/serial/Register.h"
#include "storydata/events/DomainEvents.h"

namespace Tovasi::UI {

PLATFORM_REGISTER_COMPONENT(NotebookPuzzlePageBase)

void NotebookPuzzlePageBase::AddEventListener() {
    if (m_listening) return;
    m_listening = true;
    DomainEvents::Register(DomainListener<GameFlow::ActionEvent>(this, &NotebookPuzzlePageBase::HandleAction));
}

void NotebookPuzzlePageBase::RemoveEventListener() {
    if (!m_listening) return;
    m_listening = false;
    DomainEvents::Unregister(DomainListener<GameFlow::ActionEvent>(this, &NotebookPuzzlePageBase::HandleAction));
}

}  // namespace Tovasi::UI
