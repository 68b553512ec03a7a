#pragma once

#include <vector>

#include "framework/core/Timer.h"
#include "platform/core/Object.h"

namespace Orvane {

// The timers made for one owner, in creation order.
class Invoker {
public:
    void Add(Timer* timer);
    // Clears every timer in list order, then empties the list.
    void Clear();
    // Takes one timer off the list (it has fired or gone).
    void Remove(const Timer* timer);
    bool Empty() const { return Timers.empty(); }

    std::vector<Platform::Ref<Timer>> Timers;
};

}  // namespace Orvane
