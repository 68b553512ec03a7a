#pragma once

#include <memory>

#include "platform/ui/EventSystem.h"
#include "services/input/Touch.h"
#include "storydata/events/UpdateManager.h"

namespace Tovasi::Inputs {

// Bridge from UI pointer callbacks to code that takes touch records.
struct InputExtension {
    static std::unique_ptr<Touch> ToTouch(const Platform::PointerEventData& e) {
        auto t = std::make_unique<Touch>();
        t->position = e.position;
        t->deltaPosition = e.delta;
        t->fingerId = -1;
        t->phase = Platform::TouchPhase::Ended;
        t->updateTick = UpdateManager::CurrentTick();
        return t;
    }
};

}  // namespace Tovasi::Inputs
