#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/serial/Reflect.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "services/util/TweenParam.h"

namespace Tovasi {

enum class TextFadeState { NoContent = 0, FadeIn = 1, Display = 2, FadeOut = 3 };
PLATFORM_ENUM(TextFadeState, NoContent, FadeIn, Display, FadeOut)

// Fades a line of text in, holds it, and fades it out.
class TweenTextFade : public Platform::Behaviour {
public:
    const TweenPingPongParam& Parameter() const { return m_params; }
    TweenPingPongParam& Parameter() { return m_params; }
    TextFadeState State() const { return m_state; }

    // Shows `content`: fade in over TimeIn, hold `osTime` (TimeWaiting when not above 0), fade out
    // over TimeOut. `fnFadeIn` runs when fully shown, `fnCompleted` when gone.
    void Show(const std::string& content, float osTime, std::function<void()> fnFadeIn,
              std::function<void()> fnCompleted);
    // Alpha 0 and inactive at once.
    void Hidden();
    void TriggerFadeOut();
    void TriggerHidden();

    Platform::Text* Target();
    void SetTarget(Platform::Text* text) { m_target = text; }
    const Platform::TweenPtr& Tweener() const { return m_tweener; }

    template <class V>
    void Reflect(V& v) {
        v("m_params", m_params);
        v("m_target", m_target);
    }

private:
    void KillPlaying();
    void FadeOut(float delay, float duration, const Platform::EaseCurve& curve, std::function<void()> fnCompleted);

    TweenPingPongParam m_params;
    Platform::Ref<Platform::Text> m_target;
    Platform::TweenPtr m_tweener;
    TextFadeState m_state = TextFadeState::NoContent;
};

}  // namespace Tovasi
