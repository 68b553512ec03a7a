/*
 * Defines the signal sources, the two interfaces through which NPC components offer their click
 * events, and the trigger component that listens to them. The authored fields choose one source
 * and its limits; the handlers each report their own source and leave the filtering to Fire.
 * Derived classes add the actual reactions through AddReceiver.
 */
#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/physics/Physics2D.h"
#include "platform/serial/Reflect.h"
#include "platform/ui/EventSystem.h"

namespace Platform {
class Collider;
}

namespace Tovasi {

// Where an event trigger's signal comes from.
enum class EventType {
    TriggerEnter2D = 0,
    TriggerExit2D = 1,
    TriggerEnter3D = 2,
    TriggerExit3D = 3,
    CollisionEnter2D = 4,
    CollisionExit2D = 5,
    CollisionEnter3D = 6,
    CollisionExit3D = 7,
    PointerDown = 8,
    PointerUp = 9,
    PointerEnter = 10,
    PointerExit = 11,
    NPCClicked = 12,
    CustomEvent = 13,
    PointerClick = 14,
    MemoryNPCClicked = 15,
};
// Repeats the enumerators above in the same order; keep the two lists in step.
PLATFORM_ENUM(EventType, TriggerEnter2D, TriggerExit2D, TriggerEnter3D, TriggerExit3D, CollisionEnter2D,
              CollisionExit2D, CollisionEnter3D, CollisionExit3D, PointerDown, PointerUp, PointerEnter, PointerExit,
              NPCClicked, CustomEvent, PointerClick, MemoryNPCClicked)

// The click performance of a chapter NPC (the NPC component implements it).
class INPCClickSource {
public:
    virtual ~INPCClickSource() = default;
    // The trigger keeps the address of the returned event, so it must stay in place for as long as
    // the component lives.
    virtual Platform::Event<>& PerformanceEvent() = 0;
};
// The click event of a memory-scene NPC (the memory NPC component implements it).
class IMemoryNPCClickSource {
public:
    virtual ~IMemoryNPCClickSource() = default;
    // The same lifetime rule applies here: return a lasting member, not a temporary event.
    virtual Platform::Event<>& ClickEvent() = 0;
};

// Answers one configured source (physics contact of a tag, pointer event, NPC click or a custom
// call) by calling its receivers with `m_strParams`, at most `m_triggerCount` times.
class EventTriggerBehaviourBase : public Platform::Behaviour,
                                  public Platform::ITriggerListener2D,
                                  public Platform::IPointerEnterHandler,
                                  public Platform::IPointerExitHandler,
                                  public Platform::IPointerDownHandler,
                                  public Platform::IPointerClickHandler,
                                  public Platform::IPointerUpHandler {
public:
    // With this default, contacts, pointer events and NPC clicks are ignored until another type is
    // set.
    EventType m_type = EventType::CustomEvent;
    // Checked for physics contacts only; pointer, NPC and custom signals ignore it.
    std::string m_triggerTag;
    // Negative means no limit and 0 means spent. This field is itself the running counter: a value
    // of 2 allows two firings and then stays at 0.
    int m_triggerCount = -1;
    std::string m_strParams;

    // Does nothing unless m_type is CustomEvent, and uses up the same count as any other source.
    void CustomEvent() { Fire(EventType::CustomEvent); }

    // The pointer handlers drop the event data, so receivers learn nothing about position or
    // button.
    void OnPointerEnter(Platform::PointerEventData&) override { Fire(EventType::PointerEnter); }
    void OnPointerExit(Platform::PointerEventData&) override { Fire(EventType::PointerExit); }
    void OnPointerDown(Platform::PointerEventData&) override { Fire(EventType::PointerDown); }
    void OnPointerClick(Platform::PointerEventData&) override { Fire(EventType::PointerClick); }
    void OnPointerUp(Platform::PointerEventData&) override { Fire(EventType::PointerUp); }

    void OnTriggerEnter2D(Platform::Collider2D* other) override;
    void OnTriggerExit2D(Platform::Collider2D* other) override;
    // Contacts the physics facility reports for 3D triggers and for collisions.
    void OnTriggerEnter(Platform::Collider* other);
    void OnTriggerExit(Platform::Collider* other);
    void OnCollisionEnter2D(Platform::Collider2D* other);
    void OnCollisionExit2D(Platform::Collider2D* other);
    void OnCollisionEnter(Platform::Collider* other);
    void OnCollisionExit(Platform::Collider* other);

    template <class V>
    void Reflect(V& v) {
        v("m_type", m_type);
        v("m_triggerTag", m_triggerTag);
        v("m_triggerCount", m_triggerCount);
        v("m_strParams", m_strParams);
    }
    static void Bind(Platform::BindTable& b) { b("CustomEvent", &EventTriggerBehaviourBase::CustomEvent); }

protected:
    void Start() override;
    void OnDestroy() override;
    // For derived classes; an empty receiver is ignored.
    void AddReceiver(std::function<void(const std::string&)> receiver);

    // Holds the whole chain of receivers, so assigning to it directly would drop those added
    // before.
    std::function<void(const std::string&)> m_receiverDelegate;

private:
    void Fire(EventType source);
    void FireTagged(EventType source, const Platform::Component* other);
    // Passes m_type itself, so the source check always matches and only the count can stop it.
    void OnNpcSignal() { Fire(m_type); }
    // Not owned; use it only while m_subscribedOwner still refers to a living component.
    Platform::Event<>* m_subscribed = nullptr;
    Platform::Ref<Platform::Component> m_subscribedOwner;
};

}  // namespace Tovasi
