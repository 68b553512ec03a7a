/*
 * Holds an owner's timers as Refs and resolves each before clearing it.
 */
#include "framework/core/Invoker.h"

#include <algorithm>

namespace Orvane {

void Invoker::Add(Timer* timer) { Timers.emplace_back(timer); }

void Invoker::Clear() {
    // The list is emptied first, so a Remove during the loop cannot disturb the iteration.
    std::vector<Platform::Ref<Timer>> timers = std::move(Timers);
    Timers.clear();
    for (auto& t : timers)
        if (Timer* timer = t.Get()) timer->Clear();
}

void Invoker::Remove(const Timer* timer) {
    auto it =
        std::find_if(Timers.begin(), Timers.end(), [timer](const Platform::Ref<Timer>& t) { return t.Raw() == timer; });
    if (it != Timers.end()) Timers.erase(it);
}

}  // namespace Orvane
