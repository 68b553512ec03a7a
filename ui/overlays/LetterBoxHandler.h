#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"

namespace Tovasi::UI {

// The cinema bars: they slide in to anchored Y 0 and out past the screen edges. The last Show
// or Hide wins; the earlier slide stops where it stands.
class LetterBoxHandler : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Image> m_upper;
    Platform::Ref<Platform::Image> m_lower;
    float m_moveTime = 1;
    Platform::Ease m_easing = Platform::Ease::OutSine;
    float m_moveOutOffset = 30;

    Platform::SequencePtr Show();
    Platform::SequencePtr Hide();
    void KillPlayingTween();

    template <class V>
    void Reflect(V& v) {
        v("m_upper", m_upper);
        v("m_lower", m_lower);
        v("m_moveTime", m_moveTime);
        v("m_easing", m_easing);
        v("m_moveOutOffset", m_moveOutOffset);
    }
    static void Bind(Platform::BindTable& b) {
        b("Show", &LetterBoxHandler::Show);
        b("Hide", &LetterBoxHandler::Hide);
    }

private:
    void SetBarsEnabled(bool enabled);
    Platform::SequencePtr Move(float upperY, float lowerY);
    Platform::SequencePtr m_playingTween;
};

}  // namespace Tovasi::UI
