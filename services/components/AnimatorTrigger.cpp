/*
 * Lets authored events set an animator trigger or announce the end of a transfer to the story.
 */
#include "services/components/AnimatorTrigger.h"

#include "platform/serial/Register.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/records/ActionEvent.h"

namespace Tovasi {

PLATFORM_REGISTER_COMPONENT(AnimatorTrigger)

void AnimatorTrigger::Play() {
    if (Platform::Animator* a = m_animator.Get()) a->SetTrigger(m_param);
}

void AnimatorTrigger::Transfer_End() {
    // Without a key there is no transfer to name, so nothing is raised.
    if (m_key.empty()) return;
    DomainEvents::Raise(GameFlow::ActionEvent(GameFlow::ActionType::Transfer_End, m_key));
}

}  // namespace Tovasi
