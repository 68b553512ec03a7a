#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "services/util/TweenParam.h"

namespace Tovasi::UI {

// The logo and title cards shown one after another before the title menu. Every card fades in,
// holds and fades out with the same timing.
class OpeningHandler : public Platform::Behaviour {
public:
    std::vector<Platform::Ref<Platform::CanvasGroup>> m_groups;
    TweenPingPongParam m_param;

    // Every card transparent and inactive.
    void Init();
    // Plays the cards in turn over the out-of-game black mask; fnCompleted at the end of the last
    // card's fade-out (at once without cards).
    void Show(std::function<void()> fnCompleted);
    // Counts one finished card; fnCompleted once the last one is done.
    void End(const std::function<void()>& fnCompleted);

    int Pointer() const { return m_pointer; }

    template <class V>
    void Reflect(V& v) {
        v("m_groups", m_groups);
        v("m_param", m_param);
    }

private:
    int m_pointer = 0;
    Platform::SequencePtr m_sequence;
};

}  // namespace Tovasi::UI
