/*
 * Funnels physics contacts, pointer events, NPC clicks and custom calls into Fire, which lets
 * through only the configured source while the trigger count lasts. Contacts must pass a tag test
 * first. NPC clicks need a subscription, which Start makes on a component of the same object and
 * OnDestroy undoes.
 */
#include "services/components/EventTriggerBehaviourBase.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/serial/Register.h"

namespace Tovasi {

PLATFORM_REGISTER_COMPONENT(EventTriggerBehaviourBase)

void EventTriggerBehaviourBase::AddReceiver(std::function<void(const std::string&)> receiver) {
    // Receivers are chained into one callable and run in the order they were added; an exception
    // in one keeps the later ones from running.
    if (!receiver) return;
    if (!m_receiverDelegate) {
        m_receiverDelegate = std::move(receiver);
        return;
    }
    m_receiverDelegate = [first = std::move(m_receiverDelegate), next = std::move(receiver)](const std::string& s) {
        first(s);
        next(s);
    };
}

void EventTriggerBehaviourBase::Fire(EventType source) {
    if (source != m_type || m_triggerCount == 0) return;
    // Counted down before the call, so a receiver that triggers this again sees the new count:
    // with 1 left, the nested call finds 0 and returns. A negative count is left alone and never
    // runs out.
    if (m_triggerCount > 0) --m_triggerCount;
    if (m_receiverDelegate) m_receiverDelegate(m_strParams);
}

void EventTriggerBehaviourBase::FireTagged(EventType source, const Platform::Component* other) {
    // An empty tag turns contacts off instead of matching everything.
    if (m_triggerTag.empty() || !other || !other->Owner() || !other->Owner()->CompareTag(m_triggerTag)) return;
    Fire(source);
}

void EventTriggerBehaviourBase::OnTriggerEnter2D(Platform::Collider2D* o) { FireTagged(EventType::TriggerEnter2D, o); }
void EventTriggerBehaviourBase::OnTriggerExit2D(Platform::Collider2D* o) { FireTagged(EventType::TriggerExit2D, o); }
void EventTriggerBehaviourBase::OnTriggerEnter(Platform::Collider* o) { FireTagged(EventType::TriggerEnter3D, o); }
void EventTriggerBehaviourBase::OnTriggerExit(Platform::Collider* o) { FireTagged(EventType::TriggerExit3D, o); }
void EventTriggerBehaviourBase::OnCollisionEnter2D(Platform::Collider2D* o) {
    FireTagged(EventType::CollisionEnter2D, o);
}
void EventTriggerBehaviourBase::OnCollisionExit2D(Platform::Collider2D* o) {
    FireTagged(EventType::CollisionExit2D, o);
}
void EventTriggerBehaviourBase::OnCollisionEnter(Platform::Collider* o) { FireTagged(EventType::CollisionEnter3D, o); }
void EventTriggerBehaviourBase::OnCollisionExit(Platform::Collider* o) { FireTagged(EventType::CollisionExit3D, o); }

void EventTriggerBehaviourBase::Start() {
    Behaviour::Start();
    // The type is read here once for subscribing; changing it to an NPC type later makes no
    // subscription.
    if (m_type != EventType::NPCClicked && m_type != EventType::MemoryNPCClicked) return;
    for (const auto& c : Owner()->Components()) {
        Platform::Event<>* ev = nullptr;
        if (m_type == EventType::NPCClicked) {
            if (auto* s = dynamic_cast<INPCClickSource*>(c.get())) ev = &s->PerformanceEvent();
        } else if (auto* s = dynamic_cast<IMemoryNPCClickSource*>(c.get())) {
            ev = &s->ClickEvent();
        }
        if (!ev) continue;
        ev->Add({this, &EventTriggerBehaviourBase::OnNpcSignal});
        m_subscribed = ev;
        m_subscribedOwner = c.get();
        // Only the first matching component is used, as there is room to remember just one
        // subscription.
        break;
    }
}

void EventTriggerBehaviourBase::OnDestroy() {
    Behaviour::OnDestroy();
    // The event was obtained from the NPC component, so it is touched only while the reference to
    // that component still holds.
    if (m_subscribed && m_subscribedOwner) m_subscribed->Remove({this, &EventTriggerBehaviourBase::OnNpcSignal});
    m_subscribed = nullptr;
}

}  // namespace Tovasi
