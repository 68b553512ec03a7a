#pragma once

#include "platform/core/Component.h"
#include "platform/routines/Routine.h"

namespace Tovasi::Review {

// The store's in-app review prompt: asks the store for its review flow and launches it; a store
// error is shown to the player in a confirm-only dialog.
class ReviewController : public Platform::Behaviour {
public:
    Platform::Routine Review_Android();

    template <class V>
    void Reflect(V&) {}
};

}  // namespace Tovasi::Review
