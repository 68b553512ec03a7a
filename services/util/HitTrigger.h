#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/physics/Physics2D.h"

namespace Tovasi {

// Listeners receive the other object's 2D collider (none when the trigger is disabled).
using Collider2DEvent = Platform::Event<Platform::Collider2D*>;

// A 2D trigger area that reports objects of one tag entering, staying and leaving, optionally
// after a delay; once entered `triggerCount` times it stops reporting departures.
class HitTrigger : public Platform::Behaviour, public Platform::ITriggerListener2D {
public:
    Collider2DEvent onTrigger;
    Collider2DEvent onExit;
    Collider2DEvent onStay;
    int triggerCount = 1;
    std::string ActiveTag;
    float triggerDelay = 0;
    float exitDelay = 0;

    void Reset() { m_triggerCount = triggerCount; }
    int EnteredCount() const { return m_triggerCount; }

    template <class V>
    void Reflect(V& v) {
        v("triggerCount", triggerCount);
        v("ActiveTag", ActiveTag);
        v("triggerDelay", triggerDelay);
        v("exitDelay", exitDelay);
        v("onTrigger", onTrigger);
        v("onExit", onExit);
        v("onStay", onStay);
    }
    static void Bind(Platform::BindTable& b) { b("Reset", &HitTrigger::Reset); }

    void OnTriggerEnter2D(Platform::Collider2D* other) override { OnAreaEnter(other); }
    void OnTriggerExit2D(Platform::Collider2D* other) override { OnAreaExit(other); }
    void OnTriggerStay2D(Platform::Collider2D* other) override { OnAreaStay(other); }

protected:
    virtual void OnAreaEnter(Platform::Collider2D* other);
    virtual void OnAreaExit(Platform::Collider2D* other);
    virtual void OnAreaStay(Platform::Collider2D* other);
    void OnDisable() override;

    bool HasActiveTag(const Platform::Collider2D* other) const;
    bool ReportsDepartures() const { return triggerCount < 1 || m_triggerCount < triggerCount; }

    int m_triggerCount = 0;

private:
    void Raise(Collider2DEvent& list, Platform::Collider2D* other, float delay);
};

}  // namespace Tovasi
