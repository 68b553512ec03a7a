/*
 * Declares the handler that spreads each gyroscope reading and the behaviours that respond to it.
 * A new kind of response derives from MotionBehaviour and is reached through the handler's list,
 * so the handler needs no change for it.
 */
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "services/input/InputEvents.h"

namespace Tovasi::Inputs {

// A reader of the device attitude, fed once per frame by the motion handler.
class MotionBehaviour : public Platform::Behaviour {
public:
    virtual void OnGyroUpdate(Platform::Quaternion attitude) = 0;
};

// Turns the gyroscope's rotation rate into MotionEvent.
class RotateBehaviour : public MotionBehaviour {
public:
    static constexpr float SENSITIVITY = 2;
    void OnGyroUpdate(Platform::Quaternion attitude) override;
    static Platform::Quaternion GetDeltaRotation(Platform::Quaternion prev, Platform::Quaternion next);
    static Platform::Quaternion ConvertRotation(Platform::Quaternion q);
    template <class V>
    void Reflect(V&) {}

private:
    MotionEvent m_motionEventCache;
};

class MotionHandler : public Platform::Behaviour {
public:
    // Entries may be null and are skipped. Left without a live entry, the list is filled from the
    // children in Awake.
    std::vector<Platform::Ref<MotionBehaviour>> m_motionBehaviours;
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_motionEnabled; }
    void OnUpdate();
    template <class V>
    void Reflect(V& v) {
        v("m_motionBehaviours", m_motionBehaviours);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Starts false, so updates are ignored until SetEnabled(true) is called, even though Awake has
    // already registered the handler.
    bool m_motionEnabled = false;
    bool m_registered = false;
    std::vector<Platform::Ref<MotionBehaviour>> m_motionScratch;
};

}  // namespace Tovasi::Inputs
