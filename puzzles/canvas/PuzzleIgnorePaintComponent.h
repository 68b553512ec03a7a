#pragma once

#include "platform/core/Component.h"

namespace Tovasi::Puzzles {

// Marks user-interface objects over which painting is refused.
class PuzzleIgnorePaintComponent : public Platform::Behaviour {
public:
    template <class V>
    void Reflect(V&) {}
};

}  // namespace Tovasi::Puzzles
