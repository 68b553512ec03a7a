/*
 * Keeps touch records that live as long as a finger is down and are then reused. FindOrCreateTouch
 * gives a finger its record, Fill writes each new sample into it, and FreeEndedTouches blanks the
 * ended ones and returns them to the free list. m_owned alone owns the records; the other two
 * lists only point at them.
 */
#include "services/input/Touch.h"

#include <algorithm>

namespace Tovasi::Inputs {

uint64_t Touch::NextGeneration() {
    static uint64_t next = 0;
    return ++next;
}

void Touch::Reset() { *this = Touch(); }

void Touch::Fill(const Platform::Touch& t, uint64_t tick, float dt, float screenWidth) {
    phase = t.phase;
    tapCount = t.tapCount;
    altitudeAngle = t.altitudeAngle;
    azimuthAngle = t.azimuthAngle;
    maximumPossiblePressure = t.maximumPossiblePressure;
    pressure = t.pressure;
    radius = t.radius;
    radiusVariance = t.radiusVariance;
    Platform::Vector2 p = t.position;
    // A negative x is wrapped by one screen width: -20 on a 1080 wide screen becomes 1060.
    if (p.x < 0) p.x += screenWidth;
    if (phase == TouchPhase::Began) {
        deltaPosition = {};
        lastPosition = p;
        position = p;
    } else {
        if (phase == TouchPhase::Stationary) phase = TouchPhase::Moved;
        // Measured against the sample before last, as the game always has.
        deltaPosition = p - lastPosition;
        // Must take the old position before the next line overwrites it. For x samples 10, 14, 20
        // the deltas are 0, 4 and 10, the last being 20 - 10.
        lastPosition = position;
        position = p;
    }
    deltaTime = dt;
    updateTick = tick;
}

TouchPool::TouchPool(int capacity) {
    usedTouches.reserve(capacity);
    freeTouches.reserve(capacity);
    for (int i = 0; i < capacity; ++i) {
        auto* t = new Touch();
        m_owned.push_back(t);
        freeTouches.push_back(t);
    }
}

TouchPool::~TouchPool() {
    for (Touch* t : m_owned) delete t;
}

Touch* TouchPool::FindTouch(int fingerId) const {
    for (Touch* t : usedTouches)
        if (t->fingerId == fingerId) return t;
    return nullptr;
}

Touch* TouchPool::FindOrCreateTouch(int fingerId) {
    if (Touch* t = FindTouch(fingerId)) return t;
    Touch* t;
    if (freeTouches.empty()) {
        // More fingers than the pool holds: grow, refuse nothing.
        t = new Touch();
        m_owned.push_back(t);
    } else {
        t = freeTouches.back();
        freeTouches.pop_back();
    }
    t->fingerId = fingerId;
    // A fresh number for each new touch lets caches tell it from the earlier touch that used the
    // same record.
    t->generation = Touch::NextGeneration();
    usedTouches.push_back(t);
    return t;
}

void TouchPool::FreeEndedTouches() {
    // Runs backwards because erase shifts the later entries down, which would make a forward walk
    // skip one.
    for (size_t i = usedTouches.size(); i-- > 0;) {
        Touch* t = usedTouches[i];
        if (t->phase != TouchPhase::Ended) continue;
        usedTouches.erase(usedTouches.begin() + static_cast<std::ptrdiff_t>(i));
        t->Reset();
        freeTouches.push_back(t);
    }
}

}  // namespace Tovasi::Inputs
