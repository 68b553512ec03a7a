#pragma once

#include <cstdint>
#include <vector>

#include "platform/input/Input.h"
#include "platform/math/Vector.h"
#include "platform/serial/Reflect.h"

namespace Tovasi::Inputs {

using TouchPhase = Platform::TouchPhase;

enum class TouchType { Direct = 0, Indirect = 1, Stylus = 2, Mouse = 3 };
PLATFORM_ENUM(TouchType, Direct, Indirect, Stylus, Mouse)

// One finger's record, owned by the touch pool and refilled every frame; hold it only for the
// frame in which it is received.
class Touch {
public:
    static constexpr int FingerID_None = -1;
    static constexpr int FingerID_Mouse = -2;

    int fingerId = FingerID_None;
    TouchPhase phase = TouchPhase::Ended;
    int tapCount = 0;
    Platform::Vector2 position;
    Platform::Vector2 deltaPosition;
    Platform::Vector2 lastPosition;
    float deltaTime = 0;
    uint64_t updateTick = 0;
    TouchType type = TouchType::Direct;
    float altitudeAngle = 0;
    float azimuthAngle = 0;
    float maximumPossiblePressure = 1;
    float pressure = 0;
    float radius = 0;
    float radiusVariance = 0;
    // Never the same for two records, nor for one record before and after it is handed to
    // another finger: what code keeping a record across calls checks it against.
    uint64_t generation = NextGeneration();

    void Reset();
    static uint64_t NextGeneration();
    // Fills the record from a platform touch of this tick; `screenWidth` corrects negative x.
    void Fill(const Platform::Touch& t, uint64_t tick, float dt, float screenWidth);
};

// Records that stand for fingers, and free ones ready for reuse.
class TouchPool {
public:
    explicit TouchPool(int capacity = 16);
    ~TouchPool();
    TouchPool(const TouchPool&) = delete;
    TouchPool& operator=(const TouchPool&) = delete;

    const std::vector<Touch*>& Touches() const { return usedTouches; }
    Touch* FindOrCreateTouch(int fingerId);
    Touch* FindTouch(int fingerId) const;
    void FreeEndedTouches();
    size_t FreeCount() const { return freeTouches.size(); }

private:
    std::vector<Touch*> usedTouches;
    std::vector<Touch*> freeTouches;
    std::vector<Touch*> m_owned;
};

}  // namespace Tovasi::Inputs
